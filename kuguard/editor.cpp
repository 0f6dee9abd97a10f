// The security level editor: every item of one application's menu gets its
// SecurityRecord, the levels are edited on boxes that cascade from the top
// group to the group in hand, and F1 writes them back.
#include <algorithm>
#include <cctype>
#include <optional>

#include "kuguard/kuguard.h"
#include "menufile/menufile.h"
#include "records/records.h"

namespace kuguard {
namespace {

// The application of each launch parameter; 12 has no code of its own.
const char* const kApplicationCodes[kLastApplication + 1] = {
    "UT", "AR", "OE", "IV", "MF", "AP", "PO", "PR", "JC", "GL", "BB", "FA", "", "SS"};

// The maintenance programs whose level F10 sets besides those named "MAINT":
// the other applications' ones, and this suite's own file maintenance.
const char* const kMaintenancePrograms[] = {"KRFILES", "KOFILES", "KIFILES", "KMFILES", "KPFILES",
                                            "KWFILES", "KGFILES", "KAFILES", "KUFILES"};
// This one only as item number 40.
constexpr const char* kNumberedMaintenance = "KJFILES";
constexpr int kNumberedMaintenanceItem = 40;

constexpr char kLeftPointer = '\x10', kRightPointer = '\x11', kShadow = '\xDB', kVertical = '\xBA',
               kHorizontal = '\xCD';
// The item text has one column on either side, which DrawBar uses for its pointers.
constexpr int kBoxInner = kTextWidth + 2;  // 31
// A box needs the three rows above its first item for the top edge, the title and the rule, so the
// highest box starts on row 6.
constexpr int kLowestTopRow = 9, kLastItemRow = 23;
constexpr int kSkipped = 0;  // an item beyond the editor's tables

// Rounds down for negative numbers too, where plain division would round towards zero: -3 gives
// -(4 / 2) = -2, not -1.
int FloorHalf(int n) {
  return n >= 0 ? n / 2 : -((1 - n) / 2);
}

// Only the first character counts, and an empty text is not blank here. IsAllBlank looks at the
// whole text and does accept an empty one.
bool IsBlankItem(const LevelItem& item) {
  return !item.itemText.empty() && item.itemText[0] == ' ';
}

bool IsAllBlank(const Text& text) {
  return text.find_first_not_of(' ') == Text::npos;
}

bool IsSubMenuCommand(const Text& command) {
  return !command.empty() && command[0] == '*';
}

Text Key(const Guard& g, const LevelItem& item) {
  return records::SecurityRecord::Key(item.itemCommand,
                                      static_cast<int16_t>(KeyNumberPart(g, item)));
}

// Selecting slot 1, where PasswordCheck opened the security file, is a side effect: the current
// request is changed as well.
frame::FileSlot& SecuritySlot(Guard& g) {
  g.f.request.slot = 1;
  return g.f.Slot();
}

// A status that the scan or the save cannot go on with ends on the record
// error screen, as any status outside the returned set would.
void Require(Guard& g, std::initializer_list<Int> accepted) {
  if (std::find(accepted.begin(), accepted.end(), g.f.request.status) == accepted.end())
    g.f.FatalRecordError();
}

// The level must hold program access first and maintenance access second. The status is left in
// the request for the caller to judge, since the callers accept different ones.
void InsertRecord(Guard& g, const LevelItem& item, const Text& level) {
  frame::FileSlot& slot = SecuritySlot(g);
  records::SecurityRecord record;
  record.programName = item.itemCommand;
  record.itemNumber = static_cast<int16_t>(KeyNumberPart(g, item));
  record.programAccess = level.substr(0, 1);
  record.maintenanceAccess = level.substr(1, 1);
  // Pack is given the greater of the layout's length and the open file's record length.
  slot.buffer = record.Pack(std::max<std::size_t>(records::security::kLength,
                                                  static_cast<std::size_t>(slot.recordLength)));
  g.f.Request(op::kInsert, 1, Key(g, item));
}

// The item's record in the slot buffer; a missing one is made with "AW".
Text ReadOrMakeLevel(Guard& g, const LevelItem& item) {
  g.f.Request(op::kGetEqual, 1, Key(g, item));
  if (g.f.request.status == st::kKeyNotFound) {
    InsertRecord(g, item, "AW");
    // A duplicate: another run made it meanwhile.
    Require(g, {st::kOk, st::kDuplicateKey});
    // The record is read again so that the buffer holds what the file has, including the levels of
    // another run that inserted it first.
    g.f.Request(op::kGetEqual, 1, Key(g, item));
  }
  Require(g, {st::kOk});
  // Both access bytes are taken in one piece, which relies on the maintenance byte standing
  // directly after the program byte. The resize guarantees two characters, since the editor
  // indexes level[0] and level[1] without a check.
  Text level = SecuritySlot(g).buffer.substr(records::security::kProgramAccess.Offset(), 2);
  level.resize(2, ' ');
  return level;
}

void PrintAt(Guard& g, int row, int column, const Text& text) {
  // Positions off the screen are dropped silently, which DrawBox relies on: 17 items from row 9
  // put the bottom edge on row 26.
  if (row < 1 || row > 25 || column < 1) return;
  g.f.FrameSetPosition(static_cast<Int>(row), static_cast<Int>(column));
  g.f.FramePrintText(text);
}

// A text centred in the box's 31 columns.
Text BoxText(const Text& text) {
  // The extra blank stands where DrawBar prints its left pointer, so a text keeps its column when
  // the bar comes and goes.
  Text line = Text(static_cast<std::size_t>(frame::CentreOffset(text, kTextWidth) + 1), ' ') +
              text.substr(0, kBoxInner - 1);
  line.resize(kBoxInner, ' ');
  return line;
}

int ItemRow(const Guard& g, int item) {
  // This must agree with the top that DrawBox works out at depth 1, or the bar would miss its
  // item.
  return std::max(g.groups[g.group].topRow, kLowestTopRow) + item - 1;
}

void DrawBar(Guard& g) {
  const LevelItem& item = g.groups[g.group].items[g.item];
  const int row = ItemRow(g, g.item);
  // DrawBox stops at the same row. With the first item on row 9, item 15 is the last one shown.
  if (row > kLastItemRow) return;
  Text text = item.itemText.substr(0, kTextWidth);
  const int before = frame::CentreOffset(text, kTextWidth);
  Text centred = Text(static_cast<std::size_t>(before), ' ') + text;
  centred.resize(kTextWidth, ' ');
  g.f.UseFlashColours();
  PrintAt(g, row, kBarColumn, Text(1, kLeftPointer));
  g.f.UseHighColours();
  // No position is given: the text and the right pointer follow on from where the left pointer was
  // printed.
  g.f.FramePrintText(centred);
  g.f.UseFlashColours();
  g.f.FramePrintText(Text(1, kRightPointer));
}

void ClearBar(Guard& g, int itemNumber) {
  const int row = ItemRow(g, itemNumber);
  if (row > kLastItemRow) return;
  g.f.UseReverseColours();
  // BoxText is 31 columns wide and so overwrites both pointers as well as the text.
  PrintAt(g, row, kBarColumn, BoxText(g.groups[g.group].items[itemNumber].itemText));
}

// Up and Down step over blank separators; both wrap.
int Up(const LevelGroup& group, int item) {
  if (--item < 1) return group.itemCount;
  // One separator at most is stepped over, and item 1 is taken even if blank, so the result never
  // falls below 1. With a separator at 4, Up from 5 gives 3.
  if (item > 1 && IsBlankItem(group.items[item])) --item;
  return item;
}

int Down(const LevelGroup& group, int item) {
  if (++item > group.itemCount) return 1;
  // The last item is taken even if blank, so the step cannot pass the end of the group.
  if (item < group.itemCount && IsBlankItem(group.items[item])) ++item;
  return item;
}

// The item after the current one (wrapping) whose text begins with letter.
std::optional<int> Search(const LevelGroup& group, int current, char letter) {
  for (int k = 1; k <= group.itemCount; ++k) {
    // The search starts after the current item and ends on it: from item 3 of 5 the order is 4, 5,
    // 1, 2, 3.
    int i = (current - 1 + k) % group.itemCount + 1;
    const Text& text = group.items[i].itemText;
    if (!text.empty() && text[0] == letter) {
      // This applies only when the letter is itself a blank: the search then finds a separator and
      // moves on to the item below it.
      if (IsBlankItem(group.items[i]) && i < group.itemCount) ++i;
      return i;
    }
  }
  return std::nullopt;
}

void ToggleProgramAccess(Guard& g) {
  Text& level = g.groups[g.group].items[g.item].level;
  const bool refuse = level[0] == 'A';
  level[0] = refuse ? 'N' : 'A';
  g.f.UseReverseColours();
  // The left border of the box doubles as the display: N when access is refused, the plain line
  // otherwise. The level changes in memory only, until SaveSecurityLevels writes it.
  PrintAt(g, ItemRow(g, g.item), kBarColumn - 1, Text(1, refuse ? 'N' : kVertical));
}

void ToggleMaintenanceAccess(Guard& g) {
  LevelItem& item = g.groups[g.group].items[g.item];
  // For other items F10 does nothing, and their maintenance level stays as read.
  if (!IsMaintenanceProgram(item)) return;
  const bool readOnly = item.level[1] == 'W';
  item.level[1] = readOnly ? 'R' : 'W';
  g.f.UseReverseColours();
  PrintAt(g, ItemRow(g, g.item), kBarColumn + kTextWidth + 2, Text(1, readOnly ? 'R' : kVertical));
}

void DrawBox(Guard& g, int groupNumber, int depth) {
  const LevelGroup& group = g.groups[groupNumber];
  // Depth 1 is the group in hand; each ancestor lies two rows higher and 12 columns further left
  // until the limits hold. The left edges are 24, 12 and then 1.
  const int top = std::max(group.topRow - 2 * depth + 2, kLowestTopRow);
  const int left = std::max(kBarColumn - 2 - 12 * (depth - 1), 1);
  const Text rule(kBoxInner, kHorizontal);
  const Text shadow(1, kShadow), vertical(1, kVertical);
  PrintAt(g, top - 3, left + 1, "\xC9" + rule + "\xBB");
  PrintAt(g, top - 2, left, shadow + vertical + BoxText(group.groupTitle) + vertical);
  PrintAt(g, top - 1, left, shadow + "\xCC" + rule + "\xB9");
  for (int i = 1; i <= group.itemCount; ++i) {
    const LevelItem& item = group.items[i];
    if (top + i - 1 > kLastItemRow) break;
    const Text leftBorder = item.level[0] == 'N' ? "N" : vertical;
    const Text rightBorder = item.level[1] == 'R' ? "R" : vertical;
    PrintAt(g, top + i - 1, left, shadow + leftBorder + BoxText(item.itemText) + rightBorder);
  }
  PrintAt(g, top + group.itemCount, left, shadow + "\xC8" + rule + "\xBC");
  PrintAt(g, top + group.itemCount + 1, left, Text(30, kShadow));
}

}  // namespace

int KeyNumberPart(const Guard& g, const LevelItem& item) {
  // A sub-menu item is keyed by its command and the menu's number, so items of one menu with the
  // same sub-menu command share a record.
  return IsSubMenuCommand(item.itemCommand) ? g.menuNumber : item.itemNumber;
}

void PreparationScan(Guard& g) {
  g.title = "Set " + g.user + "'s security";
  g.f.title = g.title;
  ShowCentred(g, "PREPARING SECURITY SESSION");
  g.f.FrameShowStatusLine(1, "");
  Rt().CursorOff();

  menufile::MenuHeader header;
  // The launch parameter is used as an index unchecked: SecurityEditor has already turned away
  // values above 13, and 99 never gets here.
  menufile::MenuFileOpen(Text(kApplicationCodes[g.launchParameter]) + menufile::mdf::kSuffix,
                      menufile::MenuSearch::FromBlock(), header);
  g.menuTitle = header.menuTitle;
  g.menuNumber = header.menuNumber;
  g.title = "Set " + g.user + "'s security for: " + g.menuTitle;
  g.f.title = g.title;
  // Groups and items beyond the tables are read past and left alone.
  const int groupsInFile = header.groupCount;
  g.groupCount = std::clamp(groupsInFile, 0, kMaxGroups);
  for (int n = 1; n <= groupsInFile; ++n) {
    menufile::MenuGroup read;
    menufile::MenuFileReadGroup(read);
    LevelGroup none;
    // A group beyond the table is read into a throwaway, because the menu file is read in sequence
    // and each group and item must be consumed to reach the next.
    LevelGroup& group = n <= kMaxGroups ? g.groups[n] : none;
    group.groupTitle = read.groupTitle;
    group.itemCount = std::clamp(read.itemCount, 0, kMaxItems);
    group.helpContext = read.groupWord5;
    // A parent already set by a sub-menu item of an earlier group takes precedence over the one
    // stored in the file.
    if (group.parentGroup < 1 || group.parentItem < 1) {
      group.parentGroup = read.parentGroup;
      group.parentItem = read.parentItem;
    }
    for (int i = 1; i <= read.itemCount; ++i) {
      menufile::MenuItem itemRead;
      menufile::MenuFileReadItem(itemRead);
      // The check comes after the read so that the file position still moves past the item.
      if (n > kMaxGroups || i > kMaxItems) continue;
      LevelItem& item = group.items[i];
      item.itemText = itemRead.itemText;
      item.itemCommand = itemRead.itemCommand;
      item.itemNumber = itemRead.itemNumber;
      // A missing record is inserted during the scan itself, so it stays in the file even if the
      // user later leaves with Esc.
      item.level = ReadOrMakeLevel(g, item);
      if (IsSubMenuCommand(item.itemCommand)) {
        std::optional<int> sub = menufile::SubMenuOf(item.itemCommand);
        // Only links to later groups are recorded, before the target is read. Item 4 of group 1
        // leading to group 3 gives group 3 the parent 1 and parent item 4, which is where Esc
        // returns to.
        if (sub && n < *sub && *sub <= kMaxGroups) {
          g.groups[*sub].parentGroup = n;
          g.groups[*sub].parentItem = i;
        }
      }
    }
  }
  if (menufile::MenuFileIsOpen()) menufile::MenuFileClose();
  // Centres the items: 6 of them give 4 + 9 = 13, while 17 give -2 + 9 = 7, which drawing then
  // raises to row 9.
  for (int n = 1; n <= g.groupCount; ++n)
    g.groups[n].topRow = FloorHalf(14 - g.groups[n].itemCount) + 9;
  g.group = 1;
  g.item = 1;
}

void DrawLevelBoxes(Guard& g) {
  Rt().DrawScreenHeader(g.title);
  g.f.UseReverseColours();
  std::vector<int> chain;  // the current group first
  // The size limit ends the walk even if the parent numbers form a loop.
  for (int n = g.group; n >= 1 && n <= kMaxGroups && chain.size() < kMaxGroups;
       n = g.groups[n].parentGroup)
    chain.push_back(n);
  // The farthest ancestor is drawn first, so the group in hand ends up on top of the cascade.
  for (std::size_t d = chain.size(); d >= 1; --d) DrawBox(g, chain[d - 1], static_cast<int>(d));
  g.f.FrameShowStatusLine(0, "<F1>=Process,  <F9>=Program security,  <F10>=Maintenance security");
}

bool IsMaintenanceProgram(const LevelItem& item) {
  if (item.itemCommand.find("MAINT") != Text::npos) return true;
  for (const char* name : kMaintenancePrograms)
    if (item.itemCommand == name) return true;
  return item.itemCommand == kNumberedMaintenance && item.itemNumber == kNumberedMaintenanceItem;
}

void EditorLoop(Guard& g) {
  const Text esc = fk::Key(fk::kEsc), enter = fk::Key(fk::kEnter);
  // The outer loop runs once for each change of group and redraws the boxes; the inner one handles
  // keys within the group until pass is cleared.
  for (;;) {
    if (g.group < 1 || g.group > g.groupCount) g.group = 1;
    LevelGroup& group = g.groups[g.group];
    if (g.item < 1 || g.item > group.itemCount) g.item = 1;
    DrawLevelBoxes(g);
    g.f.common.contextNumber = group.helpContext;
    const bool empty = group.itemCount < 1;  // no bar: only Esc and F1 act
    bool drawBar = !empty;
    for (bool pass = true; pass;) {
      if (drawBar) DrawBar(g);
      // The bar is left undrawn for one pass only, after a key that changed nothing on the screen.
      drawBar = !empty;
      g.f.UseNormalColours();
      const Text key = g.f.FrameGetFieldKey();
      const unsigned char code = static_cast<unsigned char>(key[0]);
      if (key == esc) {
        const int parentItem = group.parentItem;
        g.group = group.parentGroup;
        g.item = parentItem;
        // Parent 0 marks the top group, where Esc leaves the program instead of going up.
        if (g.group == 0) LeaveToMenu(g);
        pass = false;
        continue;
      }
      if (code == fk::kF1) {
        SaveSecurityLevels(g);
        LeaveToMenu(g);
      }
      if (empty) {
        drawBar = false;
        continue;
      }
      const LevelItem& current = group.items[g.item];
      if (key == enter) {
        std::optional<int> sub = menufile::SubMenuOf(current.itemCommand);
        // A sub-menu command opens its group only if it ends in a digit; otherwise Enter moves
        // down like the Down key. A number beyond the loaded groups opens group 1.
        if (sub && *sub >= 1 &&
            std::isdigit(static_cast<unsigned char>(current.itemCommand.back()))) {
          g.group = *sub > g.groupCount ? 1 : *sub;
          g.item = 1;
          pass = false;
          continue;
        }
      }
      if (code == fk::FunctionKey(9)) {
        ToggleProgramAccess(g);
        continue;
      }
      if (code == fk::kF10) {
        ToggleMaintenanceAccess(g);
        continue;
      }
      int next = g.item;
      if (code == fk::kUp) {
        next = Up(group, g.item);
      } else if (code == fk::kDown || key == enter) {
        next = Down(group, g.item);
      } else if (code == fk::kHome) {
        next = 1;
      } else if (code == fk::kEnd) {
        next = group.itemCount;
      } else {
        char letter = static_cast<char>(code);
        // Typed letters are raised to capitals but the item texts are not, so only texts that
        // begin with a capital can be found by letter.
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        std::optional<int> found = Search(group, g.item, letter);
        if (!found) {
          drawBar = false;
          continue;
        }
        next = *found;
      }
      // The old bar must be cleared while g.item still names its row.
      ClearBar(g, g.item);
      g.item = next;
    }
  }
}

void SaveSecurityLevels(Guard& g) {
  ShowCentred(g, "Saving New Security Levels for: " + g.user);
  g.f.FrameShowStatusLine(1, "");
  for (int n = 1; n <= g.groupCount; ++n) {
    const LevelGroup& group = g.groups[n];
    for (int i = 1; i <= group.itemCount; ++i) {
      const LevelItem& item = group.items[i];
      // Wholly blank separators are not written back, although the scan gave them records too.
      if (IsAllBlank(item.itemText)) continue;
      g.f.Request(op::kGetEqual, 1, Key(g, item));
      // A record that has gone since the scan is not an error; it is inserted again with the
      // edited level.
      Require(g, {st::kOk, st::kKeyNotFound});
      if (g.f.request.status == st::kKeyNotFound) {
        InsertRecord(g, item, item.level);
        Require(g, {st::kOk});
        continue;
      }
      // The record is fetched afresh and only its two access bytes are replaced in the slot
      // buffer, so the rest goes back as the file has it.
      Text& record = SecuritySlot(g).buffer;
      const std::size_t at = records::security::kProgramAccess.Offset();
      // An unchanged level costs no update.
      if (record.substr(at, 2) == item.level) continue;
      record.replace(at, 2, item.level);
      g.f.Request(op::kUpdate, 1, g.f.request.key);
      Require(g, {st::kOk});
    }
  }
}

// Nothing is saved here: F1 calls SaveSecurityLevels first, whereas Esc from the top group comes
// straight here and drops the edited levels.
void LeaveToMenu(Guard& g) {
  frame::FieldEntryParams p;
  p.header = 1;
  p.title = g.title;
  g.f.FrameFieldEntry(p);
  // The exit shows WAIT and "RETURNING TO MENU", closes the menu file and the
  // slots, sets the directory back and chains to the menu.
  g.f.ExitProgram();
}

}  // namespace kuguard
