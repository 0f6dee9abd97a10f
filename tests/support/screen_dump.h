// A screen dumped by a headless run: the 4000 bytes of the page.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace kst::test {

class Screen {
 public:
  Screen() = default;
  explicit Screen(std::string cells) : cells_(std::move(cells)) {}
  static Screen Load(const std::string& path);  // empty screen when the file is missing
  bool Empty() const { return cells_.size() != 4000; }
  // Characters from (row, column), counted from 1, as raw bytes.
  std::string Text(int row, int column, int length) const;
  std::string Row(int row) const { return Text(row, 1, 80); }
  uint8_t Attr(int row, int column) const;
  // The whole screen as 25 lines of text, for failure messages.
  std::string Show() const;
  const std::string& Cells() const { return cells_; }

 private:
  std::string cells_;
};

// Screen texts of character codes: the codes in turn, or one code n times.
inline std::string Chars(std::initializer_list<int> codes) {
  std::string text;
  for (int c : codes) text += static_cast<char>(c);
  return text;
}
inline std::string Repeat(int code, int n) {
  return std::string(static_cast<std::size_t>(n), static_cast<char>(code));
}

}  // namespace kst::test
