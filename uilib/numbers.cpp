// Numbers as display text: plain decimal text and picture masks.
#include <cmath>
#include <cstdlib>

#include "basic/basic.h"
#include "uilib/uilib.h"

namespace uilib {

namespace {

constexpr std::size_t kMaxDecimals = 5;
constexpr std::size_t kIntegerWidth = 20;

// STR$ text with its exponent written out as digits: "1.5D+17" becomes
// "150000000000000000", "1D-06" becomes ".000001".
Text WithoutExponent(const Text& text) {
  std::size_t e = text.find('D');
  if (e == Text::npos) return text;
  // The first character is the sign or the blank in its place; it is kept aside so that only
  // digits are shifted.
  char sign = text[0];
  Text mantissa = text.substr(1, e - 1);
  int exponent = std::atoi(text.c_str() + e + 1);
  Text digits = mantissa;
  std::size_t point = digits.find('.');
  int whole = 1;  // digits before the point of the mantissa
  if (point != Text::npos) digits.erase(point, 1);
  // The mantissa is taken to have one digit before its point. "1.5D+17" gives 18, so "15" gets 16
  // zeros; "1D-06" gives -5, so five zeros go between the point and the 1.
  int pointAt = whole + exponent;  // digits before the point of the result
  Text body;
  if (pointAt <= 0) {
    body = "." + Text(static_cast<std::size_t>(-pointAt), '0') + digits;
  } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
    body = digits + Text(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  } else {
    body = digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
           digits.substr(static_cast<std::size_t>(pointAt));
  }
  return Text(1, sign) + body;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

Text NumberToText(double value) {
  // Zero must leave here: it would take the negative bias below and end as "-0".
  if (value == 0) return " 0";
  // The bias keeps a value stored just below a decimal from losing its digit.
  double biased = value + (value > 0 ? 0.000001 : -0.000001);
  Text text = WithoutExponent(basic::StrDouble(biased));
  if (std::size_t point = text.find('.'); point != Text::npos) {
    // Further decimals are cut, not rounded: 2.5 is biased to 2.500001, cut to "50000" and trimmed
    // to "2.5".
    Text fraction = text.substr(point + 1, kMaxDecimals);
    text.erase(point);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
  }
  // A value too small for five decimals has lost its whole fraction by now and is left with just
  // its sign position.
  if (text == " ") text = " 0";
  if (text == "-") text = "-0";
  return text;
}

int MaskDecimals(const Text& mask) {
  std::size_t point = mask.find('.');
  if (point == Text::npos) return 0;
  int count = 0;
  for (std::size_t i = point + 1; i < mask.size(); ++i)
    if (mask[i] == '#') ++count;
  return count;
}

// Lays the digits into the mask. After the point they fill each "#" from the left, with blanks
// when they run out; before it they are laid from the right. If a character other than a blank
// finds no place, out is the mask itself.
void ApplyNumberMask(const Text& intDigits, const Text& fracDigits, const Text& mask, Text& out) {
  std::size_t point = mask.find('.');
  Text integerMask = mask.substr(0, point);
  Text fraction;
  if (point != Text::npos) {
    std::size_t next = 0;
    for (std::size_t i = point + 1; i < mask.size(); ++i) {
      if (mask[i] != '#') {
        fraction += mask[i];
      } else {
        fraction += next < fracDigits.size() ? fracDigits[next++] : ' ';
      }
    }
  }
  // The integer part from its right end, taking the digits from theirs.
  Text integer(integerMask.size(), ' ');
  std::size_t left = intDigits.size();  // characters of intDigits not yet taken
  for (std::size_t i = integerMask.size(); i-- > 0;) {
    if (left == 0) break;
    char next = intDigits[left - 1];
    if (integerMask[i] == '#') {
      integer[i] = next;
      --left;
    } else if (IsDigit(next)) {
      // A separator uses up no digit and appears only while digits remain: "1234" in "#,###" gives
      // "1,234", but "  12" leaves the comma blank. A minus takes the separator's place, so "-123"
      // gives " -123".
      integer[i] = integerMask[i];
    } else if (next == '-') {
      integer[i] = '-';
      --left;
    }
  }
  for (std::size_t i = 0; i < left; ++i) {
    if (intDigits[i] != ' ') {
      out = mask;
      return;
    }
  }
  out = point == Text::npos ? integer : integer + "." + fraction;
}

void FormatNumber(double value, const Text& mask, Text& out) {
  if (mask.empty()) {
    out.clear();
    return;
  }
  int decimals = MaskDecimals(mask);
  // Half a unit of the last shown decimal, added away from zero, turns the later cutting into
  // rounding: with two decimals 1.239 becomes 1.244 and shows as 1.24.
  double half = 0.5 / std::pow(10.0, decimals);
  Text text = NumberToText(value >= 0 ? value + half : value - half);
  std::size_t point = text.find('.');
  Text fraction = point == Text::npos ? Text() : text.substr(point + 1, kMaxDecimals);
  fraction.resize(kMaxDecimals, '0');
  Text integer = text.substr(0, point);
  if (integer.empty()) integer = "0";
  if (integer.size() < kIntegerWidth) integer.insert(0, kIntegerWidth - integer.size(), ' ');
  // A value below 1 has no integer digit in its text. Without decimals nothing would be shown, so
  // a 0 is put in; with decimals the place stays blank.
  if (decimals == 0) {
    if (integer.back() == '-') integer = "-0";
    if (integer.back() == ' ') integer = "0";
  }
  ApplyNumberMask(integer, fraction, mask, out);
  // The first position must be left for a blank or a minus: 123 fits "####" but under "###" the
  // mask is returned.
  bool fits = !out.empty() && (out[0] == ' ' || out[0] == '-');
  if (!fits || (value < 0 && out.find('-') == Text::npos)) out = mask;
}

}  // namespace uilib
