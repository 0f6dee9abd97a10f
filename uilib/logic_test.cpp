/*
 * Checks the state text of a bounce menu, the correction of stale positions and the zero filling
 * of digit fields. Each table row is a separate input with its expected result, and no screen or
 * keyboard is used.
 */
#include "uilib/logic.h"

#include <gtest/gtest.h>

namespace {

using uilib::BouncePosition;

TEST(BounceState, IsSixLittleEndianWords) {
  BouncePosition p{30, 20, 10, 30, 10, -1};
  std::string state = uilib::EncodeBounceState(p);
  // The length is given because the text holds zero characters, at which a plain literal would
  // end. The -1 becomes two bytes of 255.
  EXPECT_EQ(state, std::string("\x1E\0\x14\0\x0A\0\x1E\0\x0A\0\xFF\xFF", 12));
  EXPECT_EQ(uilib::DecodeBounceState(state), p);
}

TEST(BounceState, AStaleStateIsKeptInsideTheList) {
  struct Case {
    BouncePosition in, out;
  } cases[] = {
      // A position of the list itself is left as it is.
      {{25, 15, 10, 30, 10, -1}, {25, 15, 10, 30, 10, -1}},
      {{3, 0, 10, 5, 5, 0}, {3, 0, 10, 5, 5, 0}},
      // Another list's: past the end, before the start, the bar off the window.
      {{40, 35, 10, 5, 5, 0}, {5, 0, 10, 5, 5, 0}},
      {{-7, -3, 10, 5, 5, 0}, {1, 0, 10, 5, 5, 0}},
      {{25, 2, 10, 30, 10, -1}, {25, 15, 10, 30, 10, -1}},
      {{3, 18, 10, 30, 10, -1}, {3, 2, 10, 30, 10, -1}},
      {{31, 25, 10, 30, 10, -1}, {30, 20, 10, 30, 10, -1}},
  };
  for (const Case& c : cases) {
    // The correction works in place, so the row keeps its input for the failure message.
    BouncePosition p = c.in;
    uilib::KeepInsideList(p);
    EXPECT_EQ(p, c.out) << c.in.current << "/" << c.in.top;
  }
}

// The long rows have more digits than a double can hold exactly.
TEST(ZeroFilledDigits, KeepsEveryDigitOfALongField) {
  struct Case {
    std::string value, out;
  } cases[] = {
      {"   12", "00012"},
      {"1 2  ", "00012"},
      {"     ", "00000"},
      {"98765432109876543210", "98765432109876543210"},
      {"  12345678901234567 ", "00012345678901234567"},
      {"00000000000000000001", "00000000000000000001"},
      {"12a34", "00012"},
      {" -42 ", "00042"},
  };
  for (const Case& c : cases) EXPECT_EQ(uilib::ZeroFilledDigits(c.value), c.out) << c.value;
}

}  // namespace
