/*
 * Reads a dumped page of 80 by 25 cells, the character byte before the attribute byte, and gives
 * out parts by row and column.
 */
#include "tests/support/screen_dump.h"

#include <fstream>
#include <iterator>

namespace kst::test {

Screen Screen::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string cells((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A short dump counts as no dump; bytes past 4000 are dropped.
  if (cells.size() < 4000) return Screen();
  cells.resize(4000);
  return Screen(cells);
}

std::string Screen::Text(int row, int column, int length) const {
  std::string out;
  if (Empty()) return out;
  for (int i = 0; i < length; ++i) {
    // Row 2, column 1 is cell 80, its character at byte 160; a length past column 80 runs on into
    // the next row.
    int cell = (row - 1) * 80 + (column - 1) + i;
    if (cell < 0 || cell >= 2000) break;
    out += cells_[static_cast<std::size_t>(cell) * 2];
  }
  return out;
}

uint8_t Screen::Attr(int row, int column) const {
  int cell = (row - 1) * 80 + (column - 1);
  if (Empty() || cell < 0 || cell >= 2000) return 0;
  return static_cast<uint8_t>(cells_[static_cast<std::size_t>(cell) * 2 + 1]);
}

std::string Screen::Show() const {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    std::string line = Row(row);
    for (char& c : line) {
      auto u = static_cast<unsigned char>(c);
      if (u < 32 || u > 126) c = '.';
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace kst::test
