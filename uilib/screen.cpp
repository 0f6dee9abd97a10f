/*
 * Cuts screen writes to the page before they reach the run-time module, and reads cells from a
 * copy of it. Print and Paint get the columns to write from Visible and make no call when none
 * remain. A Snapshot copies the page when it is built, so later writes do not show in it.
 */
#include "uilib/screen.h"

#include <algorithm>

namespace uilib::screen {

namespace {

bool OnScreen(int row, int col) {
  return row >= 1 && row <= kRows && col >= 1 && col <= kColumns;
}

// The columns from..to-1 of a run starting at col that lie on the screen.
bool Visible(int row, int col, int count, int& from, int& to) {
  if (row < 1 || row > kRows || count <= 0) return false;
  from = std::max(col, 1);
  // Five characters at column -1 give from 1 and to 4, so Print starts with the third character.
  to = std::min(col + count, kColumns + 1);
  return from < to;
}

}  // namespace

void Print(int row, int col, const Text& text) {
  int from = 0, to = 0;
  if (!Visible(row, col, static_cast<int>(text.size()), from, to)) return;
  rtm::Call(rtm::Rt().PrintAt, row, from,
            text.substr(static_cast<std::size_t>(from - col), static_cast<std::size_t>(to - from)));
}

void Paint(int row, int col, int count) {
  int from = 0, to = 0;
  if (!Visible(row, col, count, from, to)) return;
  rtm::Call(rtm::Rt().SetPosition, row, from);
  rtm::Call(rtm::Rt().PaintAttribute, to - from);
}

void SetColour(int fg, int bg) {
  rtm::Call(rtm::Rt().SetColour, fg, bg);
}

Snapshot::Snapshot() : image_(static_cast<std::size_t>(kRows * kColumns * 2), ' ') {
  rtm::Rt().SaveScreen(image_);
}

unsigned char Snapshot::Char(int row, int col) const {
  if (!OnScreen(row, col)) return ' ';
  // A row takes 160 bytes, character before attribute: row 2, column 3 has its character at 164.
  return static_cast<unsigned char>(
      image_[static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2)]);
}

unsigned char Snapshot::Attr(int row, int col) const {
  if (!OnScreen(row, col)) return 0x07;
  return static_cast<unsigned char>(
      image_[static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2 + 1)]);
}

}  // namespace uilib::screen
