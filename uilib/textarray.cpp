#include <algorithm>

#include "uilib/lists.h"

namespace uilib {

TextArray::TextArray(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      cells_(static_cast<std::size_t>((columns_ + 1) * (rows_ + 1))) {}

Text& TextArray::At(int column, int index) {
  return cells_.at(static_cast<std::size_t>(index * (columns_ + 1) + column));
}

const Text& TextArray::At(int column, int index) const {
  // Outside the array reads as an empty entry, so a caller's wrong column or a
  // stale position never reads past it.
  static const Text kNone;
  if (column < 0 || column > columns_ || index < 0 || index > rows_) return kNone;
  return cells_[static_cast<std::size_t>(index * (columns_ + 1) + column)];
}

TextArray CommaList(const Text& choices, int count) {
  TextArray list(1, count);
  std::size_t from = 0;
  for (int i = 1; i <= count; ++i) {
    std::size_t comma = choices.find(',', from);
    list.At(1, i) = choices.substr(from, comma == Text::npos ? Text::npos : comma - from);
    if (comma == Text::npos) break;
    from = comma + 1;
  }
  return list;
}

Text Fitted(const Text& text, std::size_t width) {
  Text fitted = text.substr(0, width);
  fitted.resize(width, ' ');
  return fitted;
}

}  // namespace uilib
