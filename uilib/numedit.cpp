// The calculator-style number editor and the small helpers of the field
// editor: a number out of text, bounded steps, and a picture template.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "uilib/exitkeys.h"
#include "uilib/keys.h"
#include "uilib/screen.h"
#include "uilib/uilib.h"

namespace uilib {

namespace {

using rtm::Rt;

// The integer part goes to ApplyNumberMask right-aligned in this width; "-12" gets 17 blanks in
// front.
constexpr std::size_t kIntegerWidth = 20;
constexpr char kTemplateStops = '\x01';

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void ParseNumber(const Text& text, double& value) {
  Text kept;
  for (char c : text)
    if (c == '-' || c == '.' || IsDigit(c)) kept += c;
  // strtod reads as far as the kept characters form a number, so "12-34" gives 12, and a lone "-"
  // gives 0.
  value = kept.empty() ? 0 : std::strtod(kept.c_str(), nullptr);
}

// An n already above the ceiling stays as it is; it is not pulled back. StepDown treats its floor
// the same way.
void StepUp(Int& n, int ceiling) {
  if (n < ceiling) ++n;
}

void StepDown(Int& n, int floor) {
  if (n > floor) --n;
}

void ApplyTemplate(const Text& value, const Text& pattern, const Text& option, Text& out) {
  if (pattern.empty() || pattern == "constant") {
    out = value;
    return;
  }
  const bool stops = !option.empty() && option[0] == kTemplateStops;
  Text source = value;
  // For a value of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  if (stops) source.erase(source.find_last_not_of(' ') + 1);
  out.clear();
  std::size_t next = 0;
  for (char c : pattern) {
    if (c != '#') {
      out += c;
    } else if (next < source.size()) {
      out += source[next++];
    } else if (stops) {
      // Literals before this place stay in the result, those after it are left out. Without the
      // option the template is always written to its end.
      return;
    } else {
      out += ' ';
    }
  }
}

void EditNumber(int row, int col, const Text& mask, double value, double& newValue, Int& result,
                int context) {
  keys::HelpContext(context);
  result = kAccepted;
  newValue = value;
  // With no mask nothing is drawn and no key is read; the caller gets the value back as accepted.
  if (mask.empty()) return;
  // The screen columns of the digit places, before and after the point.
  const std::size_t point = mask.find('.');
  // For "#,###.##" at column 10 these become 10, 12, 13, 14 and 16, 17. The cursor is placed from
  // them.
  std::vector<int> integerPlaces, fractionPlaces;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '#') continue;
    (point == Text::npos || i < point ? integerPlaces : fractionPlaces)
        .push_back(col + static_cast<int>(i));
  }
  const std::size_t places = integerPlaces.size();

  // The number as its integer digits, its sign and its fraction digits.
  Text shown;
  FormatNumber(value, mask, shown);
  // FormatNumber returns the mask itself for a value that does not fit; editing then starts from
  // 0.
  if (shown == mask) FormatNumber(0, mask, shown);
  Text digits, fraction;
  bool negative = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (mask[i] != '#') continue;
    if (point == Text::npos || i < point) {
      if (IsDigit(shown[i])) digits += shown[i];
      if (shown[i] == '-') negative = true;
    } else {
      // A digit for each fraction place, blanks as 0, keeps fraction as long as fractionPlaces, so
      // fracPos can index both.
      fraction += IsDigit(shown[i]) ? shown[i] : '0';
    }
  }
  // Nothing in the loop sets this back to false: once in the fraction, the cursor stays there
  // until the field is left.
  bool inFraction = places < 2 && !fractionPlaces.empty();
  Int fracPos = 0;
  bool firstDigit = true;
  // Runs after each key that does not end the field, so shown always matches digits, sign and
  // fraction when the loop ends.
  auto rebuild = [&] {
    Text integer = (negative ? "-" : "") + digits;
    integer.insert(0, kIntegerWidth - std::min(integer.size(), kIntegerWidth), ' ');
    ApplyNumberMask(integer, fraction, mask, shown);
    Rt().ColourReverse();
    screen::Print(row, col, shown);
  };
  rebuild();
  for (;;) {
    int cursor = inFraction ? fractionPlaces[static_cast<std::size_t>(fracPos)]
                 : places   ? integerPlaces.back()
                            : col;
    rtm::Call(Rt().CursorOn, row, cursor);
    const Text key = keys::Read();
    // Exit keys are looked up first, so one that is also a digit or an editing key ends the field.
    if (int slot = ExitKeySlot(key); slot > 0) {
      result = static_cast<Int>(kExitKeyBase + slot);
      break;
    }
    if (int ending = FieldEndingResult(key); ending) {
      result = static_cast<Int>(ending);
      break;
    }
    const char c = key.size() == 1 ? key[0] : '\0';
    // Serves the minus key. The digit branch counts again, because the first digit typed clears
    // digits and sign.
    const std::size_t used = digits.size() + (negative ? 1 : 0);
    if (IsDigit(c)) {
      if (firstDigit) {
        digits.clear();
        negative = false;
        fraction.assign(fractionPlaces.size(), '0');
        firstDigit = false;
      }
      if (inFraction) {
        fraction[static_cast<std::size_t>(fracPos)] = c;
        // The position stops at the last place, which further digits overwrite: 1, 2, 3 typed into
        // two places leave "13".
        StepUp(fracPos, static_cast<int>(fractionPlaces.size()) - 1);
      } else if (digits.size() + (negative ? 1 : 0) >= places) {
        keys::Beep();
      } else {
        digits += c;
        // A leading zero gives way to the next digit, "05" becoming "5", while a single "0" stays.
        if (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
      }
    } else if (c == '.' && !fractionPlaces.empty()) {
      inFraction = true;
      fracPos = 0;
    } else if (keys::Is(key, keys::kBackspace)) {
      if (inFraction) {
        // Clears the place under the cursor, then moves left; at the first place it stays and does
        // not return to the integer digits.
        fraction[static_cast<std::size_t>(fracPos)] = '0';
        StepDown(fracPos, 0);
      } else if (!digits.empty()) {
        digits.pop_back();
      }
    } else if (c == '-') {
      // The minus takes an integer place of its own, so it is refused when the digits fill them
      // all.
      if (digits.empty() || negative || used >= places) {
        keys::Beep();
      } else {
        negative = true;
      }
    } else if (c == '+') {
      if (!negative) {
        keys::Beep();
      } else {
        negative = false;
      }
    } else {
      keys::Beep();
    }
    rebuild();
  }
  Rt().CursorOff();
  // The number is read back from the shown text whichever key ended the loop, so the caller must
  // look at result to tell an accepted value from an abandoned one.
  ParseNumber(shown, newValue);
  FormatNumber(newValue, mask, shown);
  Rt().ColourNormal();
  screen::Print(row, col, shown);
}

}  // namespace uilib
