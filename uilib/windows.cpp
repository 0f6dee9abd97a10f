// Framed windows in double-line box characters, key help on their last inside
// line, and the colours of a screen cell.
#include <algorithm>
#include <cstdlib>

#include "uilib/screen.h"
#include "uilib/uilib.h"

namespace uilib {

namespace {

namespace box {
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA', kLeftTee = '\xCC', kRightTee = '\xB9';
constexpr unsigned char kSingleBottomLeft = 192, kSingleBottomRight = 217;
constexpr char kHelpSeparator = '\xB3';
}  // namespace box

// A width below 2 still gives both end characters, with no fill between them.
Text Line(char left, char fill, char right, int width) {
  return Text(1, left) + Text(static_cast<std::size_t>(std::max(width - 2, 0)), fill) +
         Text(1, right);
}

struct Arrow {
  char marker;
  char glyph;
};
constexpr Arrow kArrows[] = {{'U', 24}, {'D', 25}, {'L', 27}, {'R', 26}, {'H', 29}, {'V', 18}};

}  // namespace

// The row moves on even when Print writes nothing, so a window partly off the screen keeps its row
// count.
void PrintRow(Int& row, int col, const Text& text) {
  screen::Print(row, col, text);
  ++row;
}

void DrawWindow(int row, int col, int rows, int width, const Text& title) {
  const int r = std::abs(row), c = std::abs(col), w = width;
  Int line = static_cast<Int>(r);
  const Text separator = Line(box::kLeftTee, box::kHorizontal, box::kRightTee, w);
  const Text inside = Line(box::kVertical, ' ', box::kVertical, w);

  Text top = Line(box::kTopLeft, box::kHorizontal, box::kTopRight, w);
  if (col > 0 && !title.empty()) {
    // Written into the border as far as the border goes.
    Text framed = " " + title + " ";
    for (std::size_t i = 0; i < framed.size() && i + 1 < top.size(); ++i) top[i + 1] = framed[i];
  }
  PrintRow(line, c, top);
  if (col < 0 && !title.empty()) {
    Text bar;
    rtm::Call(rtm::Rt().CentreText, title, bar, w);
    // front() and back() need a text that is not empty; the two ends of the centred title become
    // the window's sides.
    if (!bar.empty()) {
      bar.front() = box::kVertical;
      bar.back() = box::kVertical;
    }
    PrintRow(line, c, bar);
    PrintRow(line, c, separator);
  }
  for (int i = 0; i < rows; ++i) PrintRow(line, c, inside);
  if (col > 0 && (!title.empty() || row < 0)) {
    PrintRow(line, c, separator);
    PrintRow(line, c, inside);
  }
  // Taken before PrintRow moves line on, because the shadow is measured from the row of the bottom
  // border.
  const int bottom = line;
  PrintRow(line, c, Line(box::kBottomLeft, box::kHorizontal, box::kBottomRight, w));

  rtm::Rt().SaveAttribute();
  rtm::Rt().SetShadowAttribute();
  // The shadow falls to the left and below. A window in column 1 has no column beside it, so s is
  // 0 and the lower shadow starts under the window itself.
  const int s = c > 1 ? 1 : 0;
  if (s == 1)
    for (int shaded = r + 1; shaded <= bottom; ++shaded) screen::Paint(shaded, c - 1, 1);
  // The lower shadow ends one column short of the window's right edge, and is left out when it
  // would fall on row 25, where ShowKeyHelp can put its line.
  if (bottom + 1 <= screen::kRows - 1) screen::Paint(bottom + 1, c - s, w + s - 1);
  rtm::Rt().RestoreAttribute();
}

void ExpandKeyText(const Text& text, Text& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '|') {
      out += Text(" ") + box::kHelpSeparator + " ";
    } else if (ch == '~') {
      // A "~" at the very end has no marker and is dropped; an unknown marker, such as a small
      // "u", stays in the text with its "~".
      if (i + 1 == text.size()) break;
      char marker = text[++i];
      char glyph = 0;
      for (const Arrow& arrow : kArrows)
        if (arrow.marker == marker) glyph = arrow.glyph;
      if (glyph) {
        out += glyph;
      } else {
        out += '~';
        out += marker;
      }
    } else {
      out += ch;
    }
  }
}

void GetCellColours(int row, int col, Int& fg, Int& bg) {
  unsigned char attribute = screen::Snapshot().Attr(row, col);
  // The low four bits are the foreground and the high four the background: 0x9E gives 14 and 9.
  fg = static_cast<Int>(attribute & 15);
  bg = static_cast<Int>((attribute & 240) / 16);
}

void ShowKeyHelp(int row, int col, const Text& text) {
  Int fg = 0, bg = 0;
  GetCellColours(row, col, fg, bg);
  // Dropping bit 8 leaves the dark colours without blink, so the two can be swapped for the help
  // text further down.
  const int fg7 = fg & 7, bg7 = bg & 7;
  screen::SetColour(fg7, bg7);
  Text k;
  ExpandKeyText(text, k);
  if (row == screen::kRows && col == 1) {
    Text line;
    rtm::Call(rtm::Rt().CentreText, k, line, screen::kColumns);
    screen::Print(screen::kRows, 1, line);
    return;
  }
  // The bottom border of the window below (row, col), then its right corner.
  screen::Snapshot page;
  // Looks down column col for a bottom left corner, double or single, then right along that row
  // for its partner. When either is not found nothing is written, but the colours set above stay.
  int b = row + 1;
  for (; b <= screen::kRows; ++b) {
    unsigned char ch = page.Char(b, col);
    // The box constants are plain char, which may be signed; without the cast '\xC8' could be
    // negative and never equal the unsigned ch.
    if (ch == static_cast<unsigned char>(box::kBottomLeft) || ch == box::kSingleBottomLeft) break;
  }
  if (b > screen::kRows) return;
  int c = col + 1;
  for (; c <= screen::kColumns; ++c) {
    unsigned char ch = page.Char(b, c);
    if (ch == static_cast<unsigned char>(box::kBottomRight) || ch == box::kSingleBottomRight) break;
  }
  if (c > screen::kColumns) return;
  const int w = c - col - 4;
  if (w < 1) return;
  // Clears the former help in the window's colours, so a shorter text leaves no remains and an
  // empty one just wipes the line.
  screen::Print(b - 1, col + 2, Text(static_cast<std::size_t>(w), ' '));
  k = " " + k + " ";
  const int length = static_cast<int>(k.size());
  // floor((w - L) / 2) + 1, rounding towards minus infinity.
  int difference = w - length;
  // Division in C++ rounds towards zero, so negative differences are handled apart: -3 gives -2
  // and o = -1, where -3 / 2 would give o = 0.
  int o = (difference >= 0 ? difference / 2 : -((-difference + 1) / 2)) + 1;
  // Reached when the text, with its two added blanks, is at least 3 longer than w. One or two too
  // many still fit before the right border with o = 0.
  if (o < 0) {
    o = 0;
    k = ">" + k.substr(0, static_cast<std::size_t>(std::max(w - 2, 0))) + "<";
  }
  if (!text.empty()) {
    screen::SetColour(bg7, fg7);
    screen::Print(b - 1, col + 2 + o, k);
  }
}

}  // namespace uilib
