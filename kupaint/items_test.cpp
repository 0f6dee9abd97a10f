// The rules by which the colour values and the current item move.
#include <gtest/gtest.h>

#include "kupaint/kupaint.h"

namespace kupaint {
namespace {

TEST(ColourRules, RightAndLeftWrapWithinTheirHalf) {
  struct Case {
    Int from, next, previous;
  };
  for (const Case& c : {Case{0, 1, 15}, Case{15, 0, 14}, Case{7, 8, 6}, Case{16, 17, 31},
                        Case{31, 16, 30}, Case{23, 24, 22}, Case{40, 16, 39}}) {
    EXPECT_EQ(NextForeground(c.from), c.next) << c.from;
    EXPECT_EQ(PreviousForeground(c.from), c.previous) << c.from;
  }
  EXPECT_EQ(NextBackground(7), 0);
  EXPECT_EQ(NextBackground(3), 4);
  EXPECT_EQ(PreviousBackground(0), 7);
  EXPECT_EQ(PreviousBackground(5), 4);
  EXPECT_EQ(ToggleFlash(7), 23);
  EXPECT_EQ(ToggleFlash(23), 7);
  EXPECT_EQ(BaseColour(23), 7);
  EXPECT_EQ(BaseColour(15), 15);
}

TEST(ColourRules, UpAndDownWrapOverTheSevenItems) {
  ItemTexts texts;
  FillItemTexts(texts);
  EXPECT_EQ(texts[1], "Foreground on Background");
  EXPECT_EQ(texts[7], "Zoom (and Notes)");
  EXPECT_TRUE(texts[8].empty());
  EXPECT_EQ(PreviousItem(texts, 1), 7);
  EXPECT_EQ(PreviousItem(texts, 4), 3);
  EXPECT_EQ(NextItem(texts, 7), 1);
  EXPECT_EQ(NextItem(texts, 2), 3);
}

}  // namespace
}  // namespace kupaint
