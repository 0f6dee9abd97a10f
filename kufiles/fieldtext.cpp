// The screen's edit text and the field values of the record.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "kufiles/kufiles.h"
#include "uilib/uilib.h"

namespace kufiles {

Text FieldText(const Text& edit, const ScreenField& field) {
  return edit.substr(static_cast<std::size_t>(field.editPosition - 1),
                     static_cast<std::size_t>(field.length));
}

void SetFieldText(Text& edit, const ScreenField& field, const Text& text) {
  Text part = text.substr(0, static_cast<std::size_t>(field.length));
  part.resize(static_cast<std::size_t>(field.length), ' ');
  edit.replace(static_cast<std::size_t>(field.editPosition - 1), part.size(), part);
}

double ReadNumber(const Text& text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == Text::npos) return 0;
  std::size_t end = at;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  bool digits = false, point = false;
  for (; end < text.size(); ++end) {
    const unsigned char c = static_cast<unsigned char>(text[end]);
    if (std::isdigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  return std::strtod(text.substr(at, end - at).c_str(), nullptr);
}

Text NumberFieldText(double value, int length) {
  // Two decimals, halves away from zero.
  const double sign = value < 0 ? -1 : 1;
  value = std::trunc(value * 100 + 0.5 * sign) / 100;
  Text text;
  if (std::fabs(value) < 0.001) {
    text = "0";
  } else {
    text = uilib::NumberToText(value);
    if (value >= 0) text.erase(0, 1);
  }
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

std::vector<records::FieldValue> FieldTextToValues(const ScreenDefinition& screen,
                                                   const Text& edit) {
  std::vector<records::FieldValue> values;
  for (int f = screen.firstDataField; f <= screen.fieldCount; ++f) {
    const ScreenField& field = screen.Field(f);
    records::FieldValue value;
    if (field.IsText())
      value.text = FieldText(edit, field);
    else
      value.number = ReadNumber(FieldText(edit, field));
    values.push_back(value);
  }
  return values;
}

void ValuesToFieldText(const ScreenDefinition& screen,
                       const std::vector<records::FieldValue>& values, Text& edit) {
  for (int f = screen.firstDataField; f <= screen.fieldCount; ++f) {
    const auto index = static_cast<std::size_t>(f - screen.firstDataField);
    if (index >= values.size()) break;
    const ScreenField& field = screen.Field(f);
    SetFieldText(
        edit, field,
        field.IsText() ? values[index].text : NumberFieldText(values[index].number, field.length));
  }
}

int ZoomFill(const ScreenDefinition& screen, Text& edit, int f, const Text& value) {
  std::size_t start = 0;
  SetFieldText(edit, screen.Field(f), value);
  for (;;) {
    const std::size_t next = start + static_cast<std::size_t>(screen.Field(f).length);
    // The next part must begin before the value's last character.
    if (f >= screen.fieldCount || next + 1 >= value.size()) return f;
    start = next;
    ++f;
    SetFieldText(edit, screen.Field(f), value.substr(start));
  }
}

}  // namespace kufiles
