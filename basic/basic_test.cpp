/*
 * Pins the exact text and numbers the BASIC helpers give, mostly at the edges where a branch
 * changes: zero, signs, exponent limits, halves, and empty or blank input. The tests share no
 * state and can run in any order. Longer lists of cases are tables walked by one loop, so a new
 * case is one more row.
 */
#include "basic/basic.h"

#include <gtest/gtest.h>

namespace {

// Integer literals reach Str through the integral template, while 12.0 takes the double overload
// and its whole-number branch.
TEST(Basic, StrGivesALeadingBlankToNumbersNotNegative) {
  EXPECT_EQ(basic::Str(0), " 0");
  EXPECT_EQ(basic::Str(-5), "-5");
  EXPECT_EQ(basic::Str(0.5), " .5");
  EXPECT_EQ(basic::Str(-0.25), "-.25");
  EXPECT_EQ(basic::Str(12.0), " 12");
}

TEST(Basic, StrDoubleShowsSixteenSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, " 0"},
      {2.5, " 2.5"},
      {-3.0, "-3"},
      {0.25, " .25"},
      {-0.25, "-.25"},
      {1.0 / 3, " .3333333333333333"},
      {2.0000050000000002, " 2.000005"},
      {1234567890123456.0, " 1234567890123456"},
      {1e16, " 1D+16"},
      {-1.5e17, "-1.5D+17"},
      {0.0001, " .0001"},
      {0.00001, " .00001"},
      {0.000001, " 1D-06"},
      {-1.25e-7, "-1.25D-07"},
      {100.0, " 100"},
  };
  // The value is streamed because every row fails on this same line.
  for (const Case& c : cases) EXPECT_EQ(basic::StrDouble(c.value), c.text) << c.value;
}

TEST(Basic, ValRealReadsTheLeadingNumber) {
  EXPECT_EQ(basic::ValReal("  2.5/B:1"), 2.5);
  EXPECT_EQ(basic::ValReal("-14 "), -14);
  // The second point ends the number, so 1.2 is read and ".3" is left.
  EXPECT_EQ(basic::ValReal("1.2.3"), 1.2);
  EXPECT_EQ(basic::ValReal("x1"), 0);
  EXPECT_EQ(basic::ValReal(""), 0);
}

TEST(Basic, ValReadsTheLeadingInteger) {
  EXPECT_EQ(basic::Val("  42abc"), 42);
  EXPECT_EQ(basic::Val("x1"), 0);
  EXPECT_EQ(basic::Val(""), 0);
}

TEST(Basic, RoundHalfEvenTakesTheEvenNeighbour) {
  EXPECT_EQ(basic::RoundHalfEven(2.5), 2);
  EXPECT_EQ(basic::RoundHalfEven(3.5), 4);
  EXPECT_EQ(basic::RoundHalfEven(-2.5), -2);
  EXPECT_EQ(basic::RoundHalfEven(2.6), 3);
}

TEST(Basic, RoundHalfAwayTakesTheNeighbourFurtherFromZero) {
  struct Case {
    double value;
    long rounded;
  };
  // 4503599627370497 is 2^52 + 1, past the limit up to which the remainder is examined, so it must
  // come back unchanged.
  for (Case c : {Case{2.5, 3},
                 {3.5, 4},
                 {-2.5, -3},
                 {2.4, 2},
                 {-2.6, -3},
                 {0.49999999999999994, 0},
                 {-0.5, -1},
                 {0.0, 0},
                 {4503599627370497.0, 4503599627370497L},
                 {1e18, 1000000000000000000L}})
    EXPECT_EQ(basic::RoundHalfAway(c.value), c.rounded) << c.value;
}

TEST(Basic, TextFieldsTrimCaseAndSet) {
  // The literal is split because a hex escape takes in every hex digit after it, and "A" is one.
  EXPECT_EQ(basic::UCase("abz{ \xE9"
                         "AZ"),
            "ABZ{ \xE9"
            "AZ");
  EXPECT_EQ(basic::LCase("ABZ[ \xC9"
                         "az"),
            "abz[ \xC9"
            "az");
  EXPECT_EQ(basic::RTrim("a b  "), "a b");
  EXPECT_EQ(basic::RTrim("   "), "");
  EXPECT_EQ(basic::LSet("abc", 5), "abc  ");
  EXPECT_EQ(basic::LSet("abcdef", 3), "abc");
  EXPECT_EQ(basic::LSet("ab", 4, '\xFF'), "ab\xFF\xFF");
  EXPECT_EQ(basic::LSet("ab", 0), "");
}

}  // namespace
