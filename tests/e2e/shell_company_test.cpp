// The menu shell KUSHELL through the launcher: the company processed, its
// change and the company file's faults, and the backup and restore of its data.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/shell_fixture.h"

namespace kst::test {
namespace {

// The company file holds only DEMO, which is the current company, so there is nothing to offer.
// The bar then returns to the fourth item, row 12 + 3 = 15.
TEST(Shell, ChangeCompanyWithNoOtherCompany) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Down><Enter><Dump:none>x<Esc><Dump:back>");
  const Screen& s = r["none"];
  EXPECT_EQ(CentredRow(s, 13, "CAN NOT CHANGE COMPANIES:"), "CAN NOT CHANGE COMPANIES:")
      << s.Show();
  const std::string why = "There are no other Companies defined in the MULTI-COMPANY File.";
  EXPECT_EQ(CentredRow(s, 15, why), why);
  EXPECT_EQ(CentredRow(s, 22, "Current company: DEMO - Demonstration Inc."),
            "Current company: DEMO - Demonstration Inc.");
  EXPECT_EQ(r.Count("tone"), 1);
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 3);
}

// The menu started without the start-up program (the launcher continuing a
// session with it) goes on with the user's current company, not the default.
TEST(Shell, StartedAloneItTakesTheCurrentCompanyOfTheUser) {
  Options options;
  // DEMO is already in the list by default, so the file holds two companies and the shell has a
  // real choice to make.
  options.companies.push_back(Company("SECOND", "Second Company Ltd."));
  Menu menu(options);
  // The record starts with the code in six characters, followed by the name, with blanks up to 255
  // characters.
  menu.kst.WriteFile("USER1/UTMC", Pad(Pad("SECOND", 6) + "Second Company Ltd.", 255));
  RunResult r = menu.Run("<Dump:menu>");
  const std::string line =
      " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: SECOND - Second Company Ltd. "
      "\xC4\xC4\xC4\xC4\xC4 ";
  EXPECT_EQ(CentredRow(r["menu"], 25, line), line) << r["menu"].Show();
  // The first 26 characters are the code (6) and the name (20). They must read the same after the
  // run, or the next start would take another company.
  EXPECT_EQ(menu.kst.ReadFile("USER1/UTMC").substr(0, 26),
            Pad("SECOND", 6) + Pad("Second Company Ltd.", 20));
}

TEST(Shell, ChangeCompanyTwiceWithTwoCompanies) {
  Options options;
  options.companies.push_back(Company("SECOND", "Second Company Ltd."));
  Menu menu(options);
  // The bar stays on Change Company after a change, so a single Enter opens the list again. Enter
  // in the list takes its first entry, which here is the company that is not current: SECOND
  // first, then DEMO.
  RunResult r = menu.Run(
      "<Down><Down><Down><Enter><Dump:list><Enter><Dump:changed><Enter><Dump:list2><Enter>"
      "<Dump:again>");
  const Screen& list = r["list"];
  // 2000 characters are the whole screen of 25 rows by 80 columns, so the search does not depend
  // on where the list is drawn.
  EXPECT_NE(list.Text(1, 1, 2000).find("SELECT COMPANY TO PROCESS:"), std::string::npos)
      << list.Show();
  EXPECT_NE(list.Text(1, 1, 2000).find("SECOND - Second Company Ltd."), std::string::npos);
  const std::string line =
      " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: SECOND - Second Company Ltd. "
      "\xC4\xC4\xC4\xC4\xC4 ";
  EXPECT_EQ(CentredRow(r["changed"], 25, line), line) << r["changed"].Show();
  // The second change finds its slots free and lists the first company.
  EXPECT_NE(r["list2"].Text(1, 1, 2000).find("DEMO - Demonstration Inc."), std::string::npos)
      << r["list2"].Show();
  EXPECT_EQ(CentredRow(r["again"], 25, kCompanyLine), kCompanyLine) << r["again"].Show();
  // The second change has to reach the file as well as the screen, so it names DEMO again.
  EXPECT_EQ(menu.kst.ReadFile("USER1/UTMC").substr(0, 26),
            Pad("DEMO", 6) + Pad("Demonstration Inc.", 20));
  EXPECT_EQ(r.Count("tone"), 0);
  // What the next start of the suite takes.
  menu.Run("<Down><Down><Down><Enter><Enter>");
  // Files last from one Run to the next on the same Menu. This run therefore starts with DEMO, and
  // the first entry it can pick is SECOND.
  EXPECT_EQ(menu.kst.ReadFile("USER1/UTMC").substr(0, 26),
            Pad("SECOND", 6) + Pad("Second Company Ltd.", 20));
}

// The keys must end in a dump called title, which the test reads, and run is compared with the
// whole event. GoogleTest takes name as part of the test's name, so it must be unique and use only
// letters, digits and underscores.
struct TransferCase {
  const char* name;
  const char* keys;
  const char* run;
  const char* title;
};

class ShellBackup : public ::testing::TestWithParam<TransferCase> {};

// No key follows the dump, so the title is read while the started program still has the screen.
TEST_P(ShellBackup, CommandLineAndTitle) {
  const TransferCase& c = GetParam();
  Menu menu;
  RunResult r = menu.Run(c.keys);
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], c.run);
  // The set-up is repeated when the menu comes back.
  EXPECT_EQ(Stand(r, "block")[0].substr(Stand(r, "block")[0].size() - 4), "54=0");
  const std::string title = c.title;
  EXPECT_EQ(CentredRow(r["title"], 7, title), title) << r["title"].Show();
}

// The word before ~UTB in the menu's command picks the transfer. GL gives KUSAVE the pattern GL*.*
// and puts the item's text, Backup GL Data, into the title; LO gives KULOAD every file, *.*. Both
// titles end in a blank that belongs to the comparison.
INSTANTIATE_TEST_SUITE_P(
    Shell, ShellBackup,
    ::testing::Values(TransferCase{"Backup", "<Down><Down><Down><Down><Enter><Dump:title>",
                                   "KUSAVE C:\\KST\\DEMO\\GL*.* C: \\KST",
                                   "BACKUP Backup GL Data DATA FILES FOR Demonstration Inc. "},
                      TransferCase{"Restore", "<Down><Down><Down><Down><Down><Enter><Dump:title>",
                                   "KULOAD C:\\KST\\DEMO\\*.* C: \\KST",
                                   "RESTORE ALL DATA FILES FOR Demonstration Inc. "}),
    [](const auto& info) { return std::string(info.param.name); });

// An asterisk is a wildcard in DOS file names, and the company's code becomes part of its data
// path, as in C:\KST\DEMO. The refusal must come before the change takes effect: after Esc the
// company line still shows DEMO.
TEST(Shell, ACompanyCodeThatCannotNameADirectoryIsRefused) {
  Options options;
  options.companies.push_back(Company("A*B", "Bad Code Inc."));
  Menu menu(options);
  RunResult r = menu.Run("<Down><Down><Down><Enter><Enter><Dump:refused><Esc><Dump:back>");
  EXPECT_NE(r["refused"].Row(12).find("The company code \"A*B\" can not name a directory."),
            std::string::npos)
      << r["refused"].Show();
  EXPECT_EQ(CentredRow(r["back"], 25, kCompanyLine), kCompanyLine) << r["back"].Show();
}

TEST(Shell, MoreThanThreeHundredOtherCompaniesAreCut) {
  Options options;
  // These 301 companies are one over the limit. DEMO is in the file too, but as the current
  // company it is not one of the others.
  for (int k = 1; k <= 301; ++k) options.companies.push_back(Company("C" + std::to_string(k), "X"));
  Menu menu(options);
  RunResult r = menu.Run("<Down><Down><Down><Enter><Dump:list><Esc>");
  EXPECT_NE(r["list"].Text(1, 1, 2000).find("Only the first 300 other companies are listed."),
            std::string::npos)
      << r["list"].Show();
}

TEST(Shell, AFailedInsertOfTheDefaultCompanyLeavesTheSuite) {
  Menu menu;
  // The fault is set for UTMCFILE and is passed through the environment, so it must be in place
  // before Run starts the shell.
  menu.kst.Set("env.KST_RECMAN_FAULTS", "op=2,file=UTMCFILE.,status=4");
  menu.kst.WriteFile("USER1/A.TMP", "a");
  RunResult r = menu.Run("<Dump:error>x<Esc>");
  EXPECT_EQ(CentredRow(r["error"], 13, "Error Writing Company Key"), "Error Writing Company Key")
      << r["error"].Show();
  // The message offers Exit where others offer a return to the menu, because this failure ends the
  // session.
  EXPECT_NE(r["error"].Row(25).find("<Esc>=Exit"), std::string::npos);
  // The temporary file is there to show that leaving through this error still cleans the user's
  // directory.
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "A.TMP"));
}

}  // namespace
}  // namespace kst::test
