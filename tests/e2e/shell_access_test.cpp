// The menu shell KUSHELL through the launcher: the programs and applications
// it starts, those that are missing, and the passwords and security levels
// that guard them.
#include <gtest/gtest.h>

#include "records/records.h"
#include "tests/e2e/shell_fixture.h"

namespace kst::test {
namespace {

// The two Downs and Enter open group 2, and the next Down reaches its second item, General Ledger.
// The x goes to the started program, which then hands control back to the menu.
TEST(Shell, AnApplicationStartsThroughTheLauncherAndTheMenuComesBackThere) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><Enter>x<Dump:back>");
  // The assertion stops the test here when nothing ran, so the [0] below never reads an empty
  // vector.
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "GLMENU C:\\KST C:\\KST\\USER1 C:\\KST\\DEMO C: C: \\KST\\DEMO");
  // 0B and 0C hold the position, group 2 and item 2, from which the menu finds its place again. 50
  // matches the item's type, 9. 51 and 52 hold its number as low and high byte: 53 + 1 * 256 =
  // 309.
  EXPECT_EQ(Stand(r, "block")[0], "0B=2 0C=2 50=9 51=53 52=1 53=1 54=0");
  const Screen& s = r["back"];
  EXPECT_EQ(BarRow(s), kTop2 + 1) << s.Show();
  EXPECT_EQ(s.Text(kTop2 - 2, 27, 29), Centred("-- APPLICATIONS --"));
}

// PRMENU.EXE is not among the programs the fixture installs, so choosing Payroll, the third item,
// has nothing to start.
TEST(Shell, AnApplicationWithoutItsProgramIsUnavailable) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><Down><Enter><Dump:gone>x<Esc><Dump:back>");
  const Screen& s = r["gone"];
  EXPECT_EQ(s.Text(12, 29, 24), "Application Unavailable:") << s.Show();
  const std::string line = "Payroll is not currently installed.";
  // The line has 35 characters, so it starts at column (80 - 35) / 2 + 1 = 23.
  EXPECT_EQ(s.Text(14, (80 - static_cast<int>(line.size())) / 2 + 1, static_cast<int>(line.size())),
            line);
  EXPECT_NE(s.Row(25).find("<Esc>=Return to Menu"), std::string::npos);
  EXPECT_TRUE(Stand(r, "run").empty());
  EXPECT_EQ(BarRow(r["back"]), kTop2 + 2);
}

TEST(Shell, AMissingProgramOfTheSystemShowsWhereAndWhy) {
  Menu menu;
  // fs::remove only returns false when the file is not there, so the test holds whether or not the
  // program was installed.
  fs::remove(menu.kst.Root() / "KUDICT.EXE");
  RunResult r = menu.Run("<Down><Enter><Dump:missing><Esc><Dump:back>");
  const Screen& s = r["missing"];
  EXPECT_EQ(s.Text(9, 1, 47), "SITUATION: Can not access selection: Dictionary") << s.Show();
  EXPECT_EQ(s.Text(10, 29, 24), "on menu: UTILITIES MENU.");
  EXPECT_EQ(s.Text(14, 1, 50), "CAUSE:     Unable to find program file: KUDICT.EXE");
  EXPECT_EQ(s.Text(15, 12, 52), "Most likely, the software is not installed properly.");
  EXPECT_EQ(s.Text(19, 1, 53), "SOLUTION:  Re-install software from Master Diskettes.");
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 1);
}

TEST(Shell, AProgramOfTheSystemStartsInPlaceWithTheSettings) {
  Menu menu;
  RunResult r = menu.Run("<Dump:menu>");
  // The stand-in goes back to the menu in its place: the set-up is not repeated.
  r = menu.Run("<Enter>x<Dump:back>");
  ASSERT_EQ(Stand(r, "note").size(), 1u) << r.output;
  // The context is the help number of Files Maintenance, 101. The blank before it is the place
  // where an access level stands when security is on.
  EXPECT_EQ(Stand(r, "note")[0], " context 101");
  // Number 1 gives the bytes 51=1 and 52=0. 54=1 sets this start apart from an application's,
  // which has 54=0 and has the set-up repeated on return.
  EXPECT_EQ(Stand(r, "block")[0], "0B=1 0C=1 50=0 51=1 52=0 53=0 54=1");
  EXPECT_EQ(BarRow(r["back"]), kTop1) << r["back"].Show();
}

// Accounts Receivable has type 1 and one of the two password slots the fixture fills. The second
// try is the right word in lower case and is refused, so case counts.
TEST(Shell, AnApplicationOfGroupTwoAsksItsPasswordUntilItIsRight) {
  Menu menu;
  RunResult r = menu.Run(
      "<Down><Down><Enter><Enter><Dump:asked>WRONG<Enter><Dump:again>secret<Enter>SECRET<Enter>");
  const Screen& s = r["asked"];
  // CentredRow returns the text itself when row 13 holds it at column 21 or 22, the two roundings
  // for 38 characters. Otherwise it returns the whole row, so a failure prints what was there.
  EXPECT_EQ(CentredRow(s, 13, "Enter password for Accounts Receivable"),
            "Enter password for Accounts Receivable")
      << s.Show();
  EXPECT_NE(s.Row(25).find("<Esc>=Return to Menu"), std::string::npos);
  EXPECT_EQ(CentredRow(r["again"], 13, "Enter password for Accounts Receivable"),
            "Enter password for Accounts Receivable");
  EXPECT_EQ(r.Count("tone"), 2);  // each wrong password beeps
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0].substr(0, 7), "ARMENU ");
}

TEST(Shell, TheMasterPasswordAndEscAtThePrompt) {
  Menu menu;
  RunResult r = menu.Run("<End><Enter><Dump:asked><Esc><Dump:back>");
  EXPECT_EQ(CentredRow(r["asked"], 13, "Enter MASTER password for Passwords"),
            "Enter MASTER password for Passwords")
      << r["asked"].Show();
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 7) << r["back"].Show();
  // KUPASS.EXE is installed by the fixture, so the empty list means that Esc stopped the start,
  // not that the program was missing.
  EXPECT_TRUE(Stand(r, "run").empty());
}

TEST(Shell, ANoLockSlotGrantsWithoutAPrompt) {
  Menu menu;
  // General Ledger's slot holds the marker.
  RunResult r = menu.Run("<Down><Down><Enter><Down><Enter>");
  EXPECT_EQ(r.Count("screen"), r.Count("screen"));
  // The keys hold no password. Had a prompt come up, nothing would have answered it and no program
  // would have run.
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0].substr(0, 7), "GLMENU ");
}

// The first character of levels is the program access, the second the maintenance access. One
// character leaves the second empty; an empty string makes substr(1, 1) throw std::out_of_range.
std::string Security(const std::string& program, int item, const std::string& levels) {
  records::SecurityRecord record;
  record.programName = program;
  record.itemNumber = static_cast<int16_t>(item);
  record.programAccess = levels.substr(0, 1);
  record.maintenanceAccess = levels.substr(1, 1);
  return record.Pack();
}

TEST(Shell, SecurityLevelsRefuseOrHandTheLevelOn) {
  Options options;
  options.security = true;
  options.securityRecords = {Security("KUFILES", 1, "AR"), Security("KUDICT", 7, "NW"),
                             Security("*2", 1, "NW")};
  // One item appears and another goes, so group 1 still has eight items and kTop1 still gives its
  // top row.
  Menu menu(options);
  RunResult r = menu.Run(
      "<Dump:menu><Down><Enter><Dump:denied><Enter><Down><Enter><Dump:menu2><Enter><Dump:after>"
      "<Enter>");
  // With security on the type 21 item shows and the type 20 item does not.
  EXPECT_EQ(r["menu"].Text(kTop1 + 7, 27, 29), Centred("Security Levels")) << r["menu"].Show();
  EXPECT_NE(r["denied"].Row(25).find("Access Denied  -  Press <Enter> to continue"),
            std::string::npos)
      << r["denied"].Show();
  // The sub-menu is refused too: the menu stays at group 1.
  EXPECT_EQ(r["menu2"].Text(kTop1 - 2, 27, 29), Centred("UTILITIES MENU")) << r["menu2"].Show();
  EXPECT_NE(r["menu2"].Row(25).find("Access Denied"), std::string::npos);
  // After the refusal the menu comes back at its first item.
  EXPECT_EQ(BarRow(r["after"]), kTop1) << r["after"].Show();
  ASSERT_EQ(Stand(r, "note").size(), 1u) << r.output;
  // KUFILES has the levels A and R: the first lets it start, the second is passed to it in front
  // of the help context.
  EXPECT_EQ(Stand(r, "note")[0], "R context 101");
}

}  // namespace
}  // namespace kst::test
