// Inside the library: screen writes kept on the 80 x 25 page, and reads of it.
#pragma once

#include "runtime/rtm.h"

namespace uilib::screen {

using rtm::Text;

constexpr int kRows = 25, kColumns = 80;

// Text at (row, col) in the current attribute; the part outside the screen is
// not written (a row off the screen is not written at all).
void Print(int row, int col, const Text& text);
// The current attribute into count cells from (row, col), cut at the screen.
void Paint(int row, int col, int count);
void SetColour(int fg, int bg);

// A copy of the page, read cell by cell.
class Snapshot {
 public:
  Snapshot();
  // A cell off the screen reads as a blank in attribute 7.
  unsigned char Char(int row, int col) const;
  unsigned char Attr(int row, int col) const;

 private:
  Text image_;
};

}  // namespace uilib::screen
