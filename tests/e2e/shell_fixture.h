// The installation of the menu shell's end-to-end tests: a menu compiled from
// a source written here, the user's system files made with the record manager,
// and KTMENUST installed under the names of the programs the menu starts; and
// the readings of the screen the tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "records/records.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"
#include "tools/mkmenu/menusource.h"

namespace kst::test {

namespace fs = std::filesystem;

// Group 1 holds eight items with security off and no query tool (the type 21
// and 23 items are hidden), so its top row is 12.
inline constexpr const char* kMenu = R"(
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

inline constexpr int kTop1 = 12;  // (14 - 8) / 2 + 9
inline constexpr int kTop2 = 14;  // (14 - 4) / 2 + 9
inline constexpr int kTop3 = 15;  // (14 - 2) / 2 + 9

inline const std::string kCompanyLine =
    " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: DEMO - Demonstration Inc. \xC4\xC4\xC4\xC4\xC4 ";

inline std::string Pad(std::string text, std::size_t n, char with = ' ') {
  text.resize(n, with);
  return text;
}

inline std::string Company(const std::string& code, const std::string& name) {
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
  std::string queryVersion = std::string("4.10\0\0\0", 7);
  std::string switchLine2 = "/X";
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
    query.switchLine2 = options.switchLine2;
    query.commandFileName = "QUERY";
    query.selectInterval = 3;
    query.rejectInterval = 7;
    MakeRecordFile(user / "UTCONFIG", records::kConfigFileLength, {"1:6:string"},
                   {config.Pack(), query.Pack()});
    MakeRecordFile(user / "UTMCFILE", records::company::kLength, {"1:6:string"}, options.companies);
    records::PasswordRecord passwords;
    for (std::string& slot : passwords.slots) slot = records::password::kNoLock;
    passwords.slots[0] = "BOSS";
    passwords.slots[records::kAR] = "SECRET";
    MakeRecordFile(user / "UTPASS", records::password::kLength, {"1:6:string"}, {passwords.Pack()});
    MakeRecordFile(user / "UTSEC", records::security::kLength, {"1:8:string+9:2:int"},
                   options.securityRecords);
    // The menu alone: the programs it starts are stand-ins, and leaving it
    // stops at the request for the start-up program.
    fs::remove(kst.Root() / "KUSTART.EXE");
    for (const char* name : {"KUFILES.EXE", "ARMENU.EXE", "GLMENU.EXE", "KUSAVE.EXE", "KULOAD.EXE",
                             "KUPRINT.EXE", "KUPASS.EXE"})
      StandIn(kst.Root() / name);
    if (options.queryTool) {
      fs::create_directories(kst.Root() / "XTRIEVE");
      StandIn(kst.Root() / "XTRIEVE" / "XTRIEVE.EXE");
      kst.WriteFile("XTRIEVE/XTRIEVE.CNF", options.queryVersion + std::string(1017, 'm'));
    }
  }

  RunResult Run(const std::string& keys) { return kst.Run(keys); }
  // The stand-in under a program's name, in place of the program when it is built.
  static void StandIn(const fs::path& name) {
    fs::remove(name);
    fs::create_symlink(BinDirectory() / "KTMENUST.EXE", name);
  }
  Installation kst;
};

// The events of a stand-in, "ktstand WHAT ...", without the prefix.
inline std::vector<std::string> Stand(const RunResult& r, const std::string& what) {
  std::vector<std::string> lines;
  for (const std::string& e : r.events)
    if (e.rfind("ktstand " + what, 0) == 0) lines.push_back(e.substr(8 + what.size() + 1));
  return lines;
}

inline std::string Centred(const std::string& text) {
  int l = std::abs(29 - static_cast<int>(text.size())) / 2;
  return Pad(std::string(static_cast<std::size_t>(l), ' ') + text, 29);
}

// The row of the selection bar (its left mark at the menu's left column), 0 when none.
inline int BarRow(const Screen& s) {
  for (int row = 9; row <= 23; ++row)
    if (s.Text(row, 26, 1) == "\x10" && s.Text(row, 56, 1) == "\x11") return row;
  return 0;
}

// The text when row shows it centred (either way of rounding), else the row.
inline std::string CentredRow(const Screen& s, int row, const std::string& text) {
  const int n = static_cast<int>(text.size());
  for (int column : {std::abs(80 - n) / 2 + 1, (80 - n) / 2, (81 - n) / 2 + 1})
    if (s.Text(row, column, n) == text) return text;
  return s.Row(row);
}

}  // namespace kst::test
