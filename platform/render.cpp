#include "platform/render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace plat::term {
namespace {

constexpr int kRows = 25, kColumns = 80, kRowBytes = kColumns * 2, kCells = kRows * kColumns;
// What setting and resetting a scrolling region and moving to it cost, about.
constexpr int kScrollOverhead = 20;
// Scrolls looked for in one picture (a program rarely moves more than one block).
constexpr int kMostScrolls = 3;

std::string Number(int n) {
  return std::to_string(n);
}

std::string Repeat(const char* text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// A cursor move by count (a count of 1 goes without saying).
std::string Step(int count, char direction) {
  return "\x1b[" + (count == 1 ? std::string() : Number(count)) + direction;
}

std::string Cup(int row, int column) {
  if (column == 0) return row == 0 ? "\x1b[H" : "\x1b[" + Number(row + 1) + "H";
  return "\x1b[" + Number(row + 1) + ";" + Number(column + 1) + "H";
}

std::string Shortest(std::initializer_list<std::string> candidates) {
  std::string best;
  bool first = true;
  for (const std::string& c : candidates) {
    if (first || c.size() < best.size()) best = c;
    first = false;
  }
  return best;
}

// The SGR parameters that change the colours of one attribute to another's;
// empty when they look alike.
std::string ColourChange(int from, int to) {
  std::string params;
  auto add = [&](int n) { params += (params.empty() ? "" : ";") + Number(n); };
  if ((from & 0x0F) != (to & 0x0F)) {
    int ansi = AnsiColour(to & 7);
    add(to & 8 ? 90 + ansi : 30 + ansi);
  }
  if ((from & 0x70) != (to & 0x70)) add(40 + AnsiColour((to >> 4) & 7));
  if ((from & 0x80) != (to & 0x80)) add(to & 0x80 ? 5 : 25);
  return params;
}

// The cells sent to the terminal, with where its cursor and colours stand.
class Writer {
 public:
  Writer(bool mono, int rows, int columns) : mono_(mono), rows_(rows), columns_(columns) {}

  std::string& Out() { return out_; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  void Forget() { row_ = column_ = attribute_ = -1; }
  void At(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void ResetColours() {
    out_ += "\x1b[0m";
    attribute_ = -1;
  }

  // The cheapest way from where the cursor stands to the cell.
  std::string Move(int row, int column) const {
    std::string cup = Cup(row, column);
    if (row_ < 0 || row_ >= rows_) return cup;
    std::string vertical;
    int down = row - row_;
    // Index and reverse index, never a line feed: the terminal's output modes
    // may turn that into a new line (and the cursor never stands at a margin here).
    if (down > 0)
      vertical = down <= 2 ? Repeat(
                                 "\x1b"
                                 "D",
                                 down)
                           : Step(down, 'B');
    else if (down == -1)
      vertical = "\x1bM";
    else if (down < 0)
      vertical = Step(-down, 'A');
    std::string horizontal;
    if (column != column_) {
      std::string absolute = column == 0 ? "\r" : "\x1b[" + Number(column + 1) + "G";
      if (column_ < 0) {
        horizontal = absolute;
      } else {
        int right = column - column_;
        std::string relative =
            right > 0 ? Step(right, 'C')
                      : (-right <= 3 ? std::string(static_cast<std::size_t>(-right), '\b')
                                     : Step(-right, 'D'));
        horizontal = Shortest({relative, absolute});
      }
    }
    return Shortest({vertical + horizontal, cup});
  }
  void MoveTo(int row, int column) {
    out_ += Move(row, column);
    At(row, column);
  }

  // The SGR sequence from colours `from` (-1: not known) to an attribute's.
  std::string Colours(int from, uint8_t attribute) const {
    if (attribute == from) return {};
    std::string full = AttributeSgr(attribute, mono_);
    if (from < 0 || mono_) return full;
    std::string change = "\x1b[" + ColourChange(from, attribute) + "m";
    return change.size() < full.size() ? change : full;
  }

  void Put(uint8_t character, uint8_t attribute) {
    out_ += Colours(attribute_, attribute);
    attribute_ = attribute;
    out_ += Glyph(character);
    // Without autowrap the cursor stays on the terminal's last column.
    column_ = column_ + 1 >= columns_ ? -1 : column_ + 1;
  }

  // What writing the cells again costs, stopping once it passes `limit`.
  std::size_t RewriteCost(const uint8_t* cells, int count, std::size_t limit) const {
    std::size_t cost = 0;
    int attribute = attribute_;
    for (int i = 0; i < count && cost <= limit; ++i) {
      uint8_t a = cells[i * 2 + 1];
      cost += Colours(attribute, a).size();
      attribute = a;
      cost += std::strlen(Glyph(cells[i * 2]));
    }
    return cost;
  }

 private:
  std::string out_;
  bool mono_;
  int rows_, columns_;
  int row_ = -1, column_ = -1;  // -1: not known
  int attribute_ = -1;          // -1: not known (after a reset: the terminal's own colours)
};

// The screen as the terminal shows it while the picture is made: rows moved by
// a scroll, and the rows a scroll brought in, whose contents are not known.
struct Picture {
  std::array<uint8_t, kCells * 2> cells;
  std::array<bool, kRows> unknown{};

  bool RowShows(int row, const uint8_t* target, int from) const {
    return !unknown[from] &&
           std::memcmp(&cells[from * kRowBytes], target + row * kRowBytes, kRowBytes) == 0;
  }
  int DifferingCells(int row, const uint8_t* target) const {
    if (unknown[row]) return kColumns;
    int n = 0;
    for (int c = 0; c < kColumns; ++c) {
      int i = row * kRowBytes + c * 2;
      n += cells[i] != target[i] || cells[i + 1] != target[i + 1];
    }
    return n;
  }
};

struct Scroll {
  int top = 0, bottom = 0;  // the region, rows from 0
  int lines = 0;            // > 0: the contents move up, < 0: down
  int gain = 0;
};

// The scroll of a row range that saves the most cells, if any saves more than it costs.
Scroll BestScroll(const Picture& picture, const uint8_t* target) {
  Scroll best;
  std::array<int, kRows> differing{};
  for (int r = 0; r < kRows; ++r) differing[r] = picture.DifferingCells(r, target);
  for (int shift = -(kRows - 1); shift < kRows; ++shift) {
    if (shift == 0) continue;
    int first = std::max(0, -shift), last = std::min(kRows, kRows - shift);
    for (int a = first; a < last;) {
      if (!picture.RowShows(a, target, a + shift)) {
        ++a;
        continue;
      }
      int b = a;
      while (b + 1 < last && picture.RowShows(b + 1, target, b + 1 + shift)) ++b;
      int gain = -kScrollOverhead - std::abs(shift);
      for (int r = a; r <= b; ++r) gain += differing[r];
      // The rows brought in are written whole, also where they showed the cells already.
      int inFirst = shift > 0 ? b + 1 : a + shift, inLast = shift > 0 ? b + shift : a - 1;
      for (int r = inFirst; r <= inLast; ++r) gain -= kColumns - differing[r];
      if (gain > best.gain) {
        best.gain = gain;
        best.lines = shift;
        best.top = shift > 0 ? a : a + shift;
        best.bottom = shift > 0 ? b + shift : b;
      }
      a = b + 1;
    }
  }
  return best;
}

void ApplyScroll(const Scroll& scroll, Picture& picture, Writer& writer, int rows, int columns) {
  if (columns > kColumns) writer.ResetColours();  // the columns beyond the screen stay plain
  bool region = scroll.top != 0 || scroll.bottom != rows - 1;
  std::string& out = writer.Out();
  if (region) {
    out += "\x1b[" + Number(scroll.top + 1) + ";" + Number(scroll.bottom + 1) + "r";
    writer.At(0, 0);  // (the region's setting homes the cursor)
  }
  int count = std::abs(scroll.lines);
  if (scroll.lines > 0) {
    writer.MoveTo(scroll.bottom, writer.Row() == scroll.bottom ? writer.Column() : 0);
    out += Repeat(
        "\x1b"
        "D",
        count);  // (index and reverse index: every terminal has them)
  } else {
    writer.MoveTo(scroll.top, writer.Row() == scroll.top ? writer.Column() : 0);
    out += Repeat("\x1bM", count);
  }
  if (region) {
    out += "\x1b[r";
    writer.At(0, 0);
  }
  uint8_t* cells = picture.cells.data();
  int size = scroll.bottom - scroll.top + 1 - count;
  if (scroll.lines > 0) {
    std::memmove(cells + scroll.top * kRowBytes, cells + (scroll.top + count) * kRowBytes,
                 static_cast<std::size_t>(size) * kRowBytes);
    std::move(picture.unknown.begin() + scroll.top + count,
              picture.unknown.begin() + scroll.bottom + 1, picture.unknown.begin() + scroll.top);
    std::fill(picture.unknown.begin() + scroll.bottom + 1 - count,
              picture.unknown.begin() + scroll.bottom + 1, true);
  } else {
    std::memmove(cells + (scroll.top + count) * kRowBytes, cells + scroll.top * kRowBytes,
                 static_cast<std::size_t>(size) * kRowBytes);
    std::move_backward(picture.unknown.begin() + scroll.top,
                       picture.unknown.begin() + scroll.bottom + 1 - count,
                       picture.unknown.begin() + scroll.bottom + 1);
    std::fill(picture.unknown.begin() + scroll.top, picture.unknown.begin() + scroll.top + count,
              true);
  }
}

}  // namespace

int AnsiColour(int cgaColour) {
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(cgaColour & 7)];
}

std::string AttributeSgr(uint8_t attribute, bool mono) {
  int foreground = attribute & 0x0F, background = (attribute >> 4) & 7;
  bool blink = (attribute & 0x80) != 0;
  std::string sgr = "\x1b[0";
  if (mono) {
    if ((attribute & 0x77) == 0) {
      sgr += ";8";  // invisible
    } else {
      if (foreground & 8) sgr += ";1";
      if ((foreground & 7) == 1 && background == 0) sgr += ";4";
      if (background == 7 && (foreground & 7) == 0) sgr += ";7";
    }
  } else {
    int ansi = AnsiColour(foreground);
    sgr += ";" + std::to_string(foreground & 8 ? 90 + ansi : 30 + ansi);
    sgr += ";" + std::to_string(40 + AnsiColour(background));
  }
  if (blink) sgr += ";5";
  return sgr + "m";
}

Cursor CursorOf(int row, int column, uint8_t startLine, uint8_t endLine, bool mono) {
  Cursor cursor;
  cursor.row = row;
  cursor.column = column;
  cursor.visible = (startLine & 0x20) == 0 && row >= 0 && row < 25 && column >= 0 && column < 80;
  // A shape that starts in the upper half of the character cell reads as a block.
  int height = mono ? 14 : 8;
  int start = startLine & 0x1F;
  cursor.shape = (start == 0 && endLine == 0) || start * 2 >= height ? 4 : 2;
  return cursor;
}

std::string RenderCells(const uint8_t* cells, Shown& shown, bool mono, int rows, int columns,
                        bool scrolls) {
  bool all = !shown.valid;
  if (!all && std::memcmp(cells, shown.cells, sizeof shown.cells) == 0) return {};
  Writer writer(mono, rows, columns);
  if (all) {
    // Nothing of the terminal is known, its cursor neither.
    writer.Out() += "\x1b[0m\x1b[2J";
    shown.cursorVisible = 0xFF;
    shown.cursorShape = 0;
  } else if (shown.cursorRow >= 0 && shown.cursorColumn >= 0) {
    writer.At(shown.cursorRow, shown.cursorColumn);
  }
  Picture picture;
  std::memcpy(picture.cells.data(), shown.cells, sizeof shown.cells);
  if (!all && scrolls && rows >= kRows && columns >= kColumns) {
    for (int n = 0; n < kMostScrolls; ++n) {
      Scroll scroll = BestScroll(picture, cells);
      if (scroll.lines == 0) break;
      ApplyScroll(scroll, picture, writer, rows, columns);
    }
  }
  int shownRows = std::min(rows, kRows), shownColumns = std::min(columns, kColumns);
  auto changed = [&](int row, int column) {
    int i = row * kRowBytes + column * 2;
    return all || picture.unknown[row] || picture.cells[i] != cells[i] ||
           picture.cells[i + 1] != cells[i + 1];
  };
  for (int row = 0; row < shownRows; ++row) {
    for (int column = 0; column < shownColumns; ++column) {
      if (!changed(row, column)) continue;
      // A short run of unchanged cells is written again where that is cheaper
      // than a move over it.
      int start = writer.Column();
      if (writer.Row() == row && start >= 0 && start < column) {
        const uint8_t* gap = cells + (row * kColumns + start) * 2;
        std::size_t move = writer.Move(row, column).size();
        if (writer.RewriteCost(gap, column - start, move) <= move)
          for (int c = start; c < column; ++c)
            writer.Put(cells[(row * kColumns + c) * 2], cells[(row * kColumns + c) * 2 + 1]);
      }
      if (writer.Row() != row || writer.Column() != column) writer.MoveTo(row, column);
      int i = (row * kColumns + column) * 2;
      writer.Put(cells[i], cells[i + 1]);
      picture.cells[i] = cells[i];
      picture.cells[i + 1] = cells[i + 1];
    }
  }
  std::memcpy(shown.cells, picture.cells.data(), sizeof shown.cells);
  shown.valid = 1;
  bool known = writer.Row() >= 0 && writer.Column() >= 0;
  shown.cursorRow = static_cast<int8_t>(known ? writer.Row() : -1);
  shown.cursorColumn = static_cast<int8_t>(known ? writer.Column() : -1);
  return std::move(writer.Out());
}

std::string RenderCursor(const Cursor& cursor, Shown& shown, bool shapes) {
  std::string out;
  if (cursor.visible && (cursor.row != shown.cursorRow || cursor.column != shown.cursorColumn)) {
    out += "\x1b[" + std::to_string(cursor.row + 1) + ";" + std::to_string(cursor.column + 1) + "H";
    shown.cursorRow = static_cast<int8_t>(cursor.row);
    shown.cursorColumn = static_cast<int8_t>(cursor.column);
  }
  if ((cursor.visible ? 1 : 0) != shown.cursorVisible) {
    out += cursor.visible ? "\x1b[?25h" : "\x1b[?25l";
    shown.cursorVisible = cursor.visible ? 1 : 0;
  }
  if (shapes && cursor.visible && cursor.shape != shown.cursorShape) {
    out += "\x1b[" + std::to_string(cursor.shape) + " q";
    shown.cursorShape = static_cast<uint8_t>(cursor.shape);
  }
  return out;
}

}  // namespace plat::term
