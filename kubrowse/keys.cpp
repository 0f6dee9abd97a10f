/*
 * Turns key presses into moves of the window over the file and into what the screen shows. A pass
 * of the key loop paints the page table, writes the percentage, waits for a key and looks up its
 * scan code in a table of actions. While automatic scrolling is on, a pass moves the text itself
 * and just polls the keyboard. An action that changes the window's top must lay the page out again
 * afterwards, because painting reads the page and not the window. The Viewer carries the state
 * from one pass to the next.
 */
#include "kubrowse/keys.h"

#include <algorithm>
#include <iterator>

#include "kubrowse/search.h"
#include "kubrowse/startup.h"

namespace kubrowse {
namespace os2 = plat::os2;
namespace {

// Scan codes of the PC keyboard.
constexpr uint8_t kScanEsc = 1, kScanMinus = 12, kScanEquals = 13, kScanBackspace = 14,
                  kScanTab = 15, kScanEnter = 28, kScanF = 33, kScanSpace = 57, kScanF3 = 61,
                  kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanPadMinus = 74, kScanLeft = 75,
                  kScanRight = 77, kScanPadPlus = 78, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81,
                  kScanCtrlLeft = 115, kScanCtrlRight = 116, kScanCtrlEnd = 117,
                  kScanCtrlHome = 119;
// The delay changes in steps of two tenths, so it takes the values 0, 2 and 4; a step beyond 4
// turns the direction instead.
constexpr int kPause = 4;

// Each of the four key lines is padded to 56 characters, so Centre can write one over another
// during scrolling without row 24 being cleared in between.
const char* const kUpLine = " <Spacebar>=Abort scroll  <->=Speed up  <+>=Slow down   ";
const char* const kUpLineTurned = "  <Spacebar>=Abort scroll  <->=Speed up  <+>=Slow down  ";
const char* const kDownLine = " <Spacebar>=Abort scroll  <+>=Speed up  <->=Slow down   ";
const char* const kPauseLine = "<Spacebar>=Abort scroll  <->=Scroll up  <+>=Scroll down ";

// Commands go by the scan code alone, so F works with or without Shift; the character matters for
// text entry.
struct KeyPress {
  uint8_t character = 0;
  uint8_t scan = 0;
};

KeyPress WaitKey() {
  os2::KbdKeyInfo key;
  os2::KbdCharIn(key, os2::kIoWait, 0);
  return KeyPress{key.character, key.scan};
}

// Takes the key out of the buffer when there is one; on false, press keeps its old value.
bool PollKey(KeyPress& press) {
  os2::KbdKeyInfo key;
  os2::KbdCharIn(key, os2::kIoNoWait, 0);
  if (!(key.status & os2::kKeyReceived)) return false;
  press = KeyPress{key.character, key.scan};
  return true;
}

// Drops keys typed ahead and the repeats of a held key, so that one long press does not act
// several times.
void FlushKeys() {
  os2::KbdFlushBuffer(0);
}

bool IsMinus(uint8_t scan) {
  return scan == kScanMinus || scan == kScanPadMinus;
}
bool IsPlus(uint8_t scan) {
  return scan == kScanEquals || scan == kScanPadPlus;
}

uint8_t Upper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}

// DrawFrame rewrites rows 0 to 2, 23 and 24 and leaves the page rows alone. It also blanks the
// percentage digits, which the key loop writes again on its next pass.
void RedrawFrame(Viewer& viewer) {
  DrawFrame(viewer.console, viewer.attributes, viewer.fileName);
  viewer.console.SetCursorPos(0, 0);
}

void ShowPercent(Viewer& viewer) {
  WritePercent(viewer.console, viewer.attributes, viewer.window->Percent() + 1);
}

// Has to follow a change of window.top: until LayoutPage runs, the table and the consumed counts
// still describe the old top.
void Relayout(Viewer& viewer) {
  viewer.window->CheckSlotChange();
  LayoutPage(*viewer.page, *viewer.window, viewer.tabWidth);
}

// --- moves ------------------------------------------------------------------

bool MoveUp(Viewer& viewer, int lines) {
  // lastMatch counts bytes from the old top, so it means nothing once the top moves.
  viewer.lastMatch = 0;
  if (!viewer.window->CountBack(viewer.window->top, lines)) return false;
  Relayout(viewer);
  return true;
}

// Counts forward with the bytes per row that the last LayoutPage left in page.consumed, so the
// page must still belong to the current top. On false no new layout is made.
bool MoveDown(Viewer& viewer, int rows) {
  viewer.lastMatch = 0;
  if (!viewer.window->CountForward(rows, viewer.page->consumed)) return false;
  Relayout(viewer);
  return true;
}

// Sideways moves change leftColumn alone: the table already holds 256 columns, so a repaint is
// enough. A step too large stops at the edge, as 8 from column 5 gives 0; a step at column 0
// beeps.
void MoveLeft(Viewer& viewer, int step) {
  int& left = viewer.page->leftColumn;
  if (left == 0)
    Beep(viewer);
  else
    left = std::max(0, left - step);
}

// Steps of 80 from column 0 lead to 80, 160 and 175; the next one beeps.
void MoveRight(Viewer& viewer, int step) {
  int& left = viewer.page->leftColumn;
  if (left == kMaxLeftColumn)
    Beep(viewer);
  else
    left = std::min(kMaxLeftColumn, left + step);
}

// Moves the window but leaves the page as it was; the caller lays it out.
void JumpToStart(Viewer& viewer) {
  if (!viewer.window->JumpToStart()) FatalEnd(viewer, "File Read Error \n");
}

// --- help -------------------------------------------------------------------

void Help(Viewer& viewer, bool emptyFile) {
  Console& console = viewer.console;
  const Attributes& a = viewer.attributes;
  console.FillCells(' ', a.reverse, 78, 1, 1);
  console.Centre("FILE VIEWING UTILITY", 1);
  console.PutText("HELP", 1, 74);
  console.FillCells(' ', a.reverse, 80, 24, 0);
  console.Centre("Press Any Key", 24);
  console.FillCells(' ', a.normal, kPageRows * 80, kFirstPageRow, 0);
  for (int i = 0; i < kPageRows; ++i)
    console.PutText(HelpText()[static_cast<std::size_t>(i)], kFirstPageRow + i, 0);
  // The key that closes the help is used up here and those behind it are flushed, so none of them
  // acts as a command.
  WaitKey();
  FlushKeys();
  // The branch for an empty file uses neither page nor window.
  if (emptyFile) {
    DrawEmptyFrame(console, a, viewer.fileName);
  } else {
    RedrawFrame(viewer);
    PaintPage(*viewer.page, console, a);
  }
}

// --- automatic scrolling ----------------------------------------------------

void ShowScrollLine(Viewer& viewer) {
  const AutoScroll& scroll = viewer.autoScroll;
  const char* line = scroll.direction == Direction::kDown ? kDownLine
                     : scroll.turnedUp                    ? kUpLineTurned
                                                          : kUpLine;
  viewer.console.Centre(line, 24);
}

// Sets the whole scroll state afresh, so a delay or turn from an earlier scroll does not carry
// over. The first move comes on the next pass of the key loop.
void StartScroll(Viewer& viewer, Direction direction) {
  viewer.autoScroll = AutoScroll{true, direction, 2, false};
  viewer.console.FillCells(' ', viewer.attributes.reverse, 80, 24, 0);
  ShowScrollLine(viewer);
}

// The frame is drawn again because the scroll keys still stand on row 24.
void StopScroll(Viewer& viewer) {
  viewer.autoScroll.on = false;
  RedrawFrame(viewer);
}

// Tenths since midnight: 00:01:02.37 gives 62 * 10 + 3 = 623.
int Tenths(const os2::DateTime& t) {
  return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 10 + t.hundredths / 10;
}

// Waits until the delay has passed on the clock (across midnight too).
void WaitTenths(int delay) {
  if (delay <= 0) return;
  os2::DateTime now;
  os2::DosGetDateTime(now);
  const int start = Tenths(now);
  for (;;) {
    os2::DosGetDateTime(now);
    int passed = Tenths(now) - start;
    // A day has 864000 tenths. From 23:59:59.9 (863999) to 00:00:00.1 (1) the difference is
    // -863998, which becomes 2.
    if (passed < 0) passed += 864000;
    if (passed >= delay) return;
    os2::DosSleep(10);
  }
}

// One pass of automatic scrolling: the move, the delay, a look at the keyboard.
void ScrollPass(Viewer& viewer) {
  AutoScroll& scroll = viewer.autoScroll;
  // While paused nothing moves and nothing waits; the pass just looks for a key.
  if (scroll.delay != kPause) {
    bool moved = scroll.direction == Direction::kUp ? MoveUp(viewer, 1) : MoveDown(viewer, 1);
    // The end of the file in the scroll direction stops the scroll.
    if (!moved) {
      Beep(viewer);
      StopScroll(viewer);
      return;
    }
    WaitTenths(scroll.delay);
  }

  KeyPress key;
  if (!PollKey(key)) return;
  const int before = scroll.delay;
  if (key.scan == kScanSpace) {
    FlushKeys();
    StopScroll(viewer);
    return;
  }
  if (IsMinus(key.scan) || IsPlus(key.scan)) {
    // Minus shortens the delay when scrolling up, plus when scrolling down; the other key of the
    // pair lengthens it. For plus while scrolling down both sides are false, hence equal, and the
    // delay shrinks.
    const bool shorten = IsMinus(key.scan) == (scroll.direction == Direction::kUp);
    scroll.delay = shorten ? std::max(0, scroll.delay - 2) : scroll.delay + 2;
  } else {
    Beep(viewer);
    StopScroll(viewer);
    return;
  }
  FlushKeys();

  // Slowing down from 2 gives 4, the pause. The same key again gives 6, which turns the direction
  // and starts at 2, so one key runs from fast one way through the pause to the other way.
  if (scroll.delay == kPause) {
    viewer.console.Centre(kPauseLine, 24);
  } else if (scroll.delay > kPause) {
    const bool wasDown = scroll.direction == Direction::kDown;
    scroll.direction = wasDown ? Direction::kUp : Direction::kDown;
    scroll.turnedUp = wasDown;
    scroll.delay = 2;
    ShowScrollLine(viewer);
  } else if (before == kPause) {
    ShowScrollLine(viewer);
  }
}

// --- search -----------------------------------------------------------------

bool EscPolled() {
  // Polling removes the key from the buffer, so a key other than Esc pressed during a search is
  // lost.
  KeyPress key;
  return PollKey(key) && key.scan == kScanEsc;
}

void ShowMatch(Viewer& viewer) {
  Page& page = *viewer.page;
  const int length = static_cast<int>(viewer.searchText.size());
  const int column = viewer.matchColumn;
  int& left = page.leftColumn;
  // Shifts the view just far enough to show the whole match. With left 0, column 100 and length 5,
  // left becomes 25 and the match fills screen columns 75 to 79. A match to the left of the view
  // goes back to column 0 if it fits there.
  if (column + length > left + 80)
    left = column + length - 80;
  else if (column < left)
    left = column + length < 80 ? 0 : column + length - 80;
  // MatchColumn gives 256 for a match outside row 0, so left comes to at least 176 and ends here
  // too.
  if (left > kMaxLeftColumn) {
    left = kMaxLeftColumn;
    PaintPage(page, viewer.console, viewer.attributes);
    viewer.console.PutTextAttr("CANNOT DISPLAY", 24, 65, viewer.attributes.reverse);
    Beep(viewer);
    return;
  }
  PaintPage(page, viewer.console, viewer.attributes);
  // Must come after PaintPage, which sets the normal attribute on the page rows. The match is
  // taken to be in row 0.
  viewer.console.PutAttr(viewer.attributes.high, length, kFirstPageRow, column - left);
}

// F and F3. True when a match is on the screen (the next pass must not paint).
bool Search(Viewer& viewer, bool findNext) {
  Console& console = viewer.console;
  const Attributes& a = viewer.attributes;
  FileWindow& window = *viewer.window;

  console.FillCells(' ', a.reverse, 80, 24, 0);
  console.PutText("Find What?", 24, 1);
  console.PutText("<ESC>=Cancel Find", 24, 61);
  // Without an earlier search to continue, the entry starts empty and F3 asks for a text just as F
  // does.
  if (viewer.newSearch) {
    viewer.searchText.clear();
    viewer.matchColumn = 0;
  }
  if (findNext && !viewer.searchText.empty()) {
    console.PutText(viewer.searchText, 24, 12);
  } else {
    // The field spans columns 12 to 51, clear of the Esc hint at column 61.
    const int result = LineEntry(viewer, 24, 12, viewer.searchText, 40);
    if (result == -1) {
      RedrawFrame(viewer);
      return false;
    }
    // A newly typed text is searched from the start of the file; accepting the shown one (result
    // 1) goes on from the last match.
    if (result == 0) viewer.newSearch = true;
  }

  console.PutText(std::string(17, ' '), 24, 61);
  console.PutText("<ESC>=Cancel", 24, 62);
  console.PutTextAttr("WAIT", 24, 75, a.flashInverse);
  // Saved before JumpToStart moves the window, so that a failed search can return to the place the
  // user was viewing.
  const WindowMark mark = window.Save();
  int64_t start = 0;
  if (viewer.newSearch) {
    JumpToStart(viewer);
    viewer.newSearch = false;
  } else {
    // One byte past the last match, or the same match would be found again: top at 1000 and
    // lastMatch 12 give 1013.
    start = window.TopFileOffset() + viewer.lastMatch + 1;
  }
  SearchHooks hooks;
  hooks.escPressed = EscPolled;
  hooks.blockRead = [&viewer] { ShowPercent(viewer); };
  const SearchResult found = FindText(window, viewer.searchText, start, hooks);
  if (found.passedLineEnd) viewer.matchColumn = 0;
  const int64_t match = found.match;

  // Drawn before the message below, since the frame rewrites row 24.
  RedrawFrame(viewer);
  if (match < 0) {
    viewer.matchColumn = 0;
    Beep(viewer);
    console.PutText("   TEXT NOT FOUND", 24, 61);
    viewer.notFoundShown = true;
    window.Restore(mark);
    LayoutPage(*viewer.page, window, viewer.tabWidth);
    return false;
  }
  LayoutPage(*viewer.page, window, viewer.tabWidth);
  // Kept relative to the top, because the page and MatchColumn count from there.
  viewer.lastMatch = static_cast<int>(match - window.TopFileOffset());
  viewer.matchColumn = MatchColumn(*viewer.page, viewer.lastMatch);
  ShowMatch(viewer);
  return true;
}

// --- the keys of the file window --------------------------------------------

// What the key loop does after a key: paint the page, leave it as it is (a
// match is shown on it), or end.
enum class Done { kPaint, kKeep, kLeave };

Done Leave(Viewer&, int) {
  return Done::kLeave;
}
Done Up(Viewer& viewer, int lines) {
  if (!MoveUp(viewer, lines)) Beep(viewer);
  return Done::kPaint;
}
Done Down(Viewer& viewer, int rows) {
  if (!MoveDown(viewer, rows)) Beep(viewer);
  return Done::kPaint;
}
Done Left(Viewer& viewer, int columns) {
  MoveLeft(viewer, columns);
  return Done::kPaint;
}
Done Right(Viewer& viewer, int columns) {
  MoveRight(viewer, columns);
  return Done::kPaint;
}
Done ColumnZero(Viewer& viewer, int) {
  if (viewer.page->leftColumn == 0)
    Beep(viewer);
  else
    viewer.page->leftColumn = 0;
  return Done::kPaint;
}
// Returns to column 0 as well, whereas FileEnd keeps the column.
Done FileStart(Viewer& viewer, int) {
  JumpToStart(viewer);
  viewer.lastMatch = 0;
  viewer.page->leftColumn = 0;
  LayoutPage(*viewer.page, *viewer.window, viewer.tabWidth);
  RedrawFrame(viewer);
  return Done::kPaint;
}
Done FileEnd(Viewer& viewer, int) {
  viewer.window->JumpToEnd();
  viewer.lastMatch = 0;
  Relayout(viewer);
  RedrawFrame(viewer);
  return Done::kPaint;
}
Done ShowHelp(Viewer& viewer, int) {
  Help(viewer, false);
  return Done::kPaint;
}
Done ScrollUp(Viewer& viewer, int) {
  StartScroll(viewer, Direction::kUp);
  return Done::kPaint;
}
Done ScrollDown(Viewer& viewer, int) {
  StartScroll(viewer, Direction::kDown);
  return Done::kPaint;
}
Done Find(Viewer& viewer, int) {
  return Search(viewer, false) ? Done::kKeep : Done::kPaint;
}
Done FindNext(Viewer& viewer, int) {
  return Search(viewer, true) ? Done::kKeep : Done::kPaint;
}

// The file window's keys by scan code; step is the lines or columns of a move.
// Any other key beeps and draws the frame again.
struct ViewKey {
  uint8_t scan;
  Done (*action)(Viewer&, int step);
  int step;
};
// The last value goes to the action as its step: 20 lines for PgUp, 8 columns for Ctrl-Left.
// Actions that need no step get 0.
constexpr ViewKey kViewKeys[] = {
    {kScanEsc, Leave, 0},
    {kScanUp, Up, 1},
    {kScanDown, Down, 1},
    {kScanPgUp, Up, kPageRows},
    {kScanPgDn, Down, kPageRows},
    {kScanLeft, Left, 1},
    {kScanRight, Right, 1},
    {kScanCtrlLeft, Left, 8},
    {kScanCtrlRight, Right, 8},
    {kScanEnd, Right, 80},
    {kScanHome, ColumnZero, 0},
    {kScanCtrlHome, FileStart, 0},
    {kScanCtrlEnd, FileEnd, 0},
    {kScanTab, ShowHelp, 0},
    {kScanMinus, ScrollUp, 0},
    {kScanPadMinus, ScrollUp, 0},
    {kScanEquals, ScrollDown, 0},
    {kScanPadPlus, ScrollDown, 0},
    {kScanF, Find, 0},
    {kScanF3, FindNext, 0},
};

}  // namespace

const std::array<std::string, 20>& HelpText() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::array<std::string, 20> text = [] {
    std::array<std::string, 20> lines;
    lines.fill(" ");
    lines[1] = "  The following keys allow you to move around the file you are viewing :  ";
    lines[3] = "  <Ctrl-Home> = Move to beginning of file    <Home>   = Move to column 0";
    lines[4] = "  <Ctrl-End>  = Move to end of file          <End>    = Move right 80 columns";
    lines[6] = "  <PgUp>      = Move up 20 lines             <Ctrl  > = Move right 8 columns";
    lines[7] = "  <PgDn>      = Move down 20 lines           <Ctrl  > = Move left 8 columns";
    lines[9] = "  < >         = Move up 1 line               < >      = Move right 1 column";
    lines[10] = "  < >         = Move down 1 line             < >      = Move left 1 column";
    lines[12] = "  <F>         = Find text string             <F3>     = Find next string";
    lines[14] = "  <+>         = Increase scroll down speed   <->      = Increase scroll up speed";
    lines[15] = "  <Space>     = Stop auto scroll";
    lines[17] = "  <Esc>       = Exit the viewing program";
    // The arrows of the cursor keys.
    lines[6][51] = 26;
    // The arrow codes replace blanks left in the strings above, by index; a change to the text
    // before them shifts these positions.
    lines[7][51] = 27;
    lines[9][3] = 24;
    lines[9][46] = 26;
    lines[10][3] = 25;
    lines[10][46] = 27;
    return lines;
  }();
  return text;
}

// Clears just the scroll flag; the scroll keys stay on row 24 until the frame is redrawn, which is
// why ScrollPass calls StopScroll after it.
void Beep(Viewer& viewer) {
  os2::DosBeep(1200, 20);
  os2::DosBeep(1000, 20);
  FlushKeys();
  viewer.autoScroll.on = false;
}

// Works on a copy, so text changes only with result 0; Esc, an empty entry and one of blanks alone
// leave it as it was.
int LineEntry(Viewer& viewer, int row, int column, std::string& text, int maximum) {
  Console& console = viewer.console;
  maximum = std::min(maximum, 80);
  std::string entry = text;
  // While this holds, the first printable key replaces the whole shown text, whereas Backspace
  // starts editing it.
  bool unchanged = !text.empty();
  if (unchanged) console.PutText(text, row, column);
  console.SetCursorShape(viewer.entryCursor);
  int result = -1;
  for (bool done = false; !done;) {
    console.SetCursorPos(row, column + static_cast<int>(entry.size()));
    const KeyPress key = WaitKey();
    const bool printable = key.character >= 32 && key.character < 127;
    if (key.scan == kScanEsc) {
      result = -1;
      // The left arrow shares its scan code with the 4 of the number pad; the character tells them
      // apart, so the digit can still be typed.
      done = true;
    } else if (key.scan == kScanBackspace || (key.scan == kScanLeft && !printable)) {
      if (entry.empty()) {
        Beep(viewer);
      } else {
        entry.pop_back();
        console.PutText(" ", row, column + static_cast<int>(entry.size()));
        unchanged = false;
      }
    } else if (key.scan == kScanEnter) {
      done = true;
      if (entry.empty()) {
        result = -1;
      } else if (entry.find_first_not_of(' ') == std::string::npos) {
        Beep(viewer);
        result = -1;
      } else if (unchanged) {
        result = 1;
      } else {
        text = entry;
        result = 0;
      }
    } else if (printable) {
      if (unchanged) {
        console.RepeatChar(' ', maximum, row, column);
        entry.clear();
        unchanged = false;
      }
      if (static_cast<int>(entry.size()) >= maximum) {
        Beep(viewer);
      } else {
        const auto c = static_cast<char>(Upper(key.character));
        console.PutText(std::string(1, c), row, column + static_cast<int>(entry.size()));
        entry += c;
      }
    } else {
      Beep(viewer);
    }
    FlushKeys();
  }
  console.SetCursorShape(viewer.viewingCursor);
  return result;
}

void KeyLoop(Viewer& viewer) {
  bool paint = true;
  for (;;) {
    const bool paused = viewer.autoScroll.on && viewer.autoScroll.delay == kPause;
    if (paint && !paused) PaintPage(*viewer.page, viewer.console, viewer.attributes);
    // Set back before the key is handled, so kKeep suppresses one paint only.
    paint = true;
    viewer.window->CheckSlotChange();
    ShowPercent(viewer);

    KeyPress key;
    // With scrolling on, the loop must not block here; ScrollPass polls for itself.
    if (!viewer.autoScroll.on) key = WaitKey();
    // Done after the wait, so the message stays until a key comes. Its words fill columns 64 to
    // 77, within the 15 cells blanked.
    if (viewer.notFoundShown) {
      viewer.console.PutTextAttr(std::string(15, ' '), 24, 64, viewer.attributes.reverse);
      viewer.notFoundShown = false;
    }
    if (viewer.autoScroll.on) {
      ScrollPass(viewer);
      continue;
    }

    const ViewKey* bound = std::ranges::find(kViewKeys, key.scan, &ViewKey::scan);
    if (bound == std::end(kViewKeys)) {
      Beep(viewer);
      RedrawFrame(viewer);
      continue;
    }
    const Done done = bound->action(viewer, bound->step);
    if (done == Done::kLeave) return;
    paint = done == Done::kPaint;
  }
}

void EmptyFileLoop(Viewer& viewer) {
  DrawEmptyFrame(viewer.console, viewer.attributes, viewer.fileName);
  for (;;) {
    const KeyPress key = WaitKey();
    if (key.scan == kScanEsc) return;
    if (key.scan == kScanTab)
      Help(viewer, true);
    else
      Beep(viewer);
  }
}

}  // namespace kubrowse
