// The suite as an operator meets it: the real programs, started by one
// another through the launcher, on the demo installation as the build's
// install component makes it. Only programs that are not part of the suite
// (or not built yet) are stand-ins, installed under their names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "runtime/rtm.h"
#include "records/records.h"
#include "tests/support/bytes.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace recman = plat::recman;

const std::string kCompanyLine =
    " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: DEMO - Demonstration Inc. \xC4\xC4\xC4\xC4\xC4 ";
const std::string kAcmeLine =
    " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: ACME - Acme Manufacturing \xC4\xC4\xC4\xC4\xC4 ";

// The demo's colours: normal 7 on 0, high 15, flash 23.
constexpr uint8_t kReverse = 0x70, kHigh = 0x0F, kFlash = 0x87;

// Group 1 of the demo's menu holds nine items with security off, ten with it
// (the query tool of version 4 installed): its first row is 11 either way.
constexpr int kTop = 11, kTopSecure = 11;

std::string Centred(const std::string& text) {
  std::string line(static_cast<std::size_t>((29 - static_cast<int>(text.size())) / 2), ' ');
  line += text;
  line.resize(29, ' ');
  return line;
}

// The company line of the menu's last row, as it is centred there.
std::string CompanyLine(const Screen& s, const std::string& line) {
  return s.Text(25, (80 - static_cast<int>(line.size())) / 2 + 1, static_cast<int>(line.size()));
}

// The row of the menu's selection bar (at the first group's columns), 0 when none.
int BarRow(const Screen& s) {
  for (int row = 9; row <= 23; ++row)
    if (s.Text(row, 26, 1) == "\x10" && s.Text(row, 56, 1) == "\x11") return row;
  return 0;
}

// The row of the menu whose selection bar stands on the item, 0 when none.
int ItemBarRow(const Screen& s, const std::string& item) {
  for (int row = 9; row <= 23; ++row)
    if (s.Row(row).find("\x10" + Centred(item) + "\x11") != std::string::npos) return row;
  return 0;
}

// The colours of the menu at cells of each kind: a blank of the screen
// (normal), an item (reverse), the bar's text (high on the normal
// background), its mark (flash) and the company line (reverse).
std::vector<int> MenuColours(const Screen& s) {
  return {s.Attr(5, 1), s.Attr(kTop + 1, 35), s.Attr(kTop, 35), s.Attr(kTop, 26), s.Attr(25, 12)};
}

class Suite : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kst.InstallDemo()) << "cmake --install failed"; }

  // The launcher started as scripts/demo starts it: KUSTART, the user USER1.
  RunResult Run(const std::string& keys, const std::string& commandLine = "") {
    return kst.Run(keys, SplitWords(commandLine));
  }

  fs::path User() const { return kst.Root() / "USER1"; }

  // A program outside the suite, or not built yet: the menu's stand-in under its name.
  void StandIn(const std::string& name) const {
    fs::remove(kst.Root() / name);
    fs::create_symlink(BinDirectory() / "KTMENUST.EXE", kst.Root() / name);
  }

  // The user's system files as the first use makes them: the date, then out.
  void FirstUse() {
    RunResult r = Run("<Esc><Esc>");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(fs::exists(User() / "UTCONFIG"));
  }

  // Changes the configuration record in the user's UTCONFIG.
  void Configure(void (*change)(records::ConfigurationRecord&)) const {
    std::unique_ptr<recman::File> file;
    ASSERT_EQ(recman::File::Open((User() / "UTCONFIG").string(), 0, "", file, true), 0);
    std::string key = records::configuration::kKey, data(records::kConfigFileLength, ' ');
    ASSERT_EQ(file->Request(recman::op::kGetEqual, key, 0, data), 0);
    records::ConfigurationRecord config = records::ConfigurationRecord::Unpack(data);
    change(config);
    data = config.Pack();
    ASSERT_EQ(file->Request(recman::op::kUpdate, key, 0, data), 0);
  }

  // The security levels in force: the user's configuration record says "S".
  void SecurityOn() {
    FirstUse();
    Configure([](records::ConfigurationRecord& c) { c.securityMode = "S"; });
  }

  // Every record of the user's UTSEC. that is not "AW": its name of 8, number, levels.
  std::vector<std::string> Restrictions() const {
    std::unique_ptr<recman::File> file;
    EXPECT_EQ(recman::File::Open((User() / "UTSEC").string(), 0, "", file, true), 0);
    std::vector<std::string> found;
    if (!file) return found;
    std::string key(10, ' '), data(records::security::kLength, ' ');
    for (int op = recman::op::kGetFirst; file->Request(op, key, 0, data) == 0;
         op = recman::op::kGetNext) {
      records::SecurityRecord record = records::SecurityRecord::Unpack(data);
      std::string levels = record.programAccess + record.maintenanceAccess;
      if (levels != "AW")
        found.push_back(record.programName + " " + std::to_string(record.itemNumber) + " " +
                        levels);
    }
    return found;
  }

  // The record of key 0 in a file of the installation, "" when there is none.
  std::string Get(const fs::path& path, const std::string& key) const {
    std::unique_ptr<recman::File> file;
    EXPECT_EQ(recman::File::Open(path.string(), 0, "", file, true), 0) << path;
    std::string k = key + std::string(30, ' '), data(4096, ' ');
    if (!file || file->Request(recman::op::kGetEqual, k, 0, data) != 0) return "";
    return data.substr(0, file->Definition().recordLength);
  }

  // The records of a file in physical order.
  static std::vector<std::string> Records(const fs::path& path) {
    std::vector<std::string> found;
    std::unique_ptr<recman::File> file;
    if (recman::File::Open(path.string(), 0, "", file, true) != 0) return found;
    std::string key(30, ' '), data(4096, ' ');
    for (int op = recman::op::kStepFirst; file->Request(op, key, 0, data) == 0;
         op = recman::op::kStepNext)
      found.push_back(data.substr(0, file->Definition().recordLength));
    return found;
  }

  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  Installation kst;
};

// --- the main road ----------------------------------------------------------

TEST_F(Suite, TheMainRoadFromTheDateToTheMenuAndOut) {
  RunResult r = Run("<Dump:date><Enter><Dump:menu><Esc><Dump:again><Esc><Dump:exit><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& date = r["date"];
  EXPECT_EQ(date.Text(20, 29, 23), "\xBA   PROCESSING DATE   \xBA") << date.Show() << r.output;
  EXPECT_EQ(date.Text(20, 53, 10), "01-05-1991");
  EXPECT_EQ(date.Attr(20, 53), kReverse);
  // The menu: its title, the company line, the bar on the first item.
  const Screen& menu = r["menu"];
  EXPECT_EQ(menu.Text(2, 31, 18), "KESTRANE UTILITIES") << menu.Show();
  EXPECT_EQ(CompanyLine(menu, kCompanyLine), kCompanyLine);
  EXPECT_EQ(menu.Attr(25, 12), kReverse);
  EXPECT_EQ(menu.Text(kTop - 2, 26, 31), " " + Centred("UTILITIES MENU") + " ");
  EXPECT_EQ(menu.Text(kTop, 26, 31), "\x10" + Centred("Applications") + "\x11");
  EXPECT_EQ(menu.Attr(kTop, 26), kFlash);
  EXPECT_EQ(menu.Attr(kTop, 35), kHigh);
  EXPECT_EQ(menu.Text(kTop + 1, 27, 29), Centred("System File Maintenance"));
  EXPECT_EQ(menu.Attr(kTop + 1, 35), kReverse);
  // Esc at the top goes back to the date, Esc there to the exit screen.
  EXPECT_EQ(r["again"].Text(20, 29, 23), "\xBA   PROCESSING DATE   \xBA") << r["again"].Show();
  const Screen& exit = r["exit"];
  EXPECT_EQ(exit.Text(13, 29, 22), "Ready to exit Kestrane") << exit.Show();
  EXPECT_EQ(exit.Text(22, 13, 54), "NOTE: Exiting will release Kestrane's reserved memory.");
  EXPECT_EQ(exit.Text(25, 16, 48), "<Enter>=Return to Kestrane,  <Esc>=Exit Kestrane");
  // Unloaded: nothing to continue with, the screen left clear.
  EXPECT_EQ(r.output.find("Type KST to continue"), std::string::npos) << r.output;
  EXPECT_EQ(r.last.Row(13), std::string(80, ' ')) << r.last.Show();
  // The first use made the user's system files.
  for (const char* name : {"UTCONFIG", "UTMC", "UTMCFILE", "UTPASS", "UTPRNTR", "UTSEC"})
    EXPECT_TRUE(fs::exists(User() / name)) << name;
}

// The events of the menu's stand-in, "ktstand WHAT ...", without the prefix.
std::vector<std::string> Stand(const RunResult& r, const std::string& what) {
  std::vector<std::string> lines;
  for (const std::string& e : r.events)
    if (e.rfind("ktstand " + what, 0) == 0) lines.push_back(e.substr(8 + what.size() + 1));
  return lines;
}

std::string Keys(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// --- the help keys ----------------------------------------------------------------

TEST_F(Suite, TheHelpKeyShowsTheHelpOverTheMenuAndTheMenuComesBack) {
  // Tab: the viewer on the suite's help text, started by the hot key while
  // the menu waits; Esc ends it and the menu goes on where it was.
  RunResult r =
      Run("<Enter><Down><Dump:menu><Tab><Dump:help><Esc><Dump:back><Down><Dump:down>"
          "<Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.Count("command C:\\KST\\HELP\\UTHELP"), 1) << r.output;
  EXPECT_NE(r["help"].Row(2).find("VIEWING FILE C:\\KST\\HELP\\UTHELP"), std::string::npos)
      << r["help"].Show();
  EXPECT_TRUE(r["back"].Cells() == r["menu"].Cells()) << r["back"].Show();
  EXPECT_EQ(BarRow(r["down"]), kTop + 2) << r["down"].Show();
  EXPECT_EQ(r["down"].Text(kTop + 1, 26, 31), " " + Centred("System File Maintenance") + " ");
}

// --- the application switches ---------------------------------------------------

TEST_F(Suite, AnApplicationSwitchStartsItsApplicationFromTheMenu) {
  struct Case {
    const char* line;
    std::string keys;  // what the operator types once the switch's keys have played
    const char* program;
  };
  const Case cases[] = {
      {"KUSTART /AR", "", "ARMENU"},
      {"KUSTART /GL", "LEDGER<Enter>", "GLMENU"},  // the password of the demo's ledger
  };
  for (const Case& c : cases) {
    // The script waits until the keys have played: a key typed meanwhile
    // would ask whether to abort them.
    RunResult r =
        Run("<Wait:50>" + c.keys + "<Dump:started>x<Dump:back><Esc><Esc><Esc><Esc>", c.line);
    ASSERT_EQ(r.exitCode, 0) << c.line << r.output;
    const Screen& s = r["started"];
    const std::string command =
        std::string(c.program) + " C:\\KST C:\\KST\\USER1 C:\\KST\\DEMO C: C: \\KST\\DEMO";
    EXPECT_EQ(s.Text(5, 20, static_cast<int>(command.size())), command) << c.line << s.Show();
    EXPECT_EQ(r["back"].Text(12, 26, 31), " " + Centred("APPLICATIONS") + " ") << r["back"].Show();
  }
}

// --- security -----------------------------------------------------------------

TEST_F(Suite, TheLevelsSavedByTheSecurityProgramAreWhatTheMenuHonours) {
  StandIn("KUFILES.EXE");
  SecurityOn();
  // Security Levels, Utilities: KUGUARD on the utilities' menu. The file has
  // no security password yet, so any is taken. Change Company (item 7) is
  // refused, Printer File (the first of System File Maintenance) read only.
  // F1 saves and returns to the menu, at the item that started KUGUARD.
  RunResult r = Run("<Enter><Dump:menu><Down><Down><Enter><Enter>ANY<Enter><Dump:editor>" +
                    Keys("<Down>", 6) + "<F9>" + Keys("<Up>", 5) + "<Enter><F10><Dump:marked><F1>" +
                    "<Dump:saved><Esc>" + Keys("<Down>", 4) + "<Enter><Dump:denied><Enter>" +
                    Keys("<Up>", 5) + "<Enter><Enter>x<Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // With security on the menu shows the password item (type 21).
  EXPECT_EQ(r["menu"].Text(kTopSecure + 3, 27, 29), Centred("Set Security Password"))
      << r["menu"].Show();
  EXPECT_NE(r["editor"].Row(2).find("Set USER1's security for: KESTRANE UTILITIES"),
            std::string::npos)
      << r["editor"].Show() << r.output;
  EXPECT_EQ(r["marked"].Text(kTopSecure + 2, 57, 1), "R") << r["marked"].Show();
  EXPECT_EQ(Restrictions(), (std::vector<std::string>{"KUFILES  1 AR", "~UTCHG   610 NW"}));
  EXPECT_EQ(r["saved"].Text(2, 31, 18), "KESTRANE UTILITIES") << r["saved"].Show();
  const Screen& denied = r["denied"];
  EXPECT_EQ(denied.Text(kTopSecure + 6, 27, 29), Centred("Change Company")) << denied.Show();
  EXPECT_NE(denied.Row(25).find("Access Denied  -  Press <Enter> to continue"), std::string::npos)
      << denied.Show();
  EXPECT_EQ(r.Count("tone"), 1);
  // The read-only item reached the started program as its first status note.
  EXPECT_EQ(Stand(r, "run"), std::vector<std::string>{"KUFILES "}) << r.output;
  EXPECT_EQ(Stand(r, "note"), std::vector<std::string>{"R context 301"});
}

TEST_F(Suite, TheSecurityPasswordSetThroughTheMenuGuardsTheLevels) {
  SecurityOn();
  // Set Security Password (item 4): no password yet, so any old one is
  // taken; then Security Levels, Utilities refuses the old and takes the new.
  RunResult r =
      Run("<Enter><Down><Down><Down><Enter><Dump:old>ANY<Enter>BOSS<Enter>BOSS<Enter><Dump:set>"
          "<Up><Enter><Enter>ANY<Enter><Dump:refused>BOSS<Enter><Dump:editor><Esc><Esc><Esc><Esc>"
          "<Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["old"].Text(10, 25, 20), "Enter OLD Password: ") << r["old"].Show();
  EXPECT_EQ(BarRow(r["set"]), kTopSecure + 3) << r["set"].Show();
  EXPECT_EQ(r["refused"].Text(14, 27, 15), "Enter Password:") << r["refused"].Show();
  EXPECT_EQ(r.Count("tone"), 1);
  EXPECT_NE(r["editor"].Row(2).find("Set USER1's security for: KESTRANE UTILITIES"),
            std::string::npos)
      << r["editor"].Show();
  std::unique_ptr<recman::File> file;
  ASSERT_EQ(recman::File::Open((User() / "UTSEC").string(), 0, "BOSS", file), 0);
  EXPECT_FALSE(file->ReadOnly());
  // Any other name opens it for reading at most.
  file.reset();
  EXPECT_TRUE(recman::File::Open((User() / "UTSEC").string(), 0, "ANY", file) != 0 ||
              file->ReadOnly());
}

TEST_F(Suite, ReadOnlyMaintenanceSetInTheSecurityProgramRefusesKufilesEveryWrite) {
  SecurityOn();
  const auto before = Records(User() / "UTPRNTR");
  ASSERT_EQ(before.size(), 2u);
  // Security Levels, Utilities: Printer File (the first of System File
  // Maintenance) read only; F1 saves. Then Printer File from the menu:
  // an add, a change and a delete are refused, an inquiry is not.
  RunResult r =
      Run("<Enter><Down><Down><Enter><Enter>ANY<Enter><Down><Enter><F10><F1><Esc>"
          "<Up><Enter><Enter><Dump:files><F2>7<Alt-A><F1><Dump:add><Enter>"
          "<Alt-I>1<F1><Dump:inquired><Enter>Changed<Alt-C><F1><Dump:change><Enter>"
          "<Alt-D><F1><Dump:delete><Enter><Esc><Dump:menu><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Restrictions(), std::vector<std::string>{"KUFILES  1 AR"});
  EXPECT_EQ(r["files"].Text(2, 28, 24), "PRINTER FILE MAINTENANCE") << r["files"].Show();
  for (const char* dump : {"add", "change", "delete"})
    EXPECT_NE(r[dump].Row(25).find("Access Denied  -  Press <Enter> to continue"),
              std::string::npos)
        << dump << "\n"
        << r[dump].Show();
  const Screen& inquired = r["inquired"];
  EXPECT_EQ(inquired.Text(7, 39, 2), "01") << inquired.Show();
  EXPECT_EQ(inquired.Text(8, 39, 20), "Dot matrix, local   ");
  EXPECT_EQ(inquired.Row(25).find("Access Denied"), std::string::npos);
  EXPECT_EQ(ItemBarRow(r["menu"], "Printer File"), 14) << r["menu"].Show();
  EXPECT_EQ(Records(User() / "UTPRNTR"), before);
}

// --- macros -------------------------------------------------------------------

// A macro file as the recorder writes it.
std::string MacroFile(const std::string& description, const std::string& keys) {
  std::string file = rtm::macrofile::kVersionText + description;
  file.resize(rtm::macrofile::kKeyCount, ' ');
  file += static_cast<char>(keys.size() & 0xFF);
  file += static_cast<char>(keys.size() >> 8);
  file.resize(rtm::macrofile::kKeyData, ' ');
  file += keys;
  file.resize(rtm::macrofile::kRecordLength, ' ');
  return file;
}

TEST_F(Suite, AStartUpMacroIsPlayedByThePlayerIntoTheMenuAndTheDate) {
  FirstUse();
  // Into System File Maintenance and out, out of the menu to the date, a date,
  // and Down in the menu once more.
  const std::string down("\0P", 2), keys = down + "\r\x1B\x1B" + "12-31-1999\r" + down;
  kst.WriteFile("USER1/DAILY.UTM", MacroFile("Daily", keys));
  // The script's keys wait until the macro has played: a key typed while it
  // plays would ask whether to abort it.
  RunResult r = Run("<Wait:100><Dump:menu><Esc><Dump:again><Esc><Esc>", "KUSTART /M:DAILY");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& menu = r["menu"];
  EXPECT_NE(menu.Row(3).find(" December 31, 1999 "), std::string::npos) << menu.Show() << r.output;
  // The player's status field, where the player put it.
  EXPECT_EQ(menu.Text(2, 3, 40), " Play Finished" + std::string(26, ' '));
  EXPECT_EQ(BarRow(menu), kTop + 1);
  EXPECT_EQ(menu.Text(kTop + 1, 27, 29), Centred("System File Maintenance"));
  // Leaving the menu again does not play the macro again: the date is asked,
  // its default the date the macro gave.
  EXPECT_EQ(r["again"].Text(20, 53, 10), "12-31-1999") << r["again"].Show();
  EXPECT_EQ(kst.ReadFile("USER1/DAILY.UTM"), MacroFile("Daily", keys));
}

TEST_F(Suite, KeysRecordedThroughTheMenuAreReplayedByThePlayer) {
  StandIn("KUFILES.EXE");
  // Alt-R: the recorder, a new user macro WEEK; then into System File
  // Maintenance, Printer File (KUFILES), a key for it, and Ctrl-Q.
  RunResult recorded =
      Run("<Enter><Alt-R><Dump:recorder><Enter>Weekly<Enter><Enter>WEEK<F1><Dump:recording>"
          "<Down><Enter><Enter>x<Dump:back><Ctrl-Q><Dump:saved><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  EXPECT_EQ(recorded["recorder"].Text(13, 10, 14), "Make New Macro") << recorded["recorder"].Show();
  EXPECT_EQ(recorded["recording"].Text(2, 3, 22), " Ctrl-Q=Quit Record: 0")
      << recorded["recording"].Show();
  EXPECT_EQ(recorded["back"].Text(2, 3, 22), " Ctrl-Q=Quit Record: 5") << recorded["back"].Show();
  EXPECT_EQ(recorded["saved"].Text(2, 3, 13), " Recorder Off") << recorded["saved"].Show();
  const std::string keys = std::string("\0P", 2) + "\r\rx";
  EXPECT_EQ(kst.ReadFile("USER1/WEEK.UTM"), MacroFile("Weekly", keys));
  EXPECT_EQ(Stand(recorded, "key"), std::vector<std::string>{"78"});
  // Alt-P: the player lists it; Enter plays it into the menu and the program.
  RunResult played =
      Run("<Enter><Alt-P><Dump:player><Enter><Wait:100><Dump:played><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(played.exitCode, 0) << played.output;
  EXPECT_EQ(played["player"].Text(14, 15, 6), "Weekly") << played["player"].Show();
  EXPECT_EQ(Stand(played, "run"), std::vector<std::string>{"KUFILES "}) << played.output;
  EXPECT_EQ(Stand(played, "key"), std::vector<std::string>{"78"});
  const Screen& s = played["played"];
  EXPECT_EQ(s.Text(13, 26, 31), "\x10" + Centred("Printer File") + "\x11") << s.Show();
  EXPECT_EQ(kst.ReadFile("USER1/WEEK.UTM"), MacroFile("Weekly", keys));
}

TEST_F(Suite, AColourChoiceRecordedInTheColourProgramIsReplayedThere) {
  // Recorded: Alt-C, Left (normal foreground 6), F1. Out to the date and in
  // again, in the configuration's colours; Alt-P plays it back.
  RunResult r =
      Run("<Enter><Alt-R><Enter>Colours<Enter><Enter>COLOUR<F1><Alt-C><Left><F1><Dump:recorded>"
          "<Ctrl-Q><Esc><Enter><Dump:again><Alt-P><Enter><Wait:50><Dump:played><Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(kst.ReadFile("USER1/COLOUR.UTM"),
            MacroFile("Colours", std::string("\0\x2E\0\x4B\0\x3B", 6)));
  const std::vector<int> chosen = {0x06, 0x60, 0x0F, 0x87, 0x60};
  EXPECT_EQ(MenuColours(r["recorded"]), chosen) << r["recorded"].Show();
  EXPECT_EQ(MenuColours(r["again"]), (std::vector<int>{0x07, 0x70, 0x0F, 0x87, 0x70}));
  EXPECT_EQ(MenuColours(r["played"]), chosen) << r["played"].Show();
}

TEST_F(Suite, LeavingTheSuiteSavesARecordingInProgress) {
  // Recording from the menu, out to the date, the exit screen and away.
  RunResult r = Run("<Enter><Alt-R><Enter>Leaving<Enter><Enter>LEAVE<F1>ab<Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(kst.ReadFile("USER1/LEAVE.UTM"), MacroFile("Leaving", "ab\x1B\x1B\x1B"));
}

// --- colours ------------------------------------------------------------------

TEST_F(Suite, ColoursChosenWithF1DrawTheMenuUntilTheNextStart) {
  // Alt-C: normal 7 on 0 becomes 6 on 1 and F1 keeps it; a second choice left
  // with Esc changes nothing; Esc out of the menu starts KUSTART, which takes
  // the configuration's colours again.
  RunResult r =
      Run("<Enter><Dump:before><Alt-C><Dump:paint><Left><Alt-B><Right><F1><Dump:chosen>"
          "<Alt-C><Left><Alt-B><Right><Esc><Dump:kept><Esc><Dump:date><Enter><Dump:restored>"
          "<Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["paint"].Text(3, 2, 17), "\xC9 Select Colors \xCD") << r["paint"].Show();
  const std::vector<int> configured = {0x07, 0x70, 0x0F, 0x87, 0x70},
                         chosen = {0x16, 0x61, 0x1F, 0x97, 0x61};
  EXPECT_EQ(MenuColours(r["before"]), configured) << r["before"].Show();
  EXPECT_EQ(MenuColours(r["chosen"]), chosen) << r["chosen"].Show();
  EXPECT_EQ(r["chosen"].Text(kTop, 26, 31), "\x10" + Centred("Applications") + "\x11");
  EXPECT_EQ(MenuColours(r["kept"]), chosen) << r["kept"].Show();
  EXPECT_EQ(r["date"].Attr(20, 53), kReverse) << r["date"].Show();
  EXPECT_EQ(r["date"].Attr(1, 1), 0x07);
  EXPECT_EQ(MenuColours(r["restored"]), configured) << r["restored"].Show();
}

// --- the company ----------------------------------------------------------------

TEST_F(Suite, TheCompanyChangesToAcmeAndBack) {
  StandIn("KUFILES.EXE");
  // Printer File (KUFILES) shows the block's company; Change Company (item
  // 6) lists the other one. Each change comes after a program that came back
  // to the menu, which then starts without its set-up.
  const std::string files = "<Enter><Enter>x<Esc>", change = Keys("<Down>", 4) + "<Enter>";
  RunResult r = Run("<Enter><Down>" + files + change + "<Dump:list1><Enter><Dump:acme>" +
                    Keys("<Up>", 4) + files + change + "<Dump:list2><Enter><Dump:demo>" +
                    Keys("<Up>", 4) + files + "<Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string demo = "DEMO  Demonstration Inc.  |" + std::string(28, 'C'),
                    acme = "ACME  Acme Manufacturing  |" + std::string(28, 'C');
  EXPECT_EQ(Stand(r, "company"), (std::vector<std::string>{demo, acme, demo})) << r.output;
  // Each change gives the query tool the new company's directory.
  EXPECT_EQ(Stand(r, "env XTRPATH"), (std::vector<std::string>{"C:\\KST\\ACME", "C:\\KST\\DEMO"}));
  const Screen& list1 = r["list1"];
  EXPECT_EQ(list1.Text(12, 28, 26), "SELECT COMPANY TO PROCESS:") << list1.Show();
  EXPECT_EQ(list1.Text(14, 28, 25), "ACME - Acme Manufacturing");
  EXPECT_EQ(list1.Text(22, 20, 42), "Current company: DEMO - Demonstration Inc.");
  EXPECT_EQ(CompanyLine(r["acme"], kAcmeLine), kAcmeLine) << r["acme"].Show();
  const Screen& list2 = r["list2"];
  EXPECT_EQ(list2.Text(14, 28, 25), "DEMO - Demonstration Inc.") << list2.Show();
  EXPECT_EQ(list2.Text(22, 20, 42), "Current company: ACME - Acme Manufacturing");
  EXPECT_EQ(CompanyLine(r["demo"], kCompanyLine), kCompanyLine) << r["demo"].Show();
  // What the next start of the suite takes.
  EXPECT_EQ(kst.ReadFile("USER1/UTMC").substr(0, 26), "DEMO  Demonstration Inc.  ");
}

TEST_F(Suite, TheCompanySwitchStartsTheMenuOnThatCompany) {
  RunResult r = Run("<Enter><Dump:menu><Esc><Esc><Esc>", "KUSTART /C:ACME");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(CompanyLine(r["menu"], kAcmeLine), kAcmeLine) << r["menu"].Show();
  // A company given by the switch is not the next start's.
  EXPECT_EQ(kst.ReadFile("USER1/UTMC").substr(0, 26), "DEMO  Demonstration Inc.  ");
}

// --- the system files ---------------------------------------------------------

TEST_F(Suite, KufilesFromTheMenuAddsAPrinterAndRenamesTheCompanyOnTheMenu) {
  // Printer File: printer 7 added, then inquired back; Multi-Company File:
  // the current company DEMO renamed; the menu's company line follows.
  const std::string demoRenamed =
      " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: DEMO - Demo Renamed \xC4\xC4\xC4\xC4\xC4 ";
  RunResult r = Run(
      "<Enter><Down><Enter><Enter><F2>7<Enter>New printer<Enter>LPT3<Enter>55<PgDn><PgDn>1<Enter>2"
      "<Alt-A><F1><Dump:added><F2>7<Alt-I><F1><Dump:inquired><Esc><Dump:back><Down><Enter>"
      "DEMO<F1><Dump:company><Enter>Demo Renamed<Alt-C><F1><Esc><Dump:renamed><Esc><Dump:top>"
      "<Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& inquired = r["inquired"];
  EXPECT_EQ(inquired.Text(7, 39, 2), "07") << inquired.Show();
  EXPECT_EQ(inquired.Text(8, 39, 20), "New printer         ");
  EXPECT_EQ(inquired.Text(12, 22, 10), "LPT3      ");
  EXPECT_EQ(inquired.Text(13, 22, 3), "55 ");
  EXPECT_EQ(inquired.Text(18, 15, 8), "1   2   ");
  EXPECT_EQ(ItemBarRow(r["back"], "Printer File"), 13) << r["back"].Show();
  // The record in the user's printer file.
  const std::string added = Get(User() / "UTPRNTR", "07");
  ASSERT_EQ(added.size(), records::printer::kLength) << r.output;
  records::PrinterRecord printer = records::PrinterRecord::Unpack(added);
  EXPECT_EQ(printer.printerKey, "07");
  EXPECT_EQ(printer.printerDescription, "New printer         ");
  EXPECT_EQ(printer.printerDevice, "LPT3      ");
  EXPECT_EQ(printer.pageLength, 55);
  EXPECT_EQ(printer.setUpCodes[0], 1);
  EXPECT_EQ(printer.setUpCodes[1], 2);
  EXPECT_EQ(added.substr(32, 2), Word(55));
  EXPECT_EQ(added.substr(76, 4), Word(1) + Word(2));
  EXPECT_EQ(Records(User() / "UTPRNTR").size(), 3u);
  // The company.
  EXPECT_EQ(r["company"].Text(9, 43, 18), "Demonstration Inc.") << r["company"].Show();
  EXPECT_EQ(Get(User() / "UTMCFILE", "DEMO").substr(6, 20), "Demo Renamed        ");
  EXPECT_EQ(CompanyLine(r["renamed"], demoRenamed), demoRenamed) << r["renamed"].Show();
  EXPECT_EQ(CompanyLine(r["top"], demoRenamed), demoRenamed) << r["top"].Show();
  EXPECT_EQ(kst.ReadFile("USER1/UTMC").substr(0, 26), "DEMO  Demo Renamed        ");
}

// --- data files and dictionary -------------------------------------------------

// Data Files & Dictionary, the fourth item of the first group without security.
const std::string kDataFiles = "<Enter><Down><Down><Down><Enter>";

TEST_F(Suite, KubuildFromTheMenuInitializesAFileAndRecoversTheCustomers) {
  const fs::path demo = kst.Root() / "DEMO", data = kst.Root() / "DATA";
  const auto customers = Records(demo / "ARCUST");
  ASSERT_EQ(customers.size(), 3u);
  ASSERT_FALSE(Records(demo / "ARINVOIC").empty());
  // Initialize: AR, its second file (open invoices), confirmed; back to the
  // menu; Recover: AR, the customers, in their order.
  RunResult r = Run(kDataFiles +
                    "<Dump:group><Enter><Enter><Enter><Down><Enter><Dump:box><Enter><Esc><Esc>"
                    "<Dump:initialized><Down><Enter><Enter><Enter><Enter><Enter><Enter><Dump:final>"
                    "<Esc><Esc><Esc><Dump:recovered><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ItemBarRow(r["group"], "Initialize Data Files"), 14) << r["group"].Show();
  const Screen& box = r["box"];
  EXPECT_EQ(box.Text(11, 25, 32), "FILE SELECTED FOR INITILIZATION:") << box.Show();
  EXPECT_EQ(box.Text(13, 32, 13), "Open Invoices");
  EXPECT_EQ(box.Text(14, 32, 8), "ARINVOIC");
  EXPECT_EQ(box.Text(15, 32, 4), "DEMO");
  EXPECT_EQ(Slurp(demo / "ARINVOIC"), Slurp(data / "ARINVOIC"));
  EXPECT_FALSE(fs::exists(demo / "USER1.CHK"));
  EXPECT_EQ(ItemBarRow(r["initialized"], "Initialize Data Files"), 14) << r["initialized"].Show();
  const Screen& final = r["final"];
  EXPECT_NE(final.Row(10).find("\xC4 FINAL RECOVERY STATUS FOR FILE ARCUST \xC4"),
            std::string::npos)
      << final.Show();
  EXPECT_NE(final.Row(15).find("All 3 records recovered successfully."), std::string::npos);
  EXPECT_EQ(Records(demo / "ARCUST"), customers);
  EXPECT_FALSE(fs::exists(demo / "USER1.CHK"));
  EXPECT_EQ(ItemBarRow(r["recovered"], "Recover Data Files"), 15) << r["recovered"].Show();
}

TEST_F(Suite, KudictFromTheMenuCopiesTheDictionaryAndWarnsTheSecondTime) {
  const fs::path tool = kst.Root() / "XTRIEVE";
  ASSERT_TRUE(Records(tool / "FILE.DDF").empty());
  // Dictionary Initialization: AR, the customers, confirmed; then once more,
  // the bar still on the item.
  const std::string copy = "<Enter><Enter><Enter><Enter>";
  RunResult r =
      Run(kDataFiles + "<Down><Down>" + copy + "<Dump:box><Enter><Esc><Esc><Dump:copied>" + copy +
          "<Enter><Dump:warning><Esc><Esc><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["box"].Text(14, 18, 22), "File Name  :    ARCUST") << r["box"].Show();
  EXPECT_EQ(r["box"].Text(16, 18, 20), "Company Key:    DEMO");
  const auto files = Records(tool / "FILE.DDF");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(0, 8), Word(1) + "ARCUST");
  const auto fields = Records(tool / "FIELD.DDF");
  ASSERT_EQ(fields.size(), 2u);
  for (const std::string& field : fields) EXPECT_EQ(field.substr(2, 2), Word(1));
  EXPECT_EQ(ItemBarRow(r["copied"], "Dictionary Initialization"), 16) << r["copied"].Show();
  EXPECT_NE(r["warning"].Row(20).find("Warning! ARCUST Already Exist"), std::string::npos)
      << r["warning"].Show();
  EXPECT_EQ(Records(tool / "FILE.DDF"), files);
}

}  // namespace
}  // namespace kst::test
