#include "basic/basic.h"

#include <gtest/gtest.h>

namespace {

TEST(Basic, StrGivesALeadingBlankToNumbersNotNegative) {
  EXPECT_EQ(basic::Str(0), " 0");
  EXPECT_EQ(basic::Str(-5), "-5");
  EXPECT_EQ(basic::Str(0.5), " .5");
  EXPECT_EQ(basic::Str(-0.25), "-.25");
  EXPECT_EQ(basic::Str(12.0), " 12");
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

}  // namespace
