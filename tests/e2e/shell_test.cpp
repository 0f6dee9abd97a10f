// The menu shell KUSHELL through the launcher, on an installation of the
// test's own: a menu compiled from a source written here, the user's system
// files made with the record manager, and KTSTAND installed under the names
// of the programs the menu starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "sysfiles/records.h"
#include "tests/support/headless_run.h"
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
item "Change Company" command=~UTCHG number=20
item "Backup GL Data" command="GL ~UTB" number=601
item "Restore All Data" command="LO ~UTB" number=602
item "Disabled Option" command=^KUGUARD number=8
item "Passwords" command=KUPASS number=12 type=20
item "Security Levels" command=KUGUARD number=13 type=21
item "Query Tool" command=~UTXTR number=610 type=23
group "-- APPLICATIONS --" help=200
item "Accounts Receivable" command=ARMENU number=301 type=1
item "General Ledger" command=GLMENU number=309 type=9
item "Payroll" command=PRMENU number=307 type=7
item "Reports" command=*3 number=3
group "REPORTS" help=300
item "Printer Report" command=KUPRINT number=10
item "Notes" command=KUNOTES number=11
)";

constexpr int kTop1 = 12;  // (14 - 8) / 2 + 9
constexpr int kTop2 = 14;  // (14 - 4) / 2 + 9
constexpr int kTop3 = 15;  // (14 - 2) / 2 + 9

const std::string kCompanyLine =
    " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: DEMO - Demonstration Inc. \xC4\xC4\xC4\xC4\xC4 ";

std::string Pad(std::string text, std::size_t n, char with = ' ') {
  text.resize(n, with);
  return text;
}

void MakeFile(const fs::path& path, int length, const std::vector<std::string>& keys,
              const std::vector<std::string>& records) {
  recman::FileDef def;
  def.recordLength = static_cast<uint16_t>(length);
  for (const std::string& text : keys) {
    recman::KeyDef key;
    ASSERT_EQ(recman::ParseKey(text, key), "");
    def.keys.push_back(key);
  }
  fs::create_directories(path.parent_path());
  std::string error;
  ASSERT_EQ(recman::CreateFile(path.string(), def, true, error), 0) << error;
  std::unique_ptr<recman::File> file;
  ASSERT_EQ(recman::File::Open(path.string(), 0, "", file, true), 0);
  for (const std::string& record : records) {
    std::string data = Pad(record, length), key = data.substr(0, def.keys[0].Length());
    ASSERT_EQ(file->Request(recman::op::kInsert, key, 0, data), 0) << record;
  }
}

std::string Company(const std::string& code, const std::string& name) {
  records::CompanyRecord c = records::CompanyRecord::Default('C');
  c.companyKey = code;
  c.companyName = name;
  return c.Pack();
}

struct Options {
  bool security = false;
  std::vector<std::string> companies = {Company("DEMO", "Demonstration Inc.")};
  std::vector<std::string> securityRecords;
  bool queryTool = false;
};

class Menu {
 public:
  explicit Menu(const Options& options = {}, const std::string& source = kMenu) {
    std::string mdf, error;
    EXPECT_TRUE(mkmenu::CompileMenu(source, mdf, error)) << error;
    kst.WriteFile("RESOURCE/UTMENU.MDF", mdf);
    kst.WriteFile("UTVER", "5.10 Demo,second\r\n");
    kst.Set("start", "KUSHELL");
    const fs::path user = kst.Root() / "USER1";
    records::ConfigurationRecord config;
    config.securityMode = options.security ? "S" : "P";
    config.normalForeground = 7;
    config.normalBackground = 1;
    config.highColour = 15;
    config.flashColour = 14;
    records::QueryToolOptionsRecord query = records::QueryToolOptionsRecord::Default();
    query.switchLine1 = "/V:4 /O";
    query.switchLine2 = "/X";
    query.commandFileName = "QUERY";
    query.selectInterval = 3;
    query.rejectInterval = 7;
    MakeFile(user / "UTCONFIG", records::kConfigFileLength, {"1:6:string"},
             {config.Pack(), query.Pack()});
    MakeFile(user / "UTMCFILE", records::company::kLength, {"1:6:string"}, options.companies);
    records::PasswordRecord passwords;
    for (std::string& slot : passwords.slots) slot = records::password::kNoLock;
    passwords.slots[0] = "BOSS";
    passwords.slots[records::kAR] = "SECRET";
    MakeFile(user / "UTPASS", records::password::kLength, {"1:6:string"}, {passwords.Pack()});
    MakeFile(user / "UTSEC", records::security::kLength, {"1:8:string+9:2:int"},
             options.securityRecords);
    for (const char* name : {"KUFILES.EXE", "ARMENU.EXE", "GLMENU.EXE", "KUSAVE.EXE", "KULOAD.EXE",
                             "KUPRINT.EXE", "KUPASS.EXE"})
      fs::create_symlink(BinDirectory() / "KTSTAND.EXE", kst.Root() / name);
    if (options.queryTool) {
      fs::create_directories(kst.Root() / "XTRIEVE");
      fs::create_symlink(BinDirectory() / "KTSTAND.EXE", kst.Root() / "XTRIEVE" / "XTRIEVE.EXE");
      kst.WriteFile("XTRIEVE/XTRIEVE.CNF", "4.10\0\0\0" + std::string(1017, 'm'));
    }
  }

  RunResult Run(const std::string& keys) { return kst.Run(keys); }
  Installation kst;
};

// The events of a stand-in, "ktstand WHAT ...", without the prefix.
std::vector<std::string> Stand(const RunResult& r, const std::string& what) {
  std::vector<std::string> lines;
  for (const std::string& e : r.events)
    if (e.rfind("ktstand " + what, 0) == 0) lines.push_back(e.substr(8 + what.size() + 1));
  return lines;
}

std::string Centred(const std::string& text) {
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
  EXPECT_EQ(s.Text(25, column, static_cast<int>(kCompanyLine.size())), kCompanyLine);
  EXPECT_EQ(s.Attr(25, column), 0x71);
  // The box, its title and the bar on the first item with its marks.
  EXPECT_EQ(s.Text(kTop1 - 3, 25, 33), "\xC9" + std::string(31, '\xCD') + "\xBB");
  EXPECT_EQ(s.Text(kTop1 - 2, 24, 2), "\xDB\xBA");
  EXPECT_EQ(s.Text(kTop1 - 2, 26, 31), " " + Centred("UTILITIES MENU") + " ");
  EXPECT_EQ(s.Text(kTop1, 26, 31), "\x10" + Centred("Files Maintenance") + "\x11");
  EXPECT_EQ(s.Attr(kTop1, 26), 0x1E);  // flash
  EXPECT_EQ(s.Attr(kTop1, 30), 0x1F);  // high
  EXPECT_EQ(s.Text(kTop1 + 1, 24, 34), "\xDB\xBA " + Centred("Dictionary") + " \xBA");
  EXPECT_EQ(s.Attr(kTop1 + 1, 30), 0x71);
  // Eight items: the type 21 and 23 items are hidden.
  EXPECT_EQ(s.Text(kTop1 + 7, 27, 29), Centred("Passwords"));
  EXPECT_EQ(s.Text(kTop1 + 8, 24, 2), "\xDB\xC8");
  EXPECT_EQ(s.Text(kTop1 + 9, 24, 30), std::string(30, '\xDB'));
}

// The row of the selection bar (its left mark at the menu's left column), 0 when none.
int BarRow(const Screen& s) {
  for (int row = 9; row <= 23; ++row)
    if (s.Text(row, 26, 1) == "\x10" && s.Text(row, 56, 1) == "\x11") return row;
  return 0;
}

TEST(Shell, UpAndDownWrapAndLettersSearchOnward) {
  Menu menu;
  RunResult r = menu.Run(
      "<Up><Dump:up><Down><Dump:down>d<Dump:d1>D<Dump:d2>D<Dump:d3>x<Home><Dump:home><End>"
      "<Dump:end>");
  EXPECT_EQ(BarRow(r["up"]), kTop1 + 7) << r["up"].Show();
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
  EXPECT_EQ(s.Text(kTop2 - 2 - 3, 13, 1), "\xC9");
  EXPECT_EQ(s.Text(kTop2 - 2 - 2, 12, 2), "\xDB\xBA");
  EXPECT_EQ(s.Text(9 - 3, 2, 1), "\xC9");
  EXPECT_EQ(s.Text(9 - 2, 1, 2), "\xDB\xBA");
  EXPECT_EQ(BarRow(s), kTop3);
  EXPECT_EQ(BarRow(r["back2"]), kTop2 + 3) << r["back2"].Show();
  EXPECT_EQ(r["back2"].Text(kTop2 - 2, 27, 29), Centred("-- APPLICATIONS --"));
  EXPECT_EQ(BarRow(r["back1"]), kTop1 + 2);
}

TEST(Shell, CtrlPgUpGoesToTheFirstItemOfGroupOne) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><CtrlPgUp><Dump:first>");
  EXPECT_EQ(BarRow(r["first"]), kTop1) << r["first"].Show();
  EXPECT_EQ(r["first"].Text(kTop1 - 2, 27, 29), Centred("UTILITIES MENU"));
}

TEST(Shell, AnApplicationStartsThroughTheLauncherAndTheMenuComesBackThere) {
  Menu menu;
  RunResult r = menu.Run("<Down><Down><Enter><Down><Enter><Dump:back>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "run")[0], "GLMENU C:\\KST C:\\KST\\USER1 C:\\KST\\DEMO C: C: \\KST\\DEMO");
  EXPECT_EQ(Stand(r, "block")[0], "0B=2 0C=2 50=9 51=53 52=1 53=1 54=0");
  const Screen& s = r["back"];
  EXPECT_EQ(BarRow(s), kTop2 + 1) << s.Show();
  EXPECT_EQ(s.Text(kTop2 - 2, 27, 29), Centred("-- APPLICATIONS --"));
}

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
  EXPECT_EQ(BarRow(r["back"]), kTop2 + 2);
}

TEST(Shell, AMissingProgramOfTheSystemShowsWhereAndWhy) {
  Menu menu;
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
  r = menu.Run("<Enter><Dump:back>");
  ASSERT_EQ(Stand(r, "note").size(), 1u) << r.output;
  EXPECT_EQ(Stand(r, "note")[0], " context 101");
  EXPECT_EQ(Stand(r, "block")[0], "0B=1 0C=1 50=0 51=1 52=0 53=0 54=1");
  EXPECT_EQ(BarRow(r["back"]), kTop1) << r["back"].Show();
}

}  // namespace
}  // namespace kst::test
