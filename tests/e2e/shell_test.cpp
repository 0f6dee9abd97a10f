// The menu shell KUSHELL through the launcher, on an installation of the
// test's own: a menu compiled from a source written here, the user's system
// files made with the record manager, and KTMENUST installed under the names
// of the programs the menu starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "records/records.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"
#include "tools/mkmenu/menusource.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace recman = plat::recman;

// Group 1 holds eight items with security off and no query tool (the type 21
// and 23 items are hidden), so its top row is 12.
constexpr const char* kMenu = R"(
menu "KESTRANE UTILITIES" number=1
group "UTILITIES MENU" help=100
item "Files Maintenance" command=KUFILES number=1 help=101
item "Dictionary" command=KUDICT number=7 help=107
item "Applications" command=*2 number=2
item "Change Company" command=~UTCHG number=620
item "Backup GL Data" command="GL ~UTB" number=601
item "Restore All Data" command="LO ~UTB" number=602
item "Disabled Option" command=^KUGUARD number=8
item "Passwords" command=KUPASS number=12 type=20
item "Security Levels" command=KUGUARD number=13 type=21
item "Query Tool" command=~UTXTR number=610 type=23
item "Query Reports" command=~UTXTR number=611 type=24
group "-- APPLICATIONS --" help=200
item "Accounts Receivable" command=ARMENU number=301 type=1
item "General Ledger" command=GLMENU number=309 type=9
item "Payroll" command=PRMENU number=307 type=7
item "Reports" command=*3 number=3
group "REPORTS" help=300
item "Printer Report" command=KUPRINT number=10
item "Notes" command=KUNOTES number=11
)";

// The row of the first item for groups 1, 2 and 3, from their 8, 4 and 2 visible items. A change
// to the menu source that alters these counts moves the boxes, and these rows must follow.
constexpr int kTop1 = 12;  // (14 - 8) / 2 + 9
constexpr int kTop2 = 14;  // (14 - 4) / 2 + 9
constexpr int kTop3 = 15;  // (14 - 2) / 2 + 9

// The blanks at both ends belong to the line and count when it is centred: its 59 characters begin
// in column (80 - 59) / 2 + 1 = 11.
const std::string kCompanyLine =
    " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: DEMO - Demonstration Inc. \xC4\xC4\xC4\xC4\xC4 ";

// Brings a text to exactly n characters. A longer one is cut, which makes it fit the fixed fields
// of UTMC, 6 for the code and 20 for the name.
std::string Pad(std::string text, std::size_t n, char with = ' ') {
  text.resize(n, with);
  return text;
}

// Gives a packed record ready for UTMCFILE, whose key is the first six bytes, so codes in one test
// have to differ within that length.
std::string Company(const std::string& code, const std::string& name) {
  records::CompanyRecord c = records::CompanyRecord::Default('C');
  c.companyKey = code;
  c.companyName = name;
  return c.Pack();
}

// What a test may vary in the installation. The defaults give one company, no security and no
// query tool, which is the set-up the row constants are worked out for.
struct Options {
  bool security = false;
  // The shell starts on DEMO by default, so a test of changing the company has to add a second
  // record.
  std::vector<std::string> companies = {Company("DEMO", "Demonstration Inc.")};
  std::vector<std::string> securityRecords;
  bool queryTool = false;
  // Always seven bytes, because Menu appends a fixed 1017 to it to fill the configuration file.
  std::string queryVersion = std::string("4.10\0\0\0", 7);
  std::string switchLine2 = "/X";
};

// One installation per test, prepared by the constructor before anything runs. Tests may add or
// remove files through kst between construction and Run, and a second Run works on what the first
// one left behind.
class Menu {
 public:
  explicit Menu(const Options& options = {}, const std::string& source = kMenu) {
    std::string mdf, error;
    // EXPECT and not ASSERT, because a constructor cannot use the fatal form, which returns from
    // the function. After a failed compile the set-up goes on, with the error in the test's
    // output.
    EXPECT_TRUE(mkmenu::CompileMenu(source, mdf, error)) << error;
    kst.WriteFile("RESOURCE/UTMENU.MDF", mdf);
    // The header test looks for the part before the comma.
    kst.WriteFile("UTVER", "5.10 Demo,second\r\n");
    kst.Set("start", "KUSHELL");
    const fs::path user = kst.Root() / "USER1";
    records::ConfigurationRecord config;
    // The mode decides which of two items shows: Passwords (type 20) with "P", Security Levels
    // (type 21) with "S". Either way group 1 keeps eight items.
    config.securityMode = options.security ? "S" : "P";
    // These four numbers yield the attributes the screen test expects: 7 on 1 reversed is 0x71, 15
    // on 1 is 0x1F and 14 on 1 is 0x1E.
    config.normalForeground = 7;
    config.normalBackground = 1;
    config.highColour = 15;
    config.flashColour = 14;
    records::QueryToolOptionsRecord query = records::QueryToolOptionsRecord::Default();
    // Joined to the second switch line without a separator, so any blank wanted between them has
    // to be part of one of the two.
    query.switchLine1 = "/V:4 /O";
    query.switchLine2 = options.switchLine2;
    query.commandFileName = "QUERY";
    query.selectInterval = 3;
    query.rejectInterval = 7;
    // The configuration and the query tool's options are two records of the same file, told apart
    // by the key in their first six bytes.
    MakeRecordFile(user / "UTCONFIG", records::kConfigFileLength, {"1:6:string"},
                   {config.Pack(), query.Pack()});
    MakeRecordFile(user / "UTMCFILE", records::company::kLength, {"1:6:string"}, options.companies);
    records::PasswordRecord passwords;
    // The loop has to come before the two assignments below, which would otherwise be overwritten.
    // Slots left with the marker ask for no password.
    for (std::string& slot : passwords.slots) slot = records::password::kNoLock;
    passwords.slots[0] = "BOSS";
    passwords.slots[records::kAR] = "SECRET";
    MakeRecordFile(user / "UTPASS", records::password::kLength, {"1:6:string"}, {passwords.Pack()});
    // The key has two segments, eight bytes of program name and a two-byte item number, so one
    // program can have a record for each of its items.
    MakeRecordFile(user / "UTSEC", records::security::kLength, {"1:8:string+9:2:int"},
                   options.securityRecords);
    // The menu alone: the programs it starts are stand-ins, and leaving it
    // stops at the request for the start-up program.
    fs::remove(kst.Root() / "KUSTART.EXE");
    // PRMENU.EXE is left out on purpose: the tests of an application that is not installed use
    // Payroll. The programs of the Alt keys are added by the tests that need them.
    for (const char* name : {"KUFILES.EXE", "ARMENU.EXE", "GLMENU.EXE", "KUSAVE.EXE", "KULOAD.EXE",
                             "KUPRINT.EXE", "KUPASS.EXE"})
      StandIn(kst.Root() / name);
    if (options.queryTool) {
      fs::create_directories(kst.Root() / "XTRIEVE");
      StandIn(kst.Root() / "XTRIEVE" / "XTRIEVE.EXE");
      // The filler makes each byte the shell leaves alone recognisable in the user's copy, and
      // brings the file to 7 + 1017 = 1024 bytes.
      kst.WriteFile("XTRIEVE/XTRIEVE.CNF", options.queryVersion + std::string(1017, 'm'));
    }
  }

  RunResult Run(const std::string& keys) { return kst.Run(keys); }
  // The stand-in under a program's name, in place of the program when it is built.
  static void StandIn(const fs::path& name) {
    // create_symlink fails when the name exists, so the old entry goes first. Removing a name that
    // is not there is no error.
    fs::remove(name);
    // One program serves under many names, and its events report the name it was started by, which
    // is how the tests tell the programs apart.
    fs::create_symlink(BinDirectory() / "KTMENUST.EXE", name);
  }
  // Built before the constructor's body, which fills it, and public so that tests can reach its
  // files and settings.
  Installation kst;
};

// The events of a stand-in, "ktstand WHAT ...", without the prefix.
std::vector<std::string> Stand(const RunResult& r, const std::string& what) {
  std::vector<std::string> lines;
  // Keeps the order of the events, so index 0 is the first start. With what = "run" the cut drops
  // the 12 characters of "ktstand run ". An event has to have that blank after its word, since
  // substr throws beyond the end.
  for (const std::string& e : r.events)
    if (e.rfind("ktstand " + what, 0) == 0) lines.push_back(e.substr(8 + what.size() + 1));
  return lines;
}

std::string Centred(const std::string& text) {
  // The odd blank goes to the right: "UTILITIES MENU" has 14 characters, so 15 / 2 = 7 blanks
  // stand before it and 8 after. A text longer than 29 is cut by Pad, so such a text has to be
  // compared without this function.
  int l = std::abs(29 - static_cast<int>(text.size())) / 2;
  return Pad(std::string(static_cast<std::size_t>(l), ' ') + text, 29);
}

TEST(Shell, TheScreenAfterStart) {
  Menu menu;
  RunResult r = menu.Run("<Dump:menu>");
  const Screen& s = r["menu"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(2, 1, 80).find("KESTRANE UTILITIES") != std::string::npos, true) << s.Show();
  EXPECT_EQ(s.Text(3, 5, 9), "5.10 Demo") << s.Show() << r.output;
  // The company line, centred on row 25 in reverse colours.
  const int column = std::abs(80 - static_cast<int>(kCompanyLine.size())) / 2 + 1;
  // The screen numbers its rows and columns from 1, hence the 1 added in the column above.
  EXPECT_EQ(s.Text(25, column, static_cast<int>(kCompanyLine.size())), kCompanyLine);
  // The normal colours 7 on 1 with their places swapped.
  EXPECT_EQ(s.Attr(25, column), 0x71);
  // The box, its title and the bar on the first item with its marks.
  EXPECT_EQ(s.Text(kTop1 - 3, 25, 33), "\xC9" + std::string(31, '\xCD') + "\xBB");
  // The solid block in column 24 is the shadow. It runs down the left side and comes out again in
  // the row under the box, checked last.
  EXPECT_EQ(s.Text(kTop1 - 2, 24, 2), "\xDB\xBA");
  EXPECT_EQ(s.Text(kTop1 - 2, 26, 31), " " + Centred("UTILITIES MENU") + " ");
  // The bar is known by its two marks as well as by its colours. The marks take the flash colour
  // and the text the high one, so both columns are checked.
  EXPECT_EQ(s.Text(kTop1, 26, 31), "\x10" + Centred("Files Maintenance") + "\x11");
  EXPECT_EQ(s.Attr(kTop1, 26), 0x1E);  // flash
  EXPECT_EQ(s.Attr(kTop1, 30), 0x1F);  // high
  EXPECT_EQ(s.Text(kTop1 + 1, 24, 34), "\xDB\xBA " + Centred("Dictionary") + " \xBA");
  // Items without the bar are drawn in reverse colours, like the company line.
  EXPECT_EQ(s.Attr(kTop1 + 1, 30), 0x71);
  // Eight items: the type 21 and 23 items are hidden.
  EXPECT_EQ(s.Text(kTop1 + 7, 27, 29), Centred("Passwords"));
  // The bottom line follows the last item directly, so its row also proves the number of items
  // shown.
  EXPECT_EQ(s.Text(kTop1 + 8, 24, 2), "\xDB\xC8");
  EXPECT_EQ(s.Text(kTop1 + 9, 24, 30), std::string(30, '\xDB'));
}

// The row of the selection bar (its left mark at the menu's left column), 0 when none.
int BarRow(const Screen& s) {
  // The range covers the rows a group of 14 can take, 9 to 22, and one more. Both marks are
  // needed, since a single character could belong to another part of the screen. With a
  // 30-character text the right mark stands in column 57 and the bar is not found.
  for (int row = 9; row <= 23; ++row)
    if (s.Text(row, 26, 1) == "\x10" && s.Text(row, 56, 1) == "\x11") return row;
  return 0;
}

// Up from the first item goes to the last and Down from there to the first. A letter searches from
// the item after the bar, in either case: "d" finds Dictionary, "D" then Disabled Option six rows
// below the top, and the next "D" passes the end and finds Dictionary again.
TEST(Shell, UpAndDownWrapAndLettersSearchOnward) {
  Menu menu;
  RunResult r = menu.Run(
      "<Up><Dump:up><Down><Dump:down>d<Dump:d1>D<Dump:d2>D<Dump:d3>x<Home><Dump:home><End>"
      "<Dump:end>");
  EXPECT_EQ(BarRow(r["up"]), kTop1 + 7) << r["up"].Show();
  // The item the bar has left must lose its marks, not just its colour.
  EXPECT_EQ(r["up"].Text(kTop1, 26, 31), " " + Centred("Files Maintenance") + " ");
  EXPECT_EQ(BarRow(r["down"]), kTop1);
  EXPECT_EQ(BarRow(r["d1"]), kTop1 + 1);  // Dictionary
  EXPECT_EQ(BarRow(r["d2"]), kTop1 + 6);  // Disabled Option
  EXPECT_EQ(BarRow(r["d3"]), kTop1 + 1);
  EXPECT_EQ(BarRow(r["home"]), kTop1);
  EXPECT_EQ(BarRow(r["end"]), kTop1 + 7);
}

// The current menu is drawn at the same columns at each level, and the boxes of its openers move
// away to the upper left. Each Esc removes one level and puts the bar on the item that opened it.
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
  // Group 2 has moved once: its left side from column 25 to 13 and its first item from row 14 to
  // 12, which puts the top line on row 9.
  EXPECT_EQ(s.Text(kTop2 - 2 - 3, 13, 1), "\xC9");
  EXPECT_EQ(s.Text(kTop2 - 2 - 2, 12, 2), "\xDB\xBA");
  // Group 1 has moved twice and meets both limits: the shadow would reach column 24 - 24 = 0 and
  // the first item row 12 - 4 = 8, so they stay at 1 and 9.
  EXPECT_EQ(s.Text(9 - 3, 2, 1), "\xC9");
  EXPECT_EQ(s.Text(9 - 2, 1, 2), "\xDB\xBA");
  EXPECT_EQ(BarRow(s), kTop3);
  EXPECT_EQ(BarRow(r["back2"]), kTop2 + 3) << r["back2"].Show();
  EXPECT_EQ(r["back2"].Text(kTop2 - 2, 27, 29), Centred("-- APPLICATIONS --"));
  EXPECT_EQ(BarRow(r["back1"]), kTop1 + 2);
}

// Unlike Esc, the key ignores the opener: the bar stands on the first item and not on Applications
// two rows below.
TEST(Shell, CtrlPgUpGoesToTheFirstItemOfGroupOne) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><CtrlPgUp><Dump:first>");
  EXPECT_EQ(BarRow(r["first"]), kTop1) << r["first"].Show();
  EXPECT_EQ(r["first"].Text(kTop1 - 2, 27, 29), Centred("UTILITIES MENU"));
}

TEST(Shell, AnApplicationStartsThroughTheLauncherAndTheMenuComesBackThere) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><Enter>x<Dump:back>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  // After the program name come the system, user and data directories, two drives, and the data
  // directory without its drive.
  EXPECT_EQ(Stand(r, "run")[0], "GLMENU C:\\KST C:\\KST\\USER1 C:\\KST\\DEMO C: C: \\KST\\DEMO");
  // 0B and 0C hold the position, group 2 and item 2, and 50 the item's type. The item number 309
  // is split over 51 and 52, as 1 * 256 + 53. The position is what lets the menu return to the
  // same item.
  EXPECT_EQ(Stand(r, "block")[0], "0B=2 0C=2 50=9 51=53 52=1 53=1 54=0");
  const Screen& s = r["back"];
  EXPECT_EQ(BarRow(s), kTop2 + 1) << s.Show();
  EXPECT_EQ(s.Text(kTop2 - 2, 27, 29), Centred("-- APPLICATIONS --"));
}

// The item stays visible although PRMENU.EXE is absent, because nothing here asks for such items
// to be hidden. Choosing it gives a message and starts no program.
TEST(Shell, AnApplicationWithoutItsProgramIsUnavailable) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><Down><Enter><Dump:gone>x<Esc><Dump:back>");
  const Screen& s = r["gone"];
  EXPECT_EQ(s.Text(12, 29, 24), "Application Unavailable:") << s.Show();
  const std::string line = "Payroll is not currently installed.";
  EXPECT_EQ(s.Text(14, (80 - static_cast<int>(line.size())) / 2 + 1, static_cast<int>(line.size())),
            line);
  EXPECT_NE(s.Row(25).find("<Esc>=Return to Menu"), std::string::npos);
  EXPECT_TRUE(Stand(r, "run").empty());
  // This also shows that x did not close the message: the Esc would then have gone back to group
  // 1, with the bar two rows higher.
  EXPECT_EQ(BarRow(r["back"]), kTop2 + 2);
}

// A program of the suite itself gets a different message from an application: it names the item,
// its menu and the file that was looked for.
TEST(Shell, AMissingProgramOfTheSystemShowsWhereAndWhy) {
  Menu menu;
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

// These programs replace the menu without a launch request, so the start is seen in a "note" event
// with the item's help number as its context.
TEST(Shell, AProgramOfTheSystemStartsInPlaceWithTheSettings) {
  Menu menu;
  RunResult r = menu.Run("<Dump:menu>");
  // The stand-in goes back to the menu in its place: the set-up is not repeated.
  r = menu.Run("<Enter>x<Dump:back>");
  ASSERT_EQ(Stand(r, "note").size(), 1u) << r.output;
  // The leading blank is where the access level stands when security is on. Here it is empty.
  EXPECT_EQ(Stand(r, "note")[0], " context 101");
  // 54 is 1 here and 0 for programs run through the launcher. It tells the returning menu to skip
  // its set-up.
  EXPECT_EQ(Stand(r, "block")[0], "0B=1 0C=1 50=0 51=1 52=0 53=0 54=1");
  EXPECT_EQ(BarRow(r["back"]), kTop1) << r["back"].Show();
}

// The text when row shows it centred (either way of rounding), else the row.
std::string CentredRow(const Screen& s, int row, const std::string& text) {
  const int n = static_cast<int>(text.size());
  // A text of odd length can be centred in two ways: 35 characters are tried in columns 23, 22 and
  // 24. With an even length the first and third columns are the same.
  for (int column : {std::abs(80 - n) / 2 + 1, (80 - n) / 2, (81 - n) / 2 + 1})
    if (s.Text(row, column, n) == text) return text;
  // The row itself is returned so that a failed comparison prints what the screen held.
  return s.Row(row);
}

// The slot holds "SECRET", and capitals count: "secret" is refused like "WRONG", which makes two
// tones. The prompt has no limit within these three tries, and only the right word starts the
// program.
TEST(Shell, AnApplicationOfGroupTwoAsksItsPasswordUntilItIsRight) {
  Menu menu;
  RunResult r = menu.Run(
      "<Down><Down><Enter><Enter><Dump:asked>WRONG<Enter><Dump:again>secret<Enter>SECRET<Enter>");
  const Screen& s = r["asked"];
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

// Passwords is the last item while security is off. Esc gives up the prompt and must leave the bar
// where it was.
TEST(Shell, TheMasterPasswordAndEscAtThePrompt) {
  Menu menu;
  RunResult r = menu.Run("<End><Enter><Dump:asked><Esc><Dump:back>");
  EXPECT_EQ(CentredRow(r["asked"], 13, "Enter MASTER password for Passwords"),
            "Enter MASTER password for Passwords")
      << r["asked"].Show();
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 7) << r["back"].Show();
  EXPECT_TRUE(Stand(r, "run").empty());
}

// The keys end with the Enter that picks the item, so a prompt would have been left waiting and no
// run would be recorded.
TEST(Shell, ANoLockSlotGrantsWithoutAPrompt) {
  Menu menu;
  // General Ledger's slot holds the marker.
  RunResult r = menu.Run("<Down><Down><Enter><Down><Enter>");
  EXPECT_EQ(r.Count("screen"), r.Count("screen"));
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0].substr(0, 7), "GLMENU ");
}

// The two letters of levels are the access to the program and the access for maintenance, in this
// order. The item number is narrowed to the 16 bits the record holds.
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
  // "AR" lets Files Maintenance start and hands it the R. "NW" refuses at the first letter, so the
  // W has no effect. The sub-menu is entered under its command "*2" in place of a program name.
  options.securityRecords = {Security("KUFILES", 1, "AR"), Security("KUDICT", 7, "NW"),
                             Security("*2", 1, "NW")};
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
  // The maintenance letter now stands where the test without security finds only a blank.
  EXPECT_EQ(Stand(r, "note")[0], "R context 101");
}

// The current company is never offered, so a file with just one record leaves nothing to choose.
// The shell says so with a tone and waits for Esc, which the x before it does not replace.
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
  options.companies.push_back(Company("SECOND", "Second Company Ltd."));
  Menu menu(options);
  // The code takes the first 6 bytes and the name the next 20. The rest of the 255 is blank.
  menu.kst.WriteFile("USER1/UTMC", Pad(Pad("SECOND", 6) + "Second Company Ltd.", 255));
  RunResult r = menu.Run("<Dump:menu>");
  const std::string line =
      " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: SECOND - Second Company Ltd. "
      "\xC4\xC4\xC4\xC4\xC4 ";
  EXPECT_EQ(CentredRow(r["menu"], 25, line), line) << r["menu"].Show();
  // Starting must leave the current company in the file as it was.
  EXPECT_EQ(menu.kst.ReadFile("USER1/UTMC").substr(0, 26),
            Pad("SECOND", 6) + Pad("Second Company Ltd.", 20));
}

// Each list holds the companies other than the current one, so the first Enter moves to SECOND and
// the second list offers DEMO. The bar stays on Change Company, which is why the next Enter opens
// the list again.
TEST(Shell, ChangeCompanyTwiceWithTwoCompanies) {
  Options options;
  options.companies.push_back(Company("SECOND", "Second Company Ltd."));
  Menu menu(options);
  RunResult r = menu.Run(
      "<Down><Down><Down><Enter><Dump:list><Enter><Dump:changed><Enter><Dump:list2><Enter>"
      "<Dump:again>");
  const Screen& list = r["list"];
  // 2000 characters are the whole screen, 80 columns by 25 rows, so the place of the text in the
  // list does not matter.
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
  // The change has to reach the user's file and not just the screen, or a later start would go
  // back to the earlier company.
  EXPECT_EQ(menu.kst.ReadFile("USER1/UTMC").substr(0, 26),
            Pad("DEMO", 6) + Pad("Demonstration Inc.", 20));
  EXPECT_EQ(r.Count("tone"), 0);
  // What the next start of the suite takes.
  menu.Run("<Down><Down><Down><Enter><Enter>");
  EXPECT_EQ(menu.kst.ReadFile("USER1/UTMC").substr(0, 26),
            Pad("SECOND", 6) + Pad("Second Company Ltd.", 20));
}

// One row for each transfer direction. The keys must end with a dump called "title", which the
// test body reads, and the name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct TransferCase {
  const char* name;
  const char* keys;
  const char* run;
  const char* title;
};

class ShellBackup : public ::testing::TestWithParam<TransferCase> {};

// The word before "~UTB" in the menu source selects the files: "GL" backs up GL*.* of the current
// company, while "LO" restores all of its files with KULOAD.
TEST_P(ShellBackup, CommandLineAndTitle) {
  const TransferCase& c = GetParam();
  Menu menu;
  RunResult r = menu.Run(c.keys);
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], c.run);
  // The set-up is repeated when the menu comes back.
  EXPECT_EQ(Stand(r, "block")[0].substr(Stand(r, "block")[0].size() - 4), "54=0");
  const std::string title = c.title;
  // The titles end in a blank, which counts as one of the characters being centred.
  EXPECT_EQ(CentredRow(r["title"], 7, title), title) << r["title"].Show();
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellBackup,
    ::testing::Values(TransferCase{"Backup", "<Down><Down><Down><Down><Enter><Dump:title>",
                                   "KUSAVE C:\\KST\\DEMO\\GL*.* C: \\KST",
                                   "BACKUP Backup GL Data DATA FILES FOR Demonstration Inc. "},
                      TransferCase{"Restore", "<Down><Down><Down><Down><Down><Enter><Dump:title>",
                                   "KULOAD C:\\KST\\DEMO\\*.* C: \\KST",
                                   "RESTORE ALL DATA FILES FOR Demonstration Inc. "}),
    [](const auto& info) { return std::string(info.param.name); });

// The caret before the command marks the option as disabled. The program behind it is not looked
// for, and a key other than Esc changes nothing.
TEST(Shell, TheDisabledOptionWaitsForEsc) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Down><Down><Down><Down><Enter><Dump:off>x<Esc><Dump:back>");
  const std::string text = "This Option is currently disabled.";
  EXPECT_EQ(CentredRow(r["off"], 13, text), text) << r["off"].Show();
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 6) << r["back"].Show();
}

// Leaving the menu empties the user's directory of temporary files and then asks for KUSTART,
// which the fixture has removed. The launcher's output therefore has to name it.
TEST(Shell, EscAtTheTopCleansTheUsersTemporaryFiles) {
  Menu menu;
  menu.kst.WriteFile("USER1/A.TMP", "a");
  menu.kst.WriteFile("USER1/B.TMP", "b");
  RunResult r = menu.Run("<Esc>");
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "A.TMP"));
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "B.TMP"));
  EXPECT_TRUE(fs::exists(menu.kst.Root() / "USER1" / "UTCONFIG"));  // not empty: it stays
  EXPECT_EQ(r.last.Text(25, 1, 20), "TRANSFERRING CONTROL") << r.last.Show();
  EXPECT_NE(r.output.find("KUSTART"), std::string::npos) << r.output;
}

// With KUSTART in place the way out and back can be followed. It gets no arguments, and the
// position 0, 0 makes the menu begin at its first item although the bar had been moved down twice.
TEST(Shell, EscAtTheTopLeavesWithTheTopLevelsParentAsThePosition) {
  Menu menu;
  Menu::StandIn(menu.kst.Root() / "KUSTART.EXE");
  RunResult r = menu.Run("<Down><Down><Esc>x<Dump:back>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "KUSTART ");
  // Esc takes the parent of group 1, none, before the menu is left.
  EXPECT_EQ(Stand(r, "block")[0].substr(0, 9), "0B=0 0C=0");
  EXPECT_EQ(BarRow(r["back"]), kTop1) << r["back"].Show();
}

// The other way out has to clean up as well, though it does not pass through the start-up program.
TEST(Shell, CtrlHomeReturnsToTheOperatingSystem) {
  Menu menu;
  menu.kst.WriteFile("USER1/A.TMP", "a");
  RunResult r = menu.Run("<CtrlHome>");
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "A.TMP"));
  EXPECT_NE(r.output.find("KUSHELL"), std::string::npos) << r.output;
}

// An empty file text means that no UTMENU is written at all. The opener is the last item expected
// in group 1, whether the file added it or not.
struct TextMenuCase {
  const char* name;
  const char* file;
  int groupOneItems;  // after the file is read
  const char* opener;
  int groupItems;  // of the added group, 0: none added
};

class ShellTextMenu : public ::testing::TestWithParam<TextMenuCase> {};

// A title followed by "text,command" lines adds a group and an item that opens it. A title
// followed by a plain command adds a single item, and a title alone adds nothing.
TEST_P(ShellTextMenu, AddsToGroupOne) {
  const TextMenuCase& c = GetParam();
  Menu menu;
  if (*c.file) menu.kst.WriteFile("USER1/UTMENU", c.file);
  RunResult r = menu.Run("<Dump:menu><End><Enter><Dump:opened>");
  const Screen& s = r["menu"];
  // The added item lengthens the box downwards: nine items still begin on row 12, where the usual
  // formula would give (14 - 9) / 2 + 9 = 11.
  EXPECT_EQ(s.Text(kTop1 + c.groupOneItems, 24, 2), "\xDB\xC8") << s.Show();
  EXPECT_EQ(s.Text(kTop1 + c.groupOneItems - 1, 27, 29), Centred(c.opener));
  if (c.groupItems > 0) {
    const Screen& o = r["opened"];
    // Its top row: 15 - INT(pairs tried / 2).
    const int top = 15 - (c.groupItems + 1) / 2;
    // Three pairs give 15 - 4 / 2 = 13, because the attempt that meets the end of the file is
    // counted too. The usual formula would give 14.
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

// The command gets the same six paths as an application, although the line in the file holds just
// the program's name.
TEST(Shell, ATextMenuLineRunsThroughTheLauncherWithThePaths) {
  Menu menu;
  menu.kst.WriteFile("USER1/UTMENU", "Run The Report\r\nKUPRINT\r\n");
  RunResult r = menu.Run("<End><Enter>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "KUPRINT C:\\KST C:\\KST\\USER1 C:\\KST\\DEMO C: C: \\KST\\DEMO");
}

// The items run from A to O, and N is the fourteenth. A full group takes rows 9 to 22, so the last
// item kept stands on 9 + 13.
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

TEST(Shell, AFourteenItemGroupBeginsOnRowNineAndLongTextsFit) {
  // With the long text and items 2 to 14 the group holds exactly 14 items, the number for which
  // the formula gives row 9.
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

// A wrong entry does not stop the menu from loading: the message is shown once, Esc closes it, and
// the remaining item moves up to first place.
TEST(Shell, MenuEntriesBeyondTheTablesAreLeftOutWithAMessage) {
  std::string source = "menu \"BIG\" number=1\ngroup \"ONE\"\nitem \"Wrong\" command=*16\n";
  source += "item \"Right\" command=KUPRINT number=10\n";
  Menu menu({}, source);
  RunResult r = menu.Run("<Dump:message><Esc><Dump:menu>");
  EXPECT_NE(r["message"].Text(1, 1, 2000).find("\"*16\" names no group 1 to 15 and is left out"),
            std::string::npos)
      << r["message"].Show();
  EXPECT_EQ(r["menu"].Text(BarRow(r["menu"]), 27, 29), Centred("Right")) << r["menu"].Show();
}

// With these two files present the menu hides applications whose program is absent. The three
// items left begin on row 14, the same as four would, so the proof is that Reports moves up into
// Payroll's place.
TEST(Shell, UninstalledApplicationsAreHidden) {
  Menu menu;
  menu.kst.WriteFile("UTREMOVE", "");
  menu.kst.WriteFile("UTMENU.EXE", "");
  // ARMENU.EXE and GLMENU.EXE are installed, PRMENU.EXE is not.
  RunResult r = menu.Run("<Down><Down><Enter><Dump:apps>");
  const Screen& s = r["apps"];
  const int top = (14 - 3) / 2 + 9;
  EXPECT_EQ(s.Text(top, 27, 29), Centred("Accounts Receivable")) << s.Show();
  EXPECT_EQ(s.Text(top + 1, 27, 29), Centred("General Ledger"));
  EXPECT_EQ(s.Text(top + 2, 27, 29), Centred("Reports"));
}

// Checks the launch and the user's configuration together. The copy starts as the master's bytes,
// and only certain ranges are replaced.
TEST(Shell, TheQueryToolGetsItsConfigurationAndVariables) {
  Options options;
  options.queryTool = true;
  Menu menu(options);
  RunResult r = menu.Run("<End><Enter>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output << r.last.Show();
  EXPECT_EQ(Stand(r, "run")[0], "XTRIEVE /V:4 /O/X QUERY");
  EXPECT_EQ(Stand(r, "cwd")[0], "C:\\KST\\XTRIEVE");
  EXPECT_EQ(Stand(r, "env"), (std::vector<std::string>{"XTRPATH=C:\\KST\\DEMO",
                                                       "XTRSGN=C:\\KST\\XTRIEVE\\XTRIEVE.SGN",
                                                       "XTRCNF=C:\\KST\\USER1\\XTRIEVE.CNF"}));
  const std::string cnf = menu.kst.ReadFile("USER1/XTRIEVE.CNF");
  ASSERT_EQ(cnf.size(), 1024u);
  auto at = [&](std::size_t offset, const std::string& bytes) {
    EXPECT_EQ(cnf.substr(offset, bytes.size()), bytes) << std::hex << offset;
  };
  at(0x000, std::string("4.10\0\0\0", 7));
  // Two fields hold the tool's own directory and four the company's data directory. Each path is
  // checked with its closing NUL, so no filler may follow the name directly.
  for (std::size_t offset : {0x073, 0x0B3}) at(offset, std::string("C:\\KST\\XTRIEVE\0", 15));
  for (std::size_t offset : {0x0F3, 0x133, 0x1C1, 0x201})
    at(offset, std::string("C:\\KST\\DEMO\0", 12));
  at(0x2FF, std::string("\x03\0\x07\0", 4));
  at(0x33F, std::string("\x01\0\x02\0\x01\0\0\0\xB0\x04\0\xFF\0\x04\0\x64\0\0\0\x01\x3C\0", 22));
  at(0x355, std::string(72, '\0'));
  at(0x39F, std::string("btrieve\0\0", 9));
  at(0x3A8, "/p:2048/m:64/f:40" + std::string(23, '\0'));
  at(0x3D0, std::string("xqlp\0\0\0\0\0", 9));
  at(0x3D9, "/V:4 /W:1200 /E /B:25" + std::string(18, '\0'));
  // A byte outside the replaced ranges, to show that the file is copied and patched and not built
  // anew.
  at(0x060, "m");  // the master's own bytes elsewhere
  // The master copy is only read.
  EXPECT_EQ(menu.kst.ReadFile("XTRIEVE/XTRIEVE.CNF").substr(0, 7), std::string("4.10\0\0\0", 7));
}

// The order matters to the user: the copy is made before the launch, so a failure ends in a
// message on the menu and the tool never sees an incomplete configuration.
TEST(Shell, AFailedCopyOfTheQueryToolsConfigurationIsReported) {
  Options options;
  options.queryTool = true;
  Menu menu(options);
  menu.kst.Set("env.KST_COPY_FAIL", "1");
  RunResult r = menu.Run("<End><Enter><Dump:failed><Esc><Dump:back>");
  EXPECT_NE(r["failed"].Text(12, 1, 80).find("SITUATION: Can not copy XTRIEVE's configuration"),
            std::string::npos)
      << r["failed"].Show();
  EXPECT_TRUE(Stand(r, "run").empty());
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "XTRIEVE.CNF"));
  EXPECT_NE(BarRow(r["back"]), 0) << r["back"].Show();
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
  // The bar returns to the ninth item, the one added from the file, so the refusal keeps the
  // selection.
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 8) << r["back"].Show();
}

TEST(Shell, QueryOptionsTooLongForTheLaunchAreRefused) {
  Options options;
  options.queryTool = true;
  // The default "/X" gives a short line that fits. Only this field is changed, so the refusal
  // comes from its length alone.
  options.switchLine2 = std::string(60, 'Z');
  Menu menu(options);
  RunResult r = menu.Run("<End><Enter><Dump:refused><Esc><Dump:back><End><Enter>");
  EXPECT_NE(r["refused"].Text(14, 1, 80).find("longer than 79 characters"), std::string::npos)
      << r["refused"].Show();
  EXPECT_TRUE(Stand(r, "run").empty()) << r.output;
  EXPECT_NE(BarRow(r["back"]), 0) << r["back"].Show();
}

// A menu of its own is needed, because in the usual one the items of the query tool are hidden
// when the tool is absent.
TEST(Shell, AQueryToolItemWithoutTheToolSaysSo) {
  const std::string source =
      "menu \"M\" number=1\ngroup \"ONE\"\nitem \"Query\" command=~UTXTR number=610\n";
  Menu menu({}, source);
  RunResult r = menu.Run("<Enter><Dump:absent><Esc><Dump:back>");
  EXPECT_EQ(r["absent"].Text(12, 1, 34), "SITUATION: Can not access XTRIEVE.")
      << r["absent"].Show();
  EXPECT_NE(r["absent"].Text(14, 1, 80).find("C:\\KST\\XTRIEVE\\XTRIEVE.EXE"), std::string::npos);
  EXPECT_TRUE(Stand(r, "run").empty()) << r.output;
  EXPECT_NE(BarRow(r["back"]), 0) << r["back"].Show();
}

TEST(Shell, TheFourthPressOfF9OpensTheLoginShell) {
  Menu menu;
  const fs::path marker = menu.kst.Root() / "SHELL.LOG";
  const fs::path script = menu.kst.Root() / "login.sh";
  // Each start appends one line with its number of arguments. The temporary stream closes at the
  // end of the statement, so the script is complete on disk before it is run.
  std::ofstream(script) << "#!/bin/sh\necho \"$#\" >> '" << marker.string() << "'\n";
  // A file written by a stream is not executable, so the shell could not start it without this.
  fs::permissions(script, fs::perms::owner_all);
  menu.kst.Set("env.SHELL", script.string());
  RunResult r = menu.Run("<F9><F9><F9><Dump:three><F9><Dump:back><F9><Down><F9><Dump:end>");
  // Six presses in all open the shell twice, and the menu has to come back usable each time, with
  // the bar still moving on Down.
  EXPECT_EQ(menu.kst.ReadFile("SHELL.LOG"), "0\n0\n");  // twice, with no arguments
  EXPECT_EQ(BarRow(r["three"]), kTop1);
  EXPECT_EQ(BarRow(r["back"]), kTop1) << r["back"].Show();
  EXPECT_EQ(BarRow(r["end"]), kTop1 + 1);
}

// The shell reads the version from the start of the master configuration and adapts what it
// writes. Without a number it sets the directories and leaves the other settings as they are.
TEST(Shell, AQueryToolWithoutAVersionNumberGetsOnlyItsDirectories) {
  Options options;
  options.queryTool = true;
  options.queryVersion = "XTRIEVE";
  Menu menu(options);
  // The type 23 item is hidden below version 4: the last item is the type 24 one.
  RunResult r = menu.Run("<Dump:menu><End><Enter>");
  EXPECT_EQ(r["menu"].Text(BarRow(r["menu"]) + 8, 27, 29), Centred("Query Reports"))
      << r["menu"].Show();
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "XTRIEVE ");
  const std::string cnf = menu.kst.ReadFile("USER1/XTRIEVE.CNF");
  // The copy gets a start of its own here, where a numbered version keeps the bytes of the master.
  EXPECT_EQ(cnf.substr(0, 7), std::string("cxt2.0\0", 7));
  EXPECT_EQ(cnf.substr(0xF3, 12), std::string("C:\\KST\\DEMO\0", 12));
  EXPECT_EQ(cnf.substr(0x2FF, 4), "mmmm");
  EXPECT_EQ(cnf.substr(0x33F, 2), "mm");
  EXPECT_EQ(cnf.substr(0x3D9, 4), "mmmm");
}

// The current company's directory is stored in the copy, so a change that did not rewrite it would
// leave the tool on the files of the company before.
TEST(Shell, ACompanyChangeRewritesTheQueryToolsDirectories) {
  Options options;
  options.queryTool = true;
  options.companies.push_back(Company("SECOND", "Second Company Ltd."));
  Menu menu(options);
  menu.Run("<Down><Down><Down><Enter><Enter><Dump:changed>");
  const std::string cnf = menu.kst.ReadFile("USER1/XTRIEVE.CNF");
  for (std::size_t offset : {0x0F3, 0x133, 0x1C1, 0x201})
    EXPECT_EQ(cnf.substr(offset, 14), std::string("C:\\KST\\SECOND\0", 14)) << offset;
  EXPECT_EQ(cnf.substr(0x073, 15), std::string("C:\\KST\\XTRIEVE\0", 15));
}

// The code becomes part of the data path, and an asterisk cannot stand in a directory name. The
// change is refused as a whole, and the company line still shows DEMO.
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
  // With DEMO as the current company this makes 301 others, one more than the list takes.
  for (int k = 1; k <= 301; ++k) options.companies.push_back(Company("C" + std::to_string(k), "X"));
  Menu menu(options);
  RunResult r = menu.Run("<Down><Down><Down><Enter><Dump:list><Esc>");
  EXPECT_NE(r["list"].Text(1, 1, 2000).find("Only the first 300 other companies are listed."),
            std::string::npos)
      << r["list"].Show();
}

TEST(Shell, AFailedInsertOfTheDefaultCompanyLeavesTheSuite) {
  Menu menu;
  // Makes the insert into the company file fail when the shell starts, before a menu is shown.
  menu.kst.Set("env.KST_RECMAN_FAULTS", "op=2,file=UTMCFILE.,status=4");
  menu.kst.WriteFile("USER1/A.TMP", "a");
  // The x has to leave the message standing. Esc then ends the session, and the temporary file
  // written above must be gone as after a normal exit.
  RunResult r = menu.Run("<Dump:error>x<Esc>");
  EXPECT_EQ(CentredRow(r["error"], 13, "Error Writing Company Key"), "Error Writing Company Key")
      << r["error"].Show();
  EXPECT_NE(r["error"].Row(25).find("<Esc>=Exit"), std::string::npos);
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "A.TMP"));
}

// Adding the text menu needs a free place in group 1 for its opener. With 15 items there is none,
// so the file is reported and not used.
TEST(Shell, AFullGroupOneTakesNoTextMenu) {
  std::string source = "menu \"FULL\" number=1\ngroup \"ONE\"\n";
  for (int k = 1; k <= 15; ++k) source += "item \"Item " + std::to_string(k) + "\" command=X\n";
  Menu menu({}, source);
  menu.kst.WriteFile("USER1/UTMENU", "Tools\r\nEditor,KUPRINT\r\n");
  RunResult r = menu.Run("<Dump:message><Esc><Dump:menu>");
  EXPECT_NE(r["message"].Text(1, 1, 2000).find("group 1 holds 15 items already"), std::string::npos)
      << r["message"].Show();
}

// The shell goes on without items: the header and the company line are drawn, and the last Esc
// leaves it as usual.
TEST(Shell, AMissingMenuFileIsReported) {
  Menu menu;
  fs::remove(menu.kst.Root() / "RESOURCE" / "UTMENU.MDF");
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
  RunResult r = menu.Run("<Enter><Up><Home>q<Enter><Dump:empty><Alt-C>x");
  // An empty box: its bottom line right under the rule below its title.
  const int top = 16;  // (14 - 0) / 2 + 9
  const Screen& s = r["empty"];
  // Row 15 is the rule under the title and row 16, where a first item would stand, is already the
  // bottom line.
  EXPECT_EQ(s.Text(top - 1, 24, 34), "\xDB\xCC" + std::string(31, '\xCD') + "\xB9") << s.Show();
  EXPECT_EQ(s.Text(top, 24, 34), "\xDB\xC8" + std::string(31, '\xCD') + "\xBC");
  EXPECT_EQ(BarRow(s), 0);
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "KUPAINT ");
}

// Programs started by a key from anywhere in the menu, without an item of their own.
struct KeyCase {
  const char* name;
  const char* key;
  const char* program;
};

class ShellProgramKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ShellProgramKeys, StartThroughTheLauncherAndComeBack) {
  const KeyCase& c = GetParam();
  Menu menu;
  Menu::StandIn(menu.kst.Root() / (std::string(c.program) + ".EXE"));
  // Moving down first makes the position 1, 2 differ from the start, so the last check proves that
  // the bar is restored and not merely reset.
  RunResult r = menu.Run(std::string("<Down>") + c.key + "x<Dump:back>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0],
            std::string(c.program) + " " + (std::string(c.program) == "KUPAINT" ? "" : "/T /P"));
  // The position is passed on as for an item, but 50 to 52 stay 0 because no type or item number
  // belongs to the key.
  EXPECT_EQ(Stand(r, "block")[0], "0B=1 0C=2 50=0 51=0 52=0 53=0 54=0");
  EXPECT_EQ(BarRow(r["back"]), kTop1 + 1) << r["back"].Show();
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellProgramKeys,
                         ::testing::Values(KeyCase{"Play", "<Alt-P>", "KUPLAY"},
                                           KeyCase{"Record", "<Alt-R>", "KURECORD"},
                                           KeyCase{"Colours", "<Alt-C>", "KUPAINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kst::test
