#include "menufile/menufile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "basic/basic.h"
#include "basic/mbf.h"
#include "platform/block.h"
#include "platform/dos.h"

namespace menufile {

namespace {

using records::Field;

// What the reader keeps between calls.
struct Counts {
  long record = 0;  // the record last read
  int groupCount = 0;
  int groupsRead = 0;
  int itemsInGroup = 0;
  int itemsRead = 0;
};
struct Reader : Counts {
  plat::dos::RandomFile file;
};

Reader& State() {
  static Reader reader;
  return reader;
}

// Takes the fields out of a record: texts without their trailing blanks.
struct FieldReader {
  const std::string& record;
  void operator()(const Field& field, std::string& text) const {
    text = basic::RTrim(record.substr(field.Offset(), field.width));
  }
  void operator()(const Field& field, int& value) const {
    value = basic::Cvi(record.substr(field.Offset(), field.width));
  }
};

// Puts the fields into a blank record: texts cut to their fields.
struct FieldWriter {
  std::string record = std::string(mdf::kRecordLength, ' ');
  void operator()(const Field& field, const std::string& text) {
    std::string fitted = text.substr(0, field.width);
    fitted.resize(field.width, ' ');
    record.replace(field.Offset(), field.width, fitted);
  }
  void operator()(const Field& field, const int& value) {
    record.replace(field.Offset(), field.width, basic::Mki(static_cast<int16_t>(value)));
  }
};

// Each record's fields against their places, for reading and writing alike.
template <class H, class V>
void BindHeader(H& h, V& v) {
  v(mdf::kMenuTitle, h.menuTitle);
  v(mdf::kGroupCount, h.groupCount);
  v(mdf::kMenuNumber, h.menuNumber);
  v(mdf::kHeaderWord3, h.headerWord3);
}

template <class G, class V>
void BindGroup(G& g, V& v) {
  v(mdf::kGroupTitle, g.groupTitle);
  v(mdf::kItemCount, g.itemCount);
  v(mdf::kParentGroup, g.parentGroup);
  v(mdf::kParentItem, g.parentItem);
  v(mdf::kGroupTopRow, g.groupTopRow);
  v(mdf::kGroupWord5, g.groupWord5);
}

template <class I, class V>
void BindItem(I& i, V& v) {
  v(mdf::kItemText, i.itemText);
  v(mdf::kItemNumber, i.itemNumber);
  v(mdf::kItemWord2, i.itemWord2);
  v(mdf::kItemWord3, i.itemWord3);
  v(mdf::kItemType, i.itemType);
  v(mdf::kItemWord5, i.itemWord5);
  v(mdf::kItemCommand, i.itemCommand);
}

// The next record, or false when it cannot be read.
bool NextRecord(std::string& record) {
  Reader& r = State();
  ++r.record;
  if (!r.file.IsOpen()) return false;
  if (r.file.Read(r.record, record) != plat::dos::kOk) return false;
  record.resize(mdf::kRecordLength, ' ');
  return true;
}

bool Exists(const std::string& path) {
  std::string findData;
  return plat::dos::FindFirst(path, 0, findData) == plat::dos::kOk;
}

std::string PathOf(const std::string& directory) {
  return directory.size() >= 2 && directory[1] == ':' ? directory.substr(2) : directory;
}

// The block's text field up to its first NUL.
std::string BlockText(const plat::block::Field& field) {
  std::string text;
  uint32_t at = plat::block::Address(field);
  for (uint16_t i = 0; i < field.width; ++i) {
    char c = static_cast<char>(plat::Byte(at + i));
    if (c == '\0') break;
    text += c;
  }
  return text;
}

// One of the block's two menu-state bytes.
int MenuState(const plat::block::Field& field, int value, int& last) {
  if (value > 255) return last;
  uint32_t at = plat::block::Address(field);
  if (value >= 0) plat::Byte(at) = static_cast<uint8_t>(value);
  last = plat::Byte(at);
  return last;
}

}  // namespace

MenuSearch MenuSearch::FromBlock() {
  MenuSearch where;
  where.systemDirectory = BlockText(plat::block::kSystemDirectory);
  where.userName = BlockText(plat::block::kUserName);
  if (basic::RTrim(where.userName).empty()) where.userName = "USER1";
  // The block's drive pairs begin with UT's, so an application's pair is its
  // number; the resource drive is LO's work drive.
  char drive = static_cast<char>(
      plat::Byte(plat::block::Address(plat::block::kDriveLetters) + 2 * records::kLO + 1));
  where.resourceDrive = std::string(1, drive) + ":";
  return where;
}

std::string FindMenuFile(const std::string& name, const MenuSearch& where) {
  if (name.find(':') != std::string::npos) return name;
  const std::string candidates[] = {
      where.systemDirectory + "\\" + where.userName + "\\" + name,
      where.resourceDrive + PathOf(where.systemDirectory) + "\\RESOURCE\\" + name,
      where.systemDirectory + "\\RESOURCE\\" + name,
  };
  for (const std::string& path : candidates)
    if (Exists(path)) return path;
  return "";
}

void MenuFileOpen(const std::string& name, const MenuSearch& where, MenuHeader& header) {
  MenuFileClose();
  Reader& r = State();
  static_cast<Counts&>(r) = {};
  std::string path = FindMenuFile(name, where);
  std::string record;
  if (path.empty() || r.file.Open(path, mdf::kRecordLength, false) != plat::dos::kOk ||
      !NextRecord(record)) {
    MenuFileClose();
    header.groupCount = 0;
    return;
  }
  FieldReader reader{record};
  BindHeader(header, reader);
  r.groupCount = header.groupCount;
}

void MenuFileReadGroup(MenuGroup& group) {
  Reader& r = State();
  std::string record;
  group = {};
  if (NextRecord(record)) {
    FieldReader reader{record};
    BindGroup(group, reader);
  }
  r.itemsInGroup = group.itemCount;
  r.itemsRead = 0;
  ++r.groupsRead;
}

void MenuFileReadItem(MenuItem& item) {
  Reader& r = State();
  std::string record;
  item = {};
  if (NextRecord(record)) {
    FieldReader reader{record};
    BindItem(item, reader);
    if (item.itemText.empty()) item.itemText = " ";
  }
  ++r.itemsRead;
  if (r.itemsRead == r.itemsInGroup && r.groupsRead == r.groupCount) MenuFileClose();
}

void MenuFileClose() {
  State().file.Close();
}

bool MenuFileIsOpen() {
  return State().file.IsOpen();
}

std::string PackMenuHeader(const MenuHeader& header) {
  FieldWriter writer;
  BindHeader(header, writer);
  return writer.record;
}

std::string PackMenuGroup(const MenuGroup& group) {
  FieldWriter writer;
  BindGroup(group, writer);
  return writer.record;
}

std::string PackMenuItem(const MenuItem& item) {
  FieldWriter writer;
  BindItem(item, writer);
  return writer.record;
}

std::optional<int> SubMenuOf(const std::string& command) {
  if (command.empty() || command[0] != '*') return std::nullopt;
  double value = basic::ValReal(command.substr(1));
  if (!(std::fabs(value) < 1e6)) return value < 0 ? -1000000 : 1000000;  // far outside any menu
  return static_cast<int>(std::nearbyint(value));
}

MenuTables LoadMenu(const std::string& name, const MenuSearch& where, const HiddenTypes& hidden) {
  MenuTables t;
  MenuFileOpen(name, where, t.header);
  if (t.header.groupCount > kMaxGroups) {
    t.messages.push_back(name + ": " + std::to_string(t.header.groupCount) +
                         " groups; a menu holds " + std::to_string(kMaxGroups) +
                         ", the rest are left out");
  }
  t.groupCount = std::min(std::max(t.header.groupCount, 0), kMaxGroups);
  for (int g = 1; g <= t.groupCount; ++g) {
    MenuGroup record;
    MenuFileReadGroup(record);
    MenuGroup& group = t.groups[g];
    int parentGroup = group.parentGroup, parentItem = group.parentItem;  // set by a "*g"
    group = record;
    if (parentGroup >= 1 && parentItem >= 1) {
      group.parentGroup = parentGroup;
      group.parentItem = parentItem;
    }
    int kept = 0;
    for (int k = 1; k <= record.itemCount; ++k) {
      MenuItem item;
      MenuFileReadItem(item);
      if (item.itemType >= 0 && item.itemType < kItemTypes && hidden[item.itemType]) continue;
      std::string place = name + ": group " + std::to_string(g) + ", item " + std::to_string(k);
      std::optional<int> n = SubMenuOf(item.itemCommand);
      if (n && (*n < 1 || *n > kMaxGroups)) {
        t.messages.push_back(place + " \"" + item.itemCommand + "\" names no group 1 to " +
                             std::to_string(kMaxGroups) + " and is left out");
        continue;
      }
      if (kept == kMaxItems) {
        t.messages.push_back(place + " is left out: a group holds " + std::to_string(kMaxItems) +
                             " items");
        continue;
      }
      t.items[g][++kept] = item;
      if (n && *n > g && t.groups[*n].parentGroup < 1) {
        t.groups[*n].parentGroup = g;
        t.groups[*n].parentItem = kept;
      }
    }
    group.itemCount = kept;
  }
  MenuFileClose();
  return t;
}

int MenuState1(int value) {
  static int last = 0;
  return MenuState(plat::block::kMenuState1, value, last);
}

int MenuState2(int value) {
  static int last = 0;
  return MenuState(plat::block::kMenuState2, value, last);
}

}  // namespace menufile
