// The sorted macro list and the texts taken from its lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kurecord/kurecord.h"

namespace kurecord {
namespace {

TEST(MacroList, TrimPad255CutsAtTheFirstPadByteAndDropsTrailingBlanks) {
  struct Case {
    Text in, out;
  };
  for (const Case& c :
       {Case{"WEEK\xFF\xFF\xFF\xFF", "WEEK"}, Case{"User  ", "User"},
        Case{"Weekly  \xFFx", "Weekly"}, Case{"\xFF\xFF", ""}, Case{" a b ", " a b"}, Case{"", ""}})
    EXPECT_EQ(TrimPad255(c.in), c.out) << c.in;
}

TEST(MacroList, SortedByDescriptionWithoutCaseAndTiesInTheOrderFound) {
  TextArray list(kLineColumn, kListRows);
  int row = 0;
  for (const char* d : {"Beta", "alpha", "Alpha", "ALPHA", "gamma", "Beta"}) {
    Text path = Text("P") + d;
    InsertSorted(list, 1, ++row, d, d, &path);
  }
  std::vector<Text> lines, paths;
  for (int i = 1; i <= row; ++i) {
    lines.push_back(list.At(kLineColumn, i));
    paths.push_back(list.At(kPathColumn, i));
  }
  EXPECT_EQ(lines, (std::vector<Text>{"alpha", "Alpha", "ALPHA", "Beta", "Beta", "gamma"}));
  EXPECT_EQ(paths.front(), "Palpha");
}

TEST(MacroList, RowsBeforeTheFirstSortedOneStayPutAndTheListStopsAt200Rows) {
  TextArray list(kLineColumn, kListRows);
  InsertSorted(list, 3, 1, "Make New Macro", "NEW", nullptr);
  list.At(kLineColumn, 2) = "----";
  int count = 2;
  for (int i = 0; i < 250; ++i) {
    count = std::min(count + 1, kListRows);
    char name[8];
    std::snprintf(name, sizeof name, "M%03d", 249 - i);  // each sorts first
    InsertSorted(list, 3, count, name, name, nullptr);
  }
  EXPECT_EQ(list.At(kLineColumn, 1), "NEW");
  EXPECT_EQ(list.At(kLineColumn, 2), "----");
  EXPECT_EQ(list.At(kLineColumn, 3), "M000");
  EXPECT_EQ(list.At(kLineColumn, 200), "M197");
}

TEST(MacroList, ATypedMacroNameIsOneToEightDosNameCharacters) {
  for (const char* good : {"WEEK", "A", "A$_~-9Z!", "week"}) EXPECT_TRUE(IsMacroName(good)) << good;
  for (const char* bad : {"", "*", "A?", "..", "A\\B", "A.B", "A B", "NINECHARS", "CON", "C:X"})
    EXPECT_FALSE(IsMacroName(bad)) << bad;
}

TEST(MacroList, PathFileNameIsThePartAfterTheLastBackslash) {
  EXPECT_EQ(PathFileName("  C:\\KST\\USER1\\WEEK.UTM "), "WEEK.UTM");
  EXPECT_EQ(PathFileName("WEEK.UTM"), "WEEK.UTM");
  EXPECT_EQ(PathFileName("   "), "");
}

}  // namespace
}  // namespace kurecord
