// The menu shell KUSHELL through the launcher: the user's text menu added to
// group 1 and the command lines it runs.
#include <gtest/gtest.h>

#include "tests/e2e/shell_fixture.h"

namespace kst::test {
namespace {

struct TextMenuCase {
  const char* name;
  const char* file;
  int groupOneItems;  // after the file is read
  const char* opener;
  int groupItems;  // of the added group, 0: none added
};

class ShellTextMenu : public ::testing::TestWithParam<TextMenuCase> {};

TEST_P(ShellTextMenu, AddsToGroupOne) {
  const TextMenuCase& c = GetParam();
  Menu menu;
  if (*c.file) menu.kst.WriteFile("USER1/UTMENU", c.file);
  RunResult r = menu.Run("<Dump:menu><End><Enter><Dump:opened>");
  const Screen& s = r["menu"];
  EXPECT_EQ(s.Text(kTop1 + c.groupOneItems, 24, 2), "\xDB\xC8") << s.Show();
  EXPECT_EQ(s.Text(kTop1 + c.groupOneItems - 1, 27, 29), Centred(c.opener));
  if (c.groupItems > 0) {
    const Screen& o = r["opened"];
    // Its top row: 15 - INT(pairs tried / 2).
    const int top = 15 - (c.groupItems + 1) / 2;
    EXPECT_EQ(o.Text(top - 2, 27, 29), Centred("\xC4 Tools \xC4")) << o.Show();
    EXPECT_EQ(BarRow(o), top);
    EXPECT_EQ(o.Text(top + c.groupItems, 24, 2), "\xDB\xC8");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellTextMenu,
    ::testing::Values(
        TextMenuCase{"NoFile", "", 8, "Passwords", 0},
        TextMenuCase{"ThreePairs", "Tools\r\nEditor,KUPRINT\r\nNotes,KUNOTES\r\nList,KUFILES\r\n",
                     9, "Tools", 3},
        TextMenuCase{"OneLine", "Run The Report\r\nKUPRINT\r\n", 9, "Run The Report", 0},
        TextMenuCase{"TitleOnly", "Tools\r\n", 8, "Passwords", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shell, ATextMenuLineRunsThroughTheLauncherWithThePaths) {
  Menu menu;
  menu.kst.WriteFile("USER1/UTMENU", "Run The Report\r\nKUPRINT\r\n");
  RunResult r = menu.Run("<End><Enter>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "KUPRINT C:\\KST C:\\KST\\USER1 C:\\KST\\DEMO C: C: \\KST\\DEMO");
}

TEST(Shell, FifteenPairsKeepFourteen) {
  Menu menu;
  std::string file = "Tools\r\n";
  for (char c = 'A'; c < 'A' + 15; ++c) file += std::string("Item ") + c + ",KUPRINT\r\n";
  menu.kst.WriteFile("USER1/UTMENU", file);
  RunResult r = menu.Run("<End><Enter><End><Dump:last>");
  const Screen& s = r["last"];
  EXPECT_EQ(BarRow(s), 9 + 13) << s.Show();
  EXPECT_EQ(s.Text(9 + 13, 27, 29), Centred("Item N"));
}

// A command line longer than the launch request holds is refused, never cut.
TEST(Shell, ATextMenuCommandTooLongForTheLaunchIsRefused) {
  Menu menu;
  // 32 characters: with the six paths (48) one more than the 79 that fit.
  menu.kst.WriteFile("USER1/UTMENU", "Long Report\r\nKUPRINT /A:123456 /B:123456 /C:12\r\n");
  RunResult r = menu.Run("<End><Enter><Dump:refused><Esc><Dump:back>");
  EXPECT_NE(r["refused"].Text(12, 1, 80).find("SITUATION: Can not access selection: Long Report"),
            std::string::npos)
      << r["refused"].Show();
  EXPECT_NE(r["refused"].Text(14, 1, 80).find("longer than 79 characters"), std::string::npos);
  EXPECT_TRUE(Stand(r, "run").empty()) << r.output;
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 8) << r["back"].Show();
}

TEST(Shell, AFullGroupOneTakesNoTextMenu) {
  std::string source = "menu \"FULL\" number=1\ngroup \"ONE\"\n";
  for (int k = 1; k <= 15; ++k) source += "item \"Item " + std::to_string(k) + "\" command=X\n";
  Menu menu({}, source);
  menu.kst.WriteFile("USER1/UTMENU", "Tools\r\nEditor,KUPRINT\r\n");
  RunResult r = menu.Run("<Dump:message><Esc><Dump:menu>");
  EXPECT_NE(r["message"].Text(1, 1, 2000).find("group 1 holds 15 items already"), std::string::npos)
      << r["message"].Show();
}

}  // namespace
}  // namespace kst::test
