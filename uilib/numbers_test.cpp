/*
 * Pins the exact text, blanks included, that the number helpers give, and the values read back
 * from text. The first three tests walk a table and print the input of a failing row, so a new
 * case is one more row. The others call their helper directly with single inputs.
 */
#include <gtest/gtest.h>

#include "uilib/uilib.h"

namespace {

using uilib::Text;

const Text kGrouped = "###,###.##";

TEST(FormatNumber, PlacesTheRoundedValueIntoTheMask) {
  struct Case {
    double value;
    Text mask, out;
  } cases[] = {
      {1234.567, kGrouped, "  1,234.57"},
      {-1234.5, kGrouped, " -1,234.50"},
      {0.5, kGrouped, "       .50"},
      {0.4, "###", "  0"},
      {-0.4, "###", " -0"},
      {123, "###", "###"},
      {123, "####", " 123"},
      {-12, "###", "-12"},
      {-12, "##", "##"},
      {0, "###", "  0"},
      {2.5, "###", "  3"},
      {-2.5, "###", " -3"},
      {12, "#,###", "   12"},
      {-123, "#,###", " -123"},
      {1234567, "##,###,###", " 1,234,567"},
      {9.999, "##.##", "##.##"},
      {9.999, "###.##", " 10.00"},
      {0.125, "#.#####", " .12500"},
      {1.5, "##.#", " 1.5"},
      {7, "$###", "   7"},
      {1e17, Text(20, '#'), "  100000000000000000"},
      {5, "", ""},
  };
  for (const Case& c : cases) {
    // The old content must go: the row with the empty mask expects an empty text, not "x".
    Text out = "x";
    uilib::FormatNumber(c.value, c.mask, out);
    EXPECT_EQ(out, c.out) << c.value << " through \"" << c.mask << "\"";
  }
}

// A blank stands where a minus would, and the sign outlives dropped digits: -0.0000001 gives "-0".
TEST(NumberToText, CutsAfterFiveDecimalsAndDropsZeros) {
  struct Case {
    double value;
    Text text;
  } cases[] = {
      {0, " 0"},
      {2.5, " 2.5"},
      {-3, "-3"},
      {1.0 / 3, " .33333"},
      {2.000004, " 2"},
      {0.25, " .25"},
      {-0.25, "-.25"},
      {0.0000001, " 0"},
      {-0.0000001, "-0"},
      {123456789012.75, " 123456789012.75"},
      {1.5e17, " 150000000000000000"},
      {-2e20, "-200000000000000000000"},
      {0.00002, " .00002"},
  };
  for (const Case& c : cases) EXPECT_EQ(uilib::NumberToText(c.value), c.text) << c.value;
}

// In "#,###" the minus of -123 would stand before the comma; it takes the comma's place instead.
TEST(ApplyNumberMask, SeparatorsStandOnlyBetweenDigits) {
  struct Case {
    Text integer, fraction, mask, out;
  } cases[] = {
      {"  1234", "5", "#,###.##", "1,234.5 "},
      {"   -12", "", "#,###", "  -12"},
      {"  -123", "", "#,###", " -123"},
      {" 12345", "", "###", "###"},
      {"12", "", "#####", "   12"},
  };
  for (const Case& c : cases) {
    Text out;
    uilib::ApplyNumberMask(c.integer, c.fraction, c.mask, out);
    EXPECT_EQ(out, c.out) << "\"" << c.integer << "\" through \"" << c.mask << "\"";
  }
}

TEST(MaskDecimals, CountsTheDigitPlacesAfterThePoint) {
  EXPECT_EQ(uilib::MaskDecimals("###,###.##"), 2);
  EXPECT_EQ(uilib::MaskDecimals("###"), 0);
  EXPECT_EQ(uilib::MaskDecimals("#.#-#"), 2);
  EXPECT_EQ(uilib::MaskDecimals(""), 0);
}

TEST(ParseNumber, KeepsOnlySignPointAndDigits) {
  double value = 1;
  uilib::ParseNumber(" -1,234.50", value);
  EXPECT_DOUBLE_EQ(value, -1234.5);
  uilib::ParseNumber("abc", value);
  EXPECT_EQ(value, 0);
}

TEST(ApplyTemplate, FillsTheDigitPlaces) {
  Text out;
  uilib::ApplyTemplate("12345", "(###) ##", "", out);
  EXPECT_EQ(out, "(123) 45");
  uilib::ApplyTemplate("12", "(###) ##", "", out);
  EXPECT_EQ(out, "(12 )   ");
  // With this option trailing blanks do not count as characters, and the text ends at the first
  // place left unfilled.
  uilib::ApplyTemplate("12  ", "(###) ##", "\x01", out);
  EXPECT_EQ(out, "(12");
  uilib::ApplyTemplate("AB", "constant", "", out);
  EXPECT_EQ(out, "AB");
}

}  // namespace
