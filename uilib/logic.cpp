/*
 * Turns bounce-menu positions into state text and back, and rebuilds digit fields, all on plain
 * values. Packing and unpacking share one field order, two characters to a number. Unpacking
 * checks no ranges; KeepInsideList does that as a separate step.
 */
#include "uilib/logic.h"

#include <algorithm>
#include <cstdint>

#include "basic/mbf.h"

namespace uilib {

rtm::Text EncodeBounceState(const BouncePosition& p) {
  rtm::Text state;
  for (int value : {p.current, p.top, p.width, p.last, p.rows, p.more}) {
    state += basic::Mki(static_cast<int16_t>(value));
  }
  return state;
}

BouncePosition DecodeBounceState(const rtm::Text& state) {
  int values[6];
  for (std::size_t i = 0; i < 6; ++i) values[i] = basic::Cvi(state.substr(2 * i, 2));
  return {values[0], values[1], values[2], values[3], values[4], values[5]};
}

void KeepInsideList(BouncePosition& p) {
  p.current = std::clamp(p.current, 1, std::max(p.last, 1));
  p.top = std::clamp(p.top, 0, std::max(p.last - p.rows, 0));
  // Moves the window just far enough to show the bar: current 25 with top 2 and 10 rows gives top
  // 15.
  if (p.current <= p.top) p.top = p.current - 1;
  if (p.current > p.top + p.rows) p.top = p.current - p.rows;
}

rtm::Text ZeroFilledDigits(const rtm::Text& value) {
  rtm::Text digits;
  std::size_t i = value.find_first_not_of(' ');
  // One sign is skipped here; a later one ends the digits like any other character.
  if (i != rtm::Text::npos && (value[i] == '-' || value[i] == '+')) ++i;
  for (; i < value.size(); ++i) {
    char c = value[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    digits += c;
  }
  std::size_t first = digits.find_first_not_of('0');
  digits = first == rtm::Text::npos ? rtm::Text() : digits.substr(first);
  if (digits.size() > value.size()) digits = digits.substr(digits.size() - value.size());
  return rtm::Text(value.size() - digits.size(), '0') + digits;
}

}  // namespace uilib
