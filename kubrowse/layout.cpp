/*
 * Lays the bytes from the window's top out into a table of 20 rows by 256 columns, and draws that
 * table and the frame around it. LayoutPage fills the Page, including how many bytes each row used
 * and where the bytes of row 0 went; PaintPage then copies an 80-column slice without looking at
 * the file. After a change of the top, layout has to come before painting. The frame functions
 * write other screen rows, so frame and page can be redrawn separately.
 */
#include "kubrowse/layout.h"

#include <algorithm>
#include <cstdio>

namespace kubrowse {
namespace {

constexpr uint8_t kTab = 9, kLf = 10, kCr = 13, kCtrlZ = 26;
constexpr uint8_t kDoubleLine = 205;
// A longer title would run over the frame's sides and out of its row.
constexpr std::size_t kTitleWidth = 78;

void FrameRows(Console& console, const Attributes& attributes, const std::string& fileName) {
  console.FillCells(201, attributes.reverse, 1, 0, 0);
  console.FillCells(205, attributes.reverse, 78, 0, 1);
  console.FillCells(187, attributes.reverse, 1, 0, 79);
  console.FillCells(186, attributes.reverse, 1, 1, 0);
  console.FillCells(' ', attributes.reverse, 78, 1, 1);
  console.FillCells(186, attributes.reverse, 1, 1, 79);
  console.FillCells(200, attributes.reverse, 1, 2, 0);
  console.FillCells(205, attributes.reverse, 78, 2, 1);
  console.FillCells(188, attributes.reverse, 1, 2, 79);
  // The fixed words take 13 characters, which leaves 65 for the name; the rest is cut off.
  console.Centre(("VIEWING FILE " + fileName).substr(0, kTitleWidth), 1);
  console.FillCells(196, attributes.high, 80, 23, 0);
  console.FillCells(' ', attributes.reverse, 80, 24, 0);
}

}  // namespace

uint8_t MakeAttribute(int background, int foreground) {
  int attribute = (background & 7) * 16 + (foreground & 15);
  if (foreground > 16) attribute += 128;
  return static_cast<uint8_t>(attribute);
}

void LayoutPage(Page& page, const FileWindow& window, int tabWidth) {
  // Rows the loop does not reach must not keep text or counts of the previous page.
  for (auto& row : page.table) row.fill(' ');
  page.consumed.fill(0);
  page.firstRowColumns.clear();

  const Reach reach = window.Forward(window.top);
  int left = reach.bytes;
  int p = window.top;
  int row = 0;
  bool ended = false;
  while (row < kPageRows && !ended) {
    int column = 0;
    int used = 0;
    // Needs left above 0. It records the column before the byte moves it, so a tab at column 0 is
    // stored as 0 and the byte after it as 8.
    auto take = [&] {
      const uint8_t c = window.At(p);
      p = FileWindow::Next(p);
      --left;
      ++used;
      if (row == 0) page.firstRowColumns.push_back(static_cast<uint16_t>(column));
      return c;
    };
    bool rowEnds = false;
    while (!rowEnds) {
      if (left == 0) {
        ended = true;
        break;
      }
      const uint8_t c = take();
      if (c == kTab) {
        // A tab adds the full width rather than going to the next tab stop: from column 1 to 9. At
        // 250 it is cut to 256, which ends the row.
        column = std::min(kPageColumns, column + tabWidth);
      } else if (c == kLf || c == kCr) {
        // CR LF or LF CR counts as one line end; two equal bytes are two.
        if (left > 0 && window.At(p) == (c == kLf ? kCr : kLf)) take();
        rowEnds = true;
      } else if (c != kCtrlZ) {
        // The column is below 256 here, since a full row ends before the next byte is taken.
        page.table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column++)] = c;
      }
      if (left == 0) ended = true;
      if (ended) break;
      if (column >= kPageColumns) rowEnds = true;
    }
    page.consumed[static_cast<std::size_t>(row)] = static_cast<uint16_t>(used);
    // A last row that shows nothing (a Ctrl-Z, an empty last line) takes the
    // double line itself.
    if (!ended || column > 0) ++row;
  }
  // The double line marks the file's end below the last row that holds anything.
  if (ended && reach.atFileEdge && row < kPageRows)
    page.table[static_cast<std::size_t>(row)].fill(kDoubleLine);
}

// Relies on leftColumn staying within 0 to 175: the slice then ends at 255 at most, inside the
// row.
void PaintPage(const Page& page, Console& console, const Attributes& attributes) {
  for (int r = 0; r < kPageRows; ++r) {
    const auto& row = page.table[static_cast<std::size_t>(r)];
    std::string text(row.begin() + page.leftColumn, row.begin() + page.leftColumn + 80);
    console.PutTextAttr(text, kFirstPageRow + r, 0, attributes.normal);
  }
}

void DrawFrame(Console& console, const Attributes& attributes, const std::string& fileName) {
  FrameRows(console, attributes, fileName);
  console.PutText("%", 1, 77);
  console.Centre("<Tab>=Help  <F>=Find text  <Esc>=Exit", 24);
}

void DrawEmptyFrame(Console& console, const Attributes& attributes, const std::string& fileName) {
  // 25 rows of 80 cells; clearing has to come first, or it would wipe the frame.
  console.FillCells(' ', attributes.normal, 2000, 0, 0);
  FrameRows(console, attributes, fileName);
  console.Centre("Viewed File is Empty, <Tab>=Help <Esc>=Exit", 24);
  console.RepeatChar(kDoubleLine, 80, 3, 0);
}

void WritePercent(Console& console, const Attributes& attributes, int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%3d", value);
  console.PutTextAttr(digits, 1, 74, attributes.reverse);
}

// A byte count past row 0, or a negative one, gives 256, a column no byte of the row can start at.
int MatchColumn(const Page& page, int count) {
  if (count < 0 || static_cast<std::size_t>(count) >= page.firstRowColumns.size())
    return kPageColumns;
  return page.firstRowColumns[static_cast<std::size_t>(count)];
}

}  // namespace kubrowse
