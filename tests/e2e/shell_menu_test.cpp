// The menu shell KUSHELL through the launcher: its screen, the moves between
// items and groups, the menu file's faults, hidden items, and the keys that
// leave the menu or start a program of the suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/shell_fixture.h"

namespace kst::test {
namespace {

TEST(Shell, TheScreenAfterStart) {
  Menu menu;
  RunResult r = menu.Run("<Dump:menu>");
  const Screen& s = r["menu"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(2, 1, 80).find("KESTRANE UTILITIES") != std::string::npos, true) << s.Show();
  // UTVER holds "5.10 Demo,second"; the nine characters checked are the part before the comma.
  EXPECT_EQ(s.Text(3, 5, 9), "5.10 Demo") << s.Show() << r.output;
  // The company line, centred on row 25 in reverse colours.
  const int column = std::abs(80 - static_cast<int>(kCompanyLine.size())) / 2 + 1;
  // The line has 59 characters, so it starts at column (80 - 59) / 2 + 1 = 11.
  EXPECT_EQ(s.Text(25, column, static_cast<int>(kCompanyLine.size())), kCompanyLine);
  // The high digit of an attribute is the background, the low digit the foreground. The fixture
  // sets foreground 7 on background 1, which would be 0x17; reversed it is 0x71.
  EXPECT_EQ(s.Attr(25, column), 0x71);
  // The box, its title and the bar on the first item with its marks.
  EXPECT_EQ(s.Text(kTop1 - 3, 25, 33), "\xC9" + std::string(31, '\xCD') + "\xBB");
  EXPECT_EQ(s.Text(kTop1 - 2, 24, 2), "\xDB\xBA");
  EXPECT_EQ(s.Text(kTop1 - 2, 26, 31), " " + Centred("UTILITIES MENU") + " ");
  // The marks stand in columns 26 and 56, just outside the 29 columns of the text. BarRow looks
  // for this pair.
  EXPECT_EQ(s.Text(kTop1, 26, 31), "\x10" + Centred("Files Maintenance") + "\x11");
  EXPECT_EQ(s.Attr(kTop1, 26), 0x1E);  // flash
  // The bar keeps background 1 and takes the configured colours: 14 for the marks, 15 (F) for the
  // text.
  EXPECT_EQ(s.Attr(kTop1, 30), 0x1F);  // high
  EXPECT_EQ(s.Text(kTop1 + 1, 24, 34), "\xDB\xBA " + Centred("Dictionary") + " \xBA");
  // Items without the bar are drawn in the reverse colours, like the company line.
  EXPECT_EQ(s.Attr(kTop1 + 1, 30), 0x71);
  // Eight items: the type 21 and 23 items are hidden.
  EXPECT_EQ(s.Text(kTop1 + 7, 27, 29), Centred("Passwords"));
  // The bottom line comes right under the eighth item, which would not hold if a hidden item still
  // took up a row.
  EXPECT_EQ(s.Text(kTop1 + 8, 24, 2), "\xDB\xC8");
  EXPECT_EQ(s.Text(kTop1 + 9, 24, 30), std::string(30, '\xDB'));
}

// The bar wraps at both ends. A letter in either case searches from the item after the bar and
// wraps too: from Files Maintenance the three presses reach Dictionary, Disabled Option and
// Dictionary again.
TEST(Shell, UpAndDownWrapAndLettersSearchOnward) {
  Menu menu;
  RunResult r = menu.Run(
      "<Up><Dump:up><Down><Dump:down>d<Dump:d1>D<Dump:d2>D<Dump:d3>x<Home><Dump:home><End>"
      "<Dump:end>");
  EXPECT_EQ(BarRow(r["up"]), kTop1 + 7) << r["up"].Show();
  // The row the bar left must be redrawn with blanks in place of its marks, or BarRow, which takes
  // the first marked row, would report the old one.
  EXPECT_EQ(r["up"].Text(kTop1, 26, 31), " " + Centred("Files Maintenance") + " ");
  EXPECT_EQ(BarRow(r["down"]), kTop1);
  EXPECT_EQ(BarRow(r["d1"]), kTop1 + 1);  // Dictionary
  EXPECT_EQ(BarRow(r["d2"]), kTop1 + 6);  // Disabled Option
  EXPECT_EQ(BarRow(r["d3"]), kTop1 + 1);
  EXPECT_EQ(BarRow(r["home"]), kTop1);
  EXPECT_EQ(BarRow(r["end"]), kTop1 + 7);
}

TEST(Shell, ASubMenuTwoLevelsDeepAndEscBackToItsOpener) {
  Menu menu;
  RunResult r =
      menu.Run("<Down><Down><Enter><End><Enter><Dump:deep><Esc><Dump:back2><Esc><Dump:back1>");
  const Screen& s = r["deep"];
  // Three boxes, each 12 columns further left and 2 rows higher than its own
  // top row; the last one stops at column 1 and row 9.
  EXPECT_EQ(s.Text(kTop3 - 3, 25, 1), "\xC9") << s.Show();
  EXPECT_EQ(s.Text(kTop3 - 2, 24, 2), "\xDB\xBA");
  EXPECT_EQ(s.Text(kTop3 - 2, 27, 29), Centred("REPORTS"));
  // Group 2 is one level back: its top item moves from row 14 to 12 and its frame from column 25
  // to 13. The frame begins three rows above the top item, on row 9.
  EXPECT_EQ(s.Text(kTop2 - 2 - 3, 13, 1), "\xC9");
  EXPECT_EQ(s.Text(kTop2 - 2 - 2, 12, 2), "\xDB\xBA");
  // Group 1 is two levels back. Its top item would be on row 12 - 4 = 8 and its left shadow in
  // column 24 - 24 = 0. The limits turn these into 9 and 1, so the frame begins on row 6, column
  // 2.
  EXPECT_EQ(s.Text(9 - 3, 2, 1), "\xC9");
  EXPECT_EQ(s.Text(9 - 2, 1, 2), "\xDB\xBA");
  EXPECT_EQ(BarRow(s), kTop3);
  // Esc returns to the item that opened the group: Reports, fourth in group 2, then Applications,
  // third in group 1. The box is drawn at its unshifted place again.
  EXPECT_EQ(BarRow(r["back2"]), kTop2 + 3) << r["back2"].Show();
  EXPECT_EQ(r["back2"].Text(kTop2 - 2, 27, 29), Centred("-- APPLICATIONS --"));
  EXPECT_EQ(BarRow(r["back1"]), kTop1 + 2);
}

TEST(Shell, CtrlPgUpGoesToTheFirstItemOfGroupOne) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><CtrlPgUp><Dump:first>");
  // Esc would have put the bar on Applications, kTop1 + 2; this key goes to the first item instead
  // of the opener.
  EXPECT_EQ(BarRow(r["first"]), kTop1) << r["first"].Show();
  EXPECT_EQ(r["first"].Text(kTop1 - 2, 27, 29), Centred("UTILITIES MENU"));
}

// The caret in front of the item's command marks it as disabled. The item still takes its row and
// the bar can stop on it, but Enter shows a message instead of starting KUGUARD.
TEST(Shell, TheDisabledOptionWaitsForEsc) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Down><Down><Down><Down><Enter><Dump:off>x<Esc><Dump:back>");
  const std::string text = "This Option is currently disabled.";
  EXPECT_EQ(CentredRow(r["off"], 13, text), text) << r["off"].Show();
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 6) << r["back"].Show();
}

TEST(Shell, EscAtTheTopCleansTheUsersTemporaryFiles) {
  Menu menu;
  menu.kst.WriteFile("USER1/A.TMP", "a");
  menu.kst.WriteFile("USER1/B.TMP", "b");
  RunResult r = menu.Run("<Esc>");
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "A.TMP"));
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "B.TMP"));
  EXPECT_TRUE(fs::exists(menu.kst.Root() / "USER1" / "UTCONFIG"));  // not empty: it stays
  EXPECT_EQ(r.last.Text(25, 1, 20), "TRANSFERRING CONTROL") << r.last.Show();
  // The fixture removes KUSTART.EXE, so the launcher can not carry out the last request, and its
  // output names the program that was asked for.
  EXPECT_NE(r.output.find("KUSTART"), std::string::npos) << r.output;
}

TEST(Shell, EscAtTheTopLeavesWithTheTopLevelsParentAsThePosition) {
  Menu menu;
  // With KUSTART.EXE present again the launcher can carry on past the exit, start it and then
  // return to the menu.
  Menu::StandIn(menu.kst.Root() / "KUSTART.EXE");
  // The bar is moved to the third item first, so a position saved from the bar would show up in
  // the block as something other than zeros.
  RunResult r = menu.Run("<Down><Down><Esc>x<Dump:back>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "KUSTART ");
  // Esc takes the parent of group 1, none, before the menu is left.
  EXPECT_EQ(Stand(r, "block")[0].substr(0, 9), "0B=0 0C=0");
  // Without a saved position the menu opens at its first item, not at the third, where Esc was
  // pressed.
  EXPECT_EQ(BarRow(r["back"]), kTop1) << r["back"].Show();
}

TEST(Shell, CtrlHomeReturnsToTheOperatingSystem) {
  Menu menu;
  menu.kst.WriteFile("USER1/A.TMP", "a");
  RunResult r = menu.Run("<CtrlHome>");
  // This way out cleans the temporary files just as Esc at the top does.
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "A.TMP"));
  EXPECT_NE(r.output.find("KUSHELL"), std::string::npos) << r.output;
}

// Fourteen items leave no spare rows: (14 - 14) / 2 + 9 = 9, so the group fills rows 9 to 22.
TEST(Shell, AFourteenItemGroupBeginsOnRowNineAndLongTextsFit) {
  std::string source = "menu \"BIG\" number=1\ngroup \"FOURTEEN\"\n";
  source += "item \"" + std::string(30, 'W') + "\" command=KUPRINT number=10\n";
  for (int k = 2; k <= 14; ++k) source += "item \"Item " + std::to_string(k) + "\" command=X\n";
  Menu menu({}, source);
  RunResult r = menu.Run("<Dump:menu>");
  const Screen& s = r["menu"];
  // A text one longer than the item width pushes the right mark one on.
  EXPECT_EQ(s.Text(9, 26, 32), "\x10" + std::string(30, 'W') + "\x11");
  EXPECT_EQ(s.Text(22, 27, 29), Centred("Item 14"));
}

TEST(Shell, MenuEntriesBeyondTheTablesAreLeftOutWithAMessage) {
  std::string source = "menu \"BIG\" number=1\ngroup \"ONE\"\nitem \"Wrong\" command=*16\n";
  source += "item \"Right\" command=KUPRINT number=10\n";
  Menu menu({}, source);
  // The message has to be closed with Esc before the menu can be read.
  RunResult r = menu.Run("<Dump:message><Esc><Dump:menu>");
  EXPECT_NE(r["message"].Text(1, 1, 2000).find("\"*16\" names no group 1 to 15 and is left out"),
            std::string::npos)
      << r["message"].Show();
  // The one item left stands on row (14 - 1) / 2 + 9 = 15. The row is taken from the bar, which
  // also shows that the bar is on it.
  EXPECT_EQ(r["menu"].Text(BarRow(r["menu"]), 27, 29), Centred("Right")) << r["menu"].Show();
}

// Once both files are there, an application without its program drops out of the list. Without
// them it stays and reports that it is unavailable. The files are written empty, so their presence
// is what counts.
TEST(Shell, UninstalledApplicationsAreHidden) {
  Menu menu;
  menu.kst.WriteFile("UTREMOVE", "");
  menu.kst.WriteFile("UTMENU.EXE", "");
  // ARMENU.EXE and GLMENU.EXE are installed, PRMENU.EXE is not.
  RunResult r = menu.Run("<Down><Down><Enter><Dump:apps>");
  const Screen& s = r["apps"];
  // Three items are left. Integer division gives 11 / 2 = 5, so the top row is 14.
  const int top = (14 - 3) / 2 + 9;
  EXPECT_EQ(s.Text(top, 27, 29), Centred("Accounts Receivable")) << s.Show();
  EXPECT_EQ(s.Text(top + 1, 27, 29), Centred("General Ledger"));
  // Reports moves up into the row that Payroll would have had.
  EXPECT_EQ(s.Text(top + 2, 27, 29), Centred("Reports"));
}

TEST(Shell, TheFourthPressOfF9OpensTheLoginShell) {
  Menu menu;
  const fs::path marker = menu.kst.Root() / "SHELL.LOG";
  const fs::path script = menu.kst.Root() / "login.sh";
  // The script appends the number of its arguments to the log, one line for each start. The stream
  // is a temporary that closes at the end of this statement, so the script is complete before it
  // is run.
  std::ofstream(script) << "#!/bin/sh\necho \"$#\" >> '" << marker.string() << "'\n";
  // A newly written file is not executable, and the shell could not be started without this.
  fs::permissions(script, fs::perms::owner_all);
  menu.kst.Set("env.SHELL", script.string());
  RunResult r = menu.Run("<F9><F9><F9><Dump:three><F9><Dump:back><F9><Down><F9><Dump:end>");
  // Six presses give two starts. The first takes four presses and only two follow it, so opening
  // the shell again does not take another four.
  EXPECT_EQ(menu.kst.ReadFile("SHELL.LOG"), "0\n0\n");  // twice, with no arguments
  EXPECT_EQ(BarRow(r["three"]), kTop1);
  EXPECT_EQ(BarRow(r["back"]), kTop1) << r["back"].Show();
  EXPECT_EQ(BarRow(r["end"]), kTop1 + 1);
}

TEST(Shell, AMissingMenuFileIsReported) {
  Menu menu;
  fs::remove(menu.kst.Root() / "RESOURCE" / "UTMENU.MDF");
  // The first Esc closes the message and leaves an empty menu on the screen; the second leaves the
  // menu.
  RunResult r = menu.Run("<Dump:message><Esc><Dump:menu><Esc>");
  EXPECT_NE(r["message"].Text(1, 1, 2000).find("UTMENU.MDF: the menu file is missing"),
            std::string::npos)
      << r["message"].Show();
  // The header stays whole: no bar is drawn on an empty menu.
  EXPECT_EQ(r["menu"].Text(1, 1, 2), "\xC9\xCD") << r["menu"].Show();
  EXPECT_EQ(r["menu"].Row(25).find("PROCESSING COMPANY: DEMO") != std::string::npos, true);
}

TEST(Shell, AGroupWithEveryItemHiddenShowsNoBarAndKeepsTheMenuKeys) {
  // Without the query tool both items of group 2 are hidden.
  const std::string source =
      "menu \"M\" number=1\ngroup \"ONE\"\nitem \"Empty\" command=*2\n"
      "item \"Other\" command=KUPRINT number=10\ngroup \"TWO\"\n"
      "item \"Query\" command=~UTXTR number=610 type=22\n"
      "item \"Reports\" command=~UTXTR number=611 type=24\n";
  Menu menu({}, source);
  Menu::StandIn(menu.kst.Root() / "KUPAINT.EXE");
  // Up, Home, a letter and Enter all have to cope with a group that has no items. Alt-C after them
  // shows that the menu still reads its keys.
  RunResult r = menu.Run("<Enter><Up><Home>q<Enter><Dump:empty><Alt-C>x");
  // An empty box: its bottom line right under the rule below its title.
  const int top = 16;  // (14 - 0) / 2 + 9
  const Screen& s = r["empty"];
  EXPECT_EQ(s.Text(top - 1, 24, 34), "\xDB\xCC" + std::string(31, '\xCD') + "\xB9") << s.Show();
  // The bottom line stands on row 16, where the first item would otherwise be.
  EXPECT_EQ(s.Text(top, 24, 34), "\xDB\xC8" + std::string(31, '\xCD') + "\xBC");
  // BarRow gives 0 when no row from 9 to 23 carries both marks.
  EXPECT_EQ(BarRow(s), 0);
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "KUPAINT ");
}

struct KeyCase {
  const char* name;
  const char* key;
  const char* program;
};

// The fixture class adds nothing of its own; it only brings in GetParam.
class ShellProgramKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ShellProgramKeys, StartThroughTheLauncherAndComeBack) {
  const KeyCase& c = GetParam();
  Menu menu;
  // KUPLAY, KURECORD and KUPAINT are not in the fixture's list, so each case installs its own
  // program before the run.
  Menu::StandIn(menu.kst.Root() / (std::string(c.program) + ".EXE"));
  RunResult r = menu.Run(std::string("<Down>") + c.key + "x<Dump:back>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  // KUPAINT gets no arguments, but the event still has the blank after its name.
  EXPECT_EQ(Stand(r, "run")[0],
            std::string(c.program) + " " + (std::string(c.program) == "KUPAINT" ? "" : "/T /P"));
  // The position is saved, group 1 and item 2, but 50 to 53 stay zero: the key starts the program,
  // not the Dictionary item under the bar, whose number is 7.
  EXPECT_EQ(Stand(r, "block")[0], "0B=1 0C=2 50=0 51=0 52=0 53=0 54=0");
  // The bar comes back on the second item because the position was saved before the start.
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 1) << r["back"].Show();
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellProgramKeys,
                         ::testing::Values(KeyCase{"Play", "<Alt-P>", "KUPLAY"},
                                           KeyCase{"Record", "<Alt-R>", "KURECORD"},
                                           KeyCase{"Colours", "<Alt-C>", "KUPAINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kst::test
