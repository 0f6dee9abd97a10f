// Inside the library: the rules of the menus and fields that need no screen,
// kept apart so that they are tested on their own.
#pragma once

#include "runtime/rtm.h"

namespace uilib {

// A bounce menu's position: the six integers of its 12-character state.
struct BouncePosition {
  int current = 1, top = 0, width = 10, last = 0, rows = 0, more = 0;
  bool operator==(const BouncePosition&) const = default;
};
constexpr std::size_t kBounceStateLength = 12;

rtm::Text EncodeBounceState(const BouncePosition& p);
// Only for a text of kBounceStateLength characters.
BouncePosition DecodeBounceState(const rtm::Text& state);
// Keeps the bar on an item of the list (1 to last) and inside the window of
// rows lines, whatever position a stale state brought.
void KeepInsideList(BouncePosition& p);

// The digits of a digit field right-justified with leading zeros in the field's
// length (blanks ignored, a sign dropped, the digits up to the first other
// character). Taken as text, so no digit is lost to a real's precision.
rtm::Text ZeroFilledDigits(const rtm::Text& value);

}  // namespace uilib
