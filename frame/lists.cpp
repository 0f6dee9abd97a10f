// The frame's two selection windows: the pick window over a short list and
// the scrolling list window over a list of any length.
#include <algorithm>
#include <cctype>

#include "basic/basic.h"
#include "frame/frame.h"

namespace frame {
namespace {

using rtm::Rt;
namespace fk = rtm::fieldkey;

constexpr int kPageLines = 10;

int Rounded(double value) {
  return static_cast<int>(basic::RoundHalfEven(value));
}

Text Arrows() {
  return Text("<") + '\x18' + "> <" + '\x19' + ">";
}

// The capital letter a key stands for, or 0.
char LetterOf(const Text& key) {
  if (key.size() != 1) return 0;
  unsigned char c = static_cast<unsigned char>(key[0]);
  if (c > 127 || !std::isalpha(c)) return 0;
  return static_cast<char>(std::toupper(c));
}

// The next of count lines after current whose entry begins with letter, else
// the first from the top; current when none does.
int FindLetter(char letter, int current, int count, const std::function<const Text&(int)>& at) {
  auto begins = [&](int i) { return !at(i).empty() && at(i)[0] == letter; };
  for (int i = current + 1; i <= count; ++i)
    if (begins(i)) return i;
  for (int i = 1; i <= count; ++i)
    if (begins(i)) return i;
  return current;
}

}  // namespace

Text BuildListHelp() {
  return "<Home> <End> <PgUp> <PgDn> " + Arrows() + "=Move Window,   <Enter>=Select,   <Esc>=Exit";
}

Text ShellListHelp() {
  return Text("<Home>,<End>,<PgUp>,<PgDn>,<") + '\x18' + ">,<" + '\x19' +
         ">=Move Window;   <Enter>=Select;   <Esc>=Exit";
}

Text PickWindowHelp() {
  return "<Home> <End> " + Arrows() + "=Move Window,   <Enter>=Select,   <Esc>=Return to Menu";
}

ListPage FillListPage(const std::vector<Text>& list, int firstShown) {
  ListPage page;
  for (int i = 0; i < kPageLines; ++i) {
    int entry = firstShown + i;
    if (entry < 1 || entry > static_cast<int>(list.size())) break;
    page.lines[i] = list[entry - 1];
    page.filled = i + 1;
  }
  return page;
}

// A window line: the entry centred in width + 2 between blanks that fill the
// window's inside; the bar shows it between the pointers 16 and 17.
void ProgramFrame::DrawListLine(int row, int column, int width, const Text& entry, bool bar) {
  if (!bar) {
    UseReverseColours();
    FrameSetPosition(static_cast<Int>(row), static_cast<Int>(column));
    FramePrintText(" ");
    PrintCentred(entry, width + 2);
    FramePrintText(" ");
    return;
  }
  FrameSetPosition(static_cast<Int>(row), static_cast<Int>(column + 1));
  UseFlashColours();
  FramePrintText("\x10");
  UseHighColours();
  PrintCentred(entry, width);
  UseFlashColours();
  FramePrintText("\x11");
  UseNormalColours();
}

PickResult ProgramFrame::PickWindow(const std::vector<Text>& list, int width,
                                    const Text& windowTitle, int current,
                                    const PickWindowOptions& options) {
  const int n = static_cast<int>(list.size());
  if (n == 0) return {0, false};
  Rt().CursorOff();
  UseReverseColours();
  const int topRow = std::max(Rounded((24.0 - n) / 2 + 4), options.minimumTopRow);
  const int column = options.displayOnly && options.fixedColumn > 0 ? options.fixedColumn
                                                                    : Rounded((78.0 - width) / 2);
  DrawListLine(topRow - 2, column, width, windowTitle, false);
  DrawListLine(topRow - 1, column, width, "", false);
  for (int i = 1; i <= n; ++i) DrawListLine(topRow + i - 1, column, width, list[i - 1], false);
  UseReverseColours();
  FrameDrawBox(topRow - 3, column - 1, width + 6, n + 4);
  BoxDividerLine(topRow - 3, column - 1, width + 6, 2);

  if (current <= 0) current = n;
  if (current > n) current = 1;
  DrawListLine(topRow + current - 1, column, width, list[current - 1], true);
  if (options.displayOnly) return {current, false};
  auto entryAt = [&](int i) -> const Text& { return list[i - 1]; };
  for (;;) {
    Text key = FrameGetFieldKey();
    unsigned char code = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
    int next = current;
    if (code == fk::kUp) {
      next = current == 1 ? n : current - 1;
    } else if (code == fk::kDown) {
      next = current == n ? 1 : current + 1;
    } else if (code == fk::kHome) {
      next = 1;
    } else if (code == fk::kEnd) {
      next = n;
    } else if (code == fk::kEnter) {
      return {current, false};
    } else if (code == fk::kEsc) {
      if (options.escAllowed) return {current, true};
    } else if (char letter = LetterOf(key)) {
      next = FindLetter(letter, current, n, entryAt);
    }
    if (next == current) continue;
    DrawListLine(topRow + current - 1, column, width, list[current - 1], false);
    current = next;
    DrawListLine(topRow + current - 1, column, width, list[current - 1], true);
  }
}

bool ProgramFrame::ScrollingListWindow(const std::vector<Text>& list, int width,
                                       const Text& windowTitle, ListPosition& position,
                                       const ListWindowOptions& options) {
  const int count = static_cast<int>(list.size());
  const int lines = std::min(count, kPageLines);
  const int topRow = Rounded((24.0 - lines) / 2 + 3);
  const int column = Rounded((78.0 - width) / 2);
  int& first = position.firstShown;
  int& line = position.line;
  first = std::clamp(first, 1, std::max(1, count - lines + 1));
  line = std::clamp(line, 1, std::max(1, lines));

  if (!position.drawn) {
    if (!options.caption.empty()) {
      FieldEntryParams header;
      header.header = 1;
      header.title = options.caption;
      FrameFieldEntry(header);
    }
    if (!options.keyHelp.empty()) FrameShowStatusLine(0, options.keyHelp);
    if (options.beside) options.beside();
    DrawListLine(topRow - 2, column, width, windowTitle, false);
    DrawListLine(topRow - 1, column, width, "", false);
    UseReverseColours();
    FrameDrawBox(topRow - 3, column - 1, width + 6, lines + 4);
    BoxDividerLine(topRow - 3, column - 1, width + 6, 2);
    position.drawn = true;
  }

  ListPage page;
  auto drawBar = [&](bool bar) {
    DrawListLine(topRow + line - 1, column, width, page.lines[line - 1], bar);
  };
  auto drawPage = [&] {
    page = FillListPage(list, first);
    for (int i = 1; i <= lines; ++i)
      DrawListLine(topRow + i - 1, column, width, page.lines[i - 1], false);
    if (count > kPageLines) {
      bool above = first > 1, below = first + kPageLines - 1 < count;
      char arrow = above && below ? '\x12' : above ? '\x18' : '\x19';
      UseReverseColours();
      FrameSetPosition(static_cast<Int>(topRow + kPageLines), static_cast<Int>(column + width - 5));
      FramePrintText(Text(1, '\xB5') + "More " + arrow + '\xC6');
    }
    drawBar(true);
  };
  auto moveBar = [&](int to) {
    drawBar(false);
    line = to;
    drawBar(true);
  };
  auto scrollTo = [&](int to) {
    first = to;
    drawPage();
  };
  const int lastPage = count > kPageLines ? count - (kPageLines - 1) : 1;
  auto shownAt = [&](int i) -> const Text& { return page.lines[i - 1]; };

  if (lines == 0) return false;
  drawPage();
  for (;;) {
    Text key = FrameGetFieldKey();
    unsigned char code = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
    if (code == fk::kUp) {
      if (line > 1)
        moveBar(line - 1);
      else if (first > 1)
        scrollTo(first - 1);
      else
        FrameWarningBeep();
    } else if (code == fk::kDown) {
      if (line < lines)
        moveBar(line + 1);
      else if (lines < kPageLines)
        moveBar(1);
      else if (first + kPageLines - 1 < count)
        scrollTo(first + 1);
      else
        FrameWarningBeep();
    } else if (code == fk::kPgUp) {
      if (first == 1)
        FrameWarningBeep();
      else
        scrollTo(std::max(1, first - (kPageLines - 1)));
    } else if (code == fk::kPgDn) {
      if (first + (kPageLines - 1) > count)
        FrameWarningBeep();
      else
        scrollTo(std::min(first + (kPageLines - 1), lastPage));
    } else if (code == fk::kHome) {
      if (line != 1)
        moveBar(1);
      else if (first != 1)
        scrollTo(1);
      else
        FrameWarningBeep();
    } else if (code == fk::kEnd) {
      if (line != lines)
        moveBar(lines);
      else if (first != lastPage)
        scrollTo(lastPage);
      else
        FrameWarningBeep();
    } else if (code == fk::kEnter) {
      position.drawn = false;
      return true;
    } else if (code == fk::kEsc) {
      if (!options.escAllowed) continue;
      position.drawn = false;
      return false;
    } else if (char letter = LetterOf(key)) {
      int to = FindLetter(letter, line, lines, shownAt);
      if (to != line) moveBar(to);
    }
  }
}

}  // namespace frame
