// A model terminal for the tests: what a terminal (xterm, without autowrap)
// shows after the bytes it was sent, as far as the renderer and the terminal
// layer use it. A sequence it does not know fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/render.h"

namespace plat::term {

// A terminal as far as the renderer uses it (xterm, without autowrap): it
// applies the bytes and fails the test on any sequence it does not know.
class Vt {
 public:
  struct Colours {
    int foreground = -1, background = -1;  // SGR numbers, -1: the terminal's own
    bool blink = false, bold = false, underline = false, reverse = false, invisible = false;
    bool operator==(const Colours&) const = default;
  };
  struct Cell {
    std::string glyph = " ";
    Colours colours;
  };

  Vt(int rows_, int columns_)
      : rows_(rows_), columns_(columns_), cells_(static_cast<std::size_t>(rows_ * columns_)) {}

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        i = Escape(bytes, i);
      } else if (c == '\r') {
        column = 0, ++i;
      } else if (c == '\n') {
        LineFeed(), ++i;
      } else if (c == '\b') {
        column = std::max(0, column - 1), ++i;
      } else if (c < 0x20 || c == 0x7F) {
        ADD_FAILURE() << "control byte " << int(c);
        ++i;
      } else {
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        At(row, column) = Cell{bytes.substr(i, n), colours_};
        ++printed;
        if (column < columns_ - 1) ++column;  // no autowrap
        i += n;
      }
    }
  }

  // The attribute's colours, as a terminal shows them after its SGR sequence.
  static Colours ColoursOf(uint8_t attribute, bool mono) {
    static const std::vector<Colours> kColours = [] {
      std::vector<Colours> colours;
      for (int m = 0; m < 2; ++m)
        for (int a = 0; a < 256; ++a) {
          Vt vt(1, 1);
          vt.Feed(AttributeSgr(static_cast<uint8_t>(a), m == 1));
          colours.push_back(vt.colours_);
        }
      return colours;
    }();
    return kColours[static_cast<std::size_t>((mono ? 256 : 0) + attribute)];
  }
  // Where the terminal differs from the cells ("" when it shows them).
  std::string Differences(const uint8_t* cells, bool mono) const {
    std::string text;
    for (int cell = 0; cell < 2000 && text.size() < 400; ++cell) {
      int r = cell / 80, c = cell % 80;
      if (r >= rows_ || c >= columns_) continue;
      const Cell& shown = CellAt(r, c);
      if (shown.glyph != Glyph(cells[cell * 2]) ||
          !(shown.colours == ColoursOf(cells[cell * 2 + 1], mono)))
        text += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
    }
    return text;
  }
  const Cell& CellAt(int r, int c) const {
    return cells_[static_cast<std::size_t>(r * columns_ + c)];
  }

  int row = 0, column = 0;  // the cursor
  bool cursorVisible = true, alternate = false;
  int printed = 0;  // characters written

 private:
  Cell& At(int r, int c) { return cells_[static_cast<std::size_t>(r * columns_ + c)]; }
  void ScrollUp(int top, int bottom) {
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < columns_; ++c) At(r, c) = At(r + 1, c);
    Blank(bottom);
  }
  void ScrollDown(int top, int bottom) {
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < columns_; ++c) At(r, c) = At(r - 1, c);
    Blank(top);
  }
  // A line brought in by a scroll: blanks in the current background (xterm's
  // "background colour erase"), which is never a colour the renderer asks for.
  void Blank(int row) {
    Colours erased;
    erased.background = colours_.background;
    for (int c = 0; c < columns_; ++c) At(row, c) = Cell{" ", erased};
  }
  void LineFeed() {
    if (row == bottom_)
      ScrollUp(top_, bottom_);
    else if (row < rows_ - 1)
      ++row;
  }
  std::size_t Escape(const std::string& bytes, std::size_t i) {
    if (i + 1 >= bytes.size()) {
      ADD_FAILURE() << "a lone Esc";
      return bytes.size();
    }
    if (bytes[i + 1] == 'D') {  // index
      LineFeed();
      return i + 2;
    }
    if (bytes[i + 1] == 'M') {  // reverse index
      if (row == top_)
        ScrollDown(top_, bottom_);
      else if (row > 0)
        --row;
      return i + 2;
    }
    if (bytes[i + 1] != '[') {
      ADD_FAILURE() << "Esc " << bytes[i + 1];
      return i + 2;
    }
    std::size_t j = i + 2;
    while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x40) ++j;
    if (j >= bytes.size()) {
      ADD_FAILURE() << "a broken sequence";
      return bytes.size();
    }
    Csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
    return j + 1;
  }
  std::vector<int> Numbers(const std::string& params) {
    std::vector<int> numbers(1, -1);
    for (char c : params) {
      if (c == ';')
        numbers.push_back(-1);
      else if (c >= '0' && c <= '9')
        numbers.back() = std::max(numbers.back(), 0) * 10 + (c - '0');
    }
    return numbers;
  }
  void Csi(const std::string& params, char final) {
    if (!params.empty() && params[0] == '?') {
      if (params == "?25")
        cursorVisible = final == 'h';
      else if (params == "?1049")
        alternate = final == 'h';
      else if (params != "?7")
        ADD_FAILURE() << "CSI " << params << final;
      return;
    }
    if (final == 'q' && !params.empty() && params.back() == ' ') return;  // cursor shape
    if (final == 't') return;  // the window title kept and put back with the alternate screen
    std::vector<int> n = Numbers(params);
    auto arg = [&](std::size_t k, int otherwise) {
      return k < n.size() && n[k] > 0 ? n[k] : otherwise;
    };
    switch (final) {
      case 'H':
        row = std::min(arg(0, 1), rows_) - 1;
        column = std::min(arg(1, 1), columns_) - 1;
        break;
      case 'G':
        column = std::min(arg(0, 1), columns_) - 1;
        break;
      case 'A':
        row = std::max(row - arg(0, 1), row >= top_ ? top_ : 0);
        break;
      case 'B':
        row = std::min(row + arg(0, 1), row <= bottom_ ? bottom_ : rows_ - 1);
        break;
      case 'C':
        column = std::min(column + arg(0, 1), columns_ - 1);
        break;
      case 'D':
        column = std::max(column - arg(0, 1), 0);
        break;
      case 'r':
        top_ = arg(0, 1) - 1;
        bottom_ = arg(1, rows_) - 1;
        row = column = 0;
        break;
      case 'J':
        if (params != "2") ADD_FAILURE() << "CSI " << params << "J";
        for (Cell& cell : cells_) cell = Cell{" ", Colours{-1, colours_.background}};
        break;
      case 'm':
        Sgr(n);
        break;
      default:
        ADD_FAILURE() << "CSI " << params << final;
    }
  }
  void Sgr(const std::vector<int>& numbers) {
    for (int n : numbers) {
      if (n <= 0)
        colours_ = Colours{};
      else if (n == 1)
        colours_.bold = true;
      else if (n == 4)
        colours_.underline = true;
      else if (n == 5)
        colours_.blink = true;
      else if (n == 7)
        colours_.reverse = true;
      else if (n == 8)
        colours_.invisible = true;
      else if (n == 25)
        colours_.blink = false;
      else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97))
        colours_.foreground = n;
      else if (n >= 40 && n <= 47)
        colours_.background = n;
      else
        ADD_FAILURE() << "SGR " << n;
    }
  }

  int rows_, columns_;
  int top_ = 0, bottom_ = rows_ - 1;
  Colours colours_;
  std::vector<Cell> cells_;
};

}  // namespace plat::term
