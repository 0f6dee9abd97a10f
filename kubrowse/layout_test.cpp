// Page layout: line ends of every kind, tabs, Ctrl-Z, long lines, the end
// line; the attributes.
#include "kubrowse/layout.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kubrowse/memory_file.h"

namespace kubrowse {
namespace {

// The page of a file from its start, each row as text without trailing blanks.
std::vector<std::string> PageOf(const std::string& bytes, int tabWidth = 8) {
  MemoryFile file(bytes);
  // An error reported by the window becomes an exception, so the test fails instead of going on
  // with a partial page.
  FileWindow window(file, static_cast<int64_t>(bytes.size()),
                    [](const std::string& m) { throw std::runtime_error(m); });
  window.JumpToStart();
  Page page;
  LayoutPage(page, window, tabWidth);
  std::vector<std::string> rows;
  for (const auto& row : page.table) {
    std::string text(row.begin(), row.end());
    // For a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the row becomes an
    // empty string. Empty rows between others are kept; those at the end are dropped.
    rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The double line fills the whole table row, not just the 80 columns on the screen.
const std::string kEnd(256, static_cast<char>(205));

// The expected rows include the double line, so each case also checks where the file's end is
// marked.
struct LayoutCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, Rows) {
  EXPECT_EQ(PageOf(GetParam().bytes), GetParam().rows);
}

// The name of a case becomes part of the test's name, which GoogleTest wants unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, Layout,
    testing::Values(LayoutCase{"Lf", "A\nB\n", {"A", "B", kEnd}},
                    LayoutCase{"Cr", "A\rB\r", {"A", "B", kEnd}},
                    LayoutCase{"CrLf", "A\r\nB\r\n", {"A", "B", kEnd}},
                    LayoutCase{"LfCrIsOneEnd", std::string("A\n\rB"), {"A", "B", kEnd}},
                    LayoutCase{"CrCrIsTwo", "A\r\rB", {"A", "", "B", kEnd}},
                    LayoutCase{"NoLastEnd", "A\nB", {"A", "B", kEnd}},
                    // A last row that shows nothing takes the double line itself.
                    LayoutCase{"CtrlZAtTheEnd", "A\r\n\x1A", {"A", kEnd}},
                    LayoutCase{"EmptyLastLine", "A\n\n", {"A", kEnd}},
                    LayoutCase{"OnlyALineEnd", "\r\n", {kEnd}},
                    LayoutCase{"CtrlZTakesNoColumn",
                               "AB\x1A"
                               "CD\n",
                               {"ABCD", kEnd}},
                    LayoutCase{"TabGivesWidthBlanks", "A\tB", {"A        B", kEnd}},
                    LayoutCase{"TabAtTheRowEnd",
                               std::string(250, 'x') + "\tY",
                               {std::string(250, 'x'), "Y", kEnd}},
                    LayoutCase{"LongLineContinues",
                               std::string(300, 'L'),
                               {std::string(256, 'L'), std::string(44, 'L'), kEnd}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Each line ends in LF, yet the last LF opens no empty row: the double line follows "three"
// directly, at index 3.
TEST(LayoutPage, ThreeLinesEndWithTheDoubleLineOnRowThree) {
  std::vector<std::string> rows = PageOf("one\ntwo\nthree\n");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3], kEnd);
}

// The text fills all 20 rows, so the row counter reaches 20 and no row is left for the mark.
TEST(LayoutPage, TwentyLinesShowNoDoubleLine) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line\r\n";
  std::vector<std::string> rows = PageOf(text);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[19], "line");
}

// With a width of 4 the X lands in column 4, which shows that the parameter is used and not a
// fixed 8.
TEST(LayoutPage, TabWidthOfTheSwitch) {
  EXPECT_EQ(PageOf("\tX", 4)[0], "    X");
}

TEST(LayoutPage, MatchColumnFollowsTabsAndCtrlZ) {
  // The literal is split because a hex escape takes in all hex digits that follow; c and d would
  // become part of it. The six bytes get the columns 0, 8, 9, 10, 10 and 11.
  MemoryFile file(
      "\tab\x1A"
      "cd");
  FileWindow window(file, 6, [](const std::string& m) { throw std::runtime_error(m); });
  window.JumpToStart();
  Page page;
  LayoutPage(page, window, 8);
  EXPECT_EQ(MatchColumn(page, 1), 8);    // "a" after the tab
  EXPECT_EQ(MatchColumn(page, 4), 10);   // "c" after the Ctrl-Z
  EXPECT_EQ(MatchColumn(page, 9), 256);  // not in row 0
}

// Sixteen is the edge case: 16 AND 15 is 0 and the blink bit needs more than 16. For 17 on
// background 7 the sum is 112 + 1 + 128 = 241, or 0xF1.
TEST(Attributes, BlinkOnlyAboveSixteen) {
  EXPECT_EQ(MakeAttribute(0, 7), 0x07);
  EXPECT_EQ(MakeAttribute(1, 15), 0x1F);
  EXPECT_EQ(MakeAttribute(9, 14), 0x1E);  // the background keeps three bits
  EXPECT_EQ(MakeAttribute(7, 16), 0x70);  // 16: steady black
  EXPECT_EQ(MakeAttribute(7, 17), 0xF1);  // 17: blinking blue
}

}  // namespace
}  // namespace kubrowse
