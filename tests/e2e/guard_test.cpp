// KUGUARD end to end: started in a frame program's place as the menu starts
// it, on a fixture installation with a compiled menu and a security file made
// with the record manager. The records it writes are checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "basic/mbf.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"
#include "tools/mkmenu/menusource.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace recman = plat::recman;

constexpr uint8_t kReverse = 0x70, kHigh = 0x0F, kFlash = 0x87;
constexpr int kRecordLength = 14;  // the template's: more than the 12 the programs use
constexpr const char* kPassword = "OLDPW";

// The utilities' menu: a separator in group 1 and a sub-menu.
constexpr const char* kMenu = R"(menu "KESTRANE UTILITIES" number=7
group "UTILITIES MENU" help=100
item "Printer File Maintenance" command=KUFILES number=1
item "System Files" command=*2 number=2
item " "
item "Colours" command=KUPAINT number=310
group "SYSTEM FILES" parent=1,2 help=200
item "Configuration" command=KUFILES number=3
item "Passwords" command=KUFILES number=4
item "Macros" command=KURECORD number=320
item "Ledger Upkeep" command=GLMAINT number=30
)";

// A security record as the programs write it: command, number, the two levels.
std::string Record(const std::string& command, int16_t number, const std::string& level) {
  std::string name = command;
  name.resize(8, ' ');
  std::string record = name + basic::Mki(number) + level;
  record.resize(kRecordLength, ' ');
  return record;
}

class Guard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu shell is not what these runs are about: KUGUARD's return to it
    // ends the run.
    fs::remove(kst_.Root() / "KUSHELL.EXE");
    fs::create_directories(kst_.Root() / "USER1");
    MakeMenu("UTMENU.MDF", kMenu);
  }

  fs::path SecurityFile() const { return kst_.Root() / "USER1" / "UTSEC"; }

  void MakeMenu(const std::string& name, const std::string& source) {
    std::string mdf, error;
    ASSERT_TRUE(mkmenu::CompileMenu(source, mdf, error)) << error;
    kst_.WriteFile("RESOURCE/" + name, mdf);
  }

  // UTSEC. with the given records and, when owner is not empty, that owner
  // name in access mode 3.
  void MakeSecurityFile(const std::vector<std::string>& records, const std::string& owner) {
    MakeRecordFile(SecurityFile(), kRecordLength, {"1:10:string"}, records, owner);
  }

  // Every record of UTSEC. in key order.
  std::vector<std::string> Records() const {
    std::unique_ptr<recman::File> file;
    EXPECT_EQ(recman::File::Open(SecurityFile().string(), 0, "", file, true), 0);
    std::vector<std::string> all;
    if (!file) return all;
    std::string key(30, ' '), data(kRecordLength, ' ');
    for (int op = recman::op::kGetFirst; file->Request(op, key, 0, data) == 0;
         op = recman::op::kGetNext)
      all.push_back(data);
    return all;
  }

  // Whether owner opens UTSEC. for writing (a wrong one reads only).
  bool Opens(const std::string& owner) const {
    std::unique_ptr<recman::File> file;
    return recman::File::Open(SecurityFile().string(), 0, owner, file) == 0 && !file->ReadOnly();
  }

  bool HasOwner() const {
    std::unique_ptr<recman::File> file;
    return recman::File::Open(SecurityFile().string(), 0, "", file, true) == 0 && file->HasOwner();
  }

  // KUGUARD started with launch parameter `parameter`, as the menu starts it.
  RunResult Run(int parameter, const std::string& keys, const std::string& faults = "") {
    if (!faults.empty()) kst_.Set("env.KST_RECMAN_FAULTS", faults);
    return kst_.Run(keys, SplitWords("KTFRAME BUILD COLOURS=0700000F171701 LAUNCH=" +
                                     std::to_string(parameter) + " CHAINTO KUGUARD"));
  }

  Installation kst_;
};

// An item's text as a box line shows it.
std::string BoxLine(const std::string& text) {
  std::string line = std::string((29 - text.size()) / 2 + 1, ' ') + text;
  line.resize(31, ' ');
  return line;
}

const std::vector<std::string> kOneRecord = {Record("KUPAINT", 310, "AW")};

// --- the password -------------------------------------------------------------

TEST_F(Guard, PasswordChangeAsksOldThenNewTwice) {
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(99,
                    "<Dump:old>OLD<Dump:typed>PW<Enter><Dump:new>NEW1<Enter>NEW2<Dump:verify>"
                    "<Enter><Dump:mismatch>NEW1<Enter>NEW1<Enter>");
  ASSERT_EQ(r.Count("tone"), 1) << r.output;
  const Screen& old = r["old"];
  EXPECT_NE(old.Row(2).find("SET SECURITY PASSWORD"), std::string::npos) << old.Show();
  EXPECT_NE(old.Row(25).find("<Esc>=Return to Menu"), std::string::npos);
  // Prompt and field centred together: column (80 - 30) / 2.
  EXPECT_EQ(old.Text(10, 25, 20), "Enter OLD Password: ");
  EXPECT_EQ(old.Text(10, 45, 10), std::string(10, ' '));
  EXPECT_EQ(old.Attr(10, 45), kReverse);
  EXPECT_EQ(r["typed"].Text(10, 45, 4), "\xFE\xFE\xFE ") << r["typed"].Show();
  EXPECT_EQ(r["new"].Text(12, 25, 20), "Enter NEW Password: ") << r["new"].Show();
  EXPECT_EQ(r["verify"].Text(14, 17, 36), "Enter NEW Password again to verify: ")
      << r["verify"].Show();
  // A mismatch: the verify row is cleared and the new password asked again.
  const Screen& mismatch = r["mismatch"];
  EXPECT_EQ(mismatch.Text(14, 1, 79), std::string(79, ' ')) << mismatch.Show();
  EXPECT_EQ(mismatch.Text(12, 25, 20), "Enter NEW Password: ");
  EXPECT_EQ(mismatch.Text(12, 45, 10), std::string(10, ' '));
  EXPECT_TRUE(Opens("NEW1"));
  EXPECT_FALSE(Opens(kPassword));
  EXPECT_EQ(Records(), kOneRecord);
}

TEST_F(Guard, AChangedPasswordOpensTheEditorAndTheOldOneIsRefused) {
  MakeSecurityFile(kOneRecord, kPassword);
  Run(99, "OLDPW<Enter>SECRET<Enter>SECRET<Enter>");
  ASSERT_TRUE(Opens("SECRET"));
  // The old password: status 46 on the update is a wrong password, not an error.
  RunResult r = Run(0, "<Dump:first>OLDPW<Enter><Dump:again>SECRET<Enter><Dump:editor><Esc>");
  EXPECT_EQ(r["first"].Text(14, 27, 16), "Enter Password: ") << r["first"].Show();
  EXPECT_NE(r["first"].Row(2).find("Set USER1's security"), std::string::npos);
  EXPECT_EQ(r["again"].Text(14, 27, 16), "Enter Password: ") << r["again"].Show();
  EXPECT_EQ(r["again"].Row(10).find("ERROR"), std::string::npos);
  EXPECT_NE(r["editor"].Row(2).find("Set USER1's security for: KESTRANE UTILITIES"),
            std::string::npos)
      << r["editor"].Show();
  EXPECT_EQ(r.Count("tone"), 1);
}

TEST_F(Guard, EscAtThePasswordLeavesTheFileAsItWas) {
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(99, "OLDPW<Enter>NEW<Esc>");
  EXPECT_TRUE(Opens(kPassword));
  r = Run(0, "<Esc>");
  EXPECT_TRUE(Opens(kPassword));
  EXPECT_EQ(Records(), kOneRecord);
  // Back to the menu, which these installations lack.
  EXPECT_EQ(r.last.Text(25, 1, 26), "program not found: KUSHELL") << r.last.Show();
}

TEST_F(Guard, AnEmptySecurityFileAcceptsNoPassword) {
  MakeSecurityFile({}, "");
  RunResult r = Run(0, "ANY<Enter><Enter><Dump:again><Esc>");
  EXPECT_EQ(r.Count("tone"), 2);
  EXPECT_EQ(r["again"].Text(14, 27, 16), "Enter Password: ") << r["again"].Show();
  EXPECT_TRUE(Records().empty());
  EXPECT_FALSE(HasOwner());
}

TEST_F(Guard, AnUnknownParameterAsksNothingAndChangesNothing) {
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(50, "<Dump:unknown><Enter><Esc>");
  EXPECT_EQ(
      r["unknown"].Text(13, 1, 80).find("Security function 50 is not known") != std::string::npos,
      true)
      << r["unknown"].Show();
  EXPECT_EQ(r["unknown"].Row(14).find("Password"), std::string::npos);
  EXPECT_EQ(Records(), kOneRecord);
  EXPECT_TRUE(Opens(kPassword));
}

// The change killed at each of its steps in turn: the file is left with the
// old password or the new one in force, never with none (which would let any
// password in).
TEST_F(Guard, APasswordChangeCutShortLeavesTheOldOrTheNewPassword) {
  int cuts = 0, oldOnes = 0;
  for (int step = 1; step <= 60; ++step) {
    MakeSecurityFile(kOneRecord, kPassword);
    kst_.Set("env.KST_KILL_AT", "KUGUARD:" + std::to_string(step));
    RunResult r = Run(99, "OLDPW<Enter>NEWPW<Enter>NEWPW<Enter>");
    const bool wasCut = r.output.find("ended by signal 9") != std::string::npos;
    const bool old = Opens(kPassword), fresh = Opens("NEWPW");
    EXPECT_NE(old, fresh) << "cut at step " << step;
    EXPECT_FALSE(Opens("WRONG")) << "cut at step " << step;
    EXPECT_EQ(Records(), kOneRecord) << "cut at step " << step;
    if (!wasCut) {
      EXPECT_TRUE(fresh) << r.output;
      break;
    }
    ++cuts;
    oldOnes += old ? 1 : 0;
  }
  // Cuts before the change and after it.
  EXPECT_GE(oldOnes, 5);
  EXPECT_GT(cuts, oldOnes);
}

// A set-owner that fails: the old owner is put back and the operator told.
struct OwnerFault {
  const char* name;
  const char* faults;
  const char* keys;  // after the three entries
  const char* message;
  int status;
  bool errorScreen;   // the record error screen came first
  bool owned = true;  // the file still has the old owner name
};

void PrintTo(const OwnerFault& c, std::ostream* os) {
  *os << c.name;
}

class GuardOwnerFault : public Guard, public ::testing::WithParamInterface<OwnerFault> {};

TEST_P(GuardOwnerFault, TheOldPasswordStaysInForce) {
  const OwnerFault& c = GetParam();
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(99, std::string("OLDPW<Enter>NEWPW<Enter>NEWPW<Enter>") + c.keys, c.faults);
  EXPECT_EQ(HasOwner(), c.owned) << r.output;
  EXPECT_TRUE(Opens(kPassword));
  EXPECT_EQ(Opens("NEWPW"), !c.owned);
  const Screen& told = r["told"];
  EXPECT_EQ(told.Text(13, 1, 80).find(c.message) != std::string::npos, true) << told.Show();
  std::string status = "Record manager status " + std::to_string(c.status);
  EXPECT_NE(told.Row(15).find(status), std::string::npos) << told.Show();
  if (c.errorScreen) {
    const Screen& error = r["error"];
    EXPECT_EQ(error.Text(13, 25, 12), "OPCODE% = 29") << error.Show();
    // The key buffer held the new password: it is not shown.
    EXPECT_EQ(error.Text(15, 25, 20), "KY$     = \xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE");
    EXPECT_EQ(error.Row(15).find("NEWPW"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Guard, GuardOwnerFault,
    ::testing::Values(
        // 46 comes back to the program, which looks at it.
        OwnerFault{"Refused", "op=29,file=UTSEC.,status=46,count=1", "<Dump:told><Esc>",
                   "New password NOT set: the old password stays in force", 46, false},
        // A status outside the returned set: the error screen, then the same.
        OwnerFault{"Fatal", "op=29,file=UTSEC.,status=2,count=1",
                   "<Dump:error><Esc><Dump:told><Esc>",
                   "New password NOT set: the old password stays in force", 2, true},
        OwnerFault{"ClearRefused", "op=30,file=UTSEC.,status=46", "<Dump:told><Esc>",
                   "Password NOT changed: the old password stays in force", 46, false},
        // Nothing takes: the operator is told the file has no password.
        OwnerFault{"RestoreFails", "op=29,file=UTSEC.,status=46", "<Dump:told><Esc>",
                   "New password NOT set: the security file has NO password", 46, false, false},
        // The putting back takes whatever status comes: no second error screen.
        OwnerFault{"RestoreFailsToo", "op=29,file=UTSEC.,status=2",
                   "<Dump:error><Esc><Dump:told><Esc>",
                   "New password NOT set: the security file has NO password", 2, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the level editor ---------------------------------------------------------

const std::string kTopBorder = "\xC9" + std::string(31, '\xCD') + "\xBB";

// What the first run makes of kMenu: an "AW" record for every item, the
// separator and the sub-menu item (under the menu's number) included; the
// record that was there keeps its level.
std::vector<std::string> FirstRunRecords(const std::string& kufiles1 = "AW",
                                         const std::string& kupaint = "NW",
                                         const std::string& glmaint = "AW") {
  std::vector<std::string> records = {
      Record("GLMAINT", 30, glmaint),  Record("", 0, "AW"),          Record("*2", 7, "AW"),
      Record("KUFILES", 1, kufiles1),  Record("KUFILES", 3, "AW"),   Record("KUFILES", 4, "AW"),
      Record("KUPAINT", 310, kupaint), Record("KURECORD", 320, "AW")};
  std::sort(records.begin(), records.end());
  return records;
}

std::vector<std::string> Sorted(std::vector<std::string> records) {
  std::sort(records.begin(), records.end());
  return records;
}

const std::vector<std::string> kRefusedColours = {Record("KUPAINT", 310, "NW")};

TEST_F(Guard, TheFirstRunMakesARecordForEveryItemAndShowsTheTopGroup) {
  MakeSecurityFile(kRefusedColours, kPassword);
  RunResult r = Run(0, "OLDPW<Enter><Dump:editor><Esc>");
  EXPECT_EQ(Sorted(Records()), FirstRunRecords());
  const Screen& s = r["editor"];
  EXPECT_NE(s.Row(2).find("Set USER1's security for: KESTRANE UTILITIES"), std::string::npos)
      << s.Show();
  // Four items: the box's top row is 14, its left column 24 (L - 2).
  EXPECT_EQ(s.Text(11, 25, 33), kTopBorder);
  EXPECT_EQ(s.Text(12, 24, 34), "\xDB\xBA" + BoxLine("UTILITIES MENU") + "\xBA");
  EXPECT_EQ(s.Text(13, 24, 34), "\xDB\xCC" + std::string(31, '\xCD') + "\xB9");
  EXPECT_EQ(s.Text(16, 24, 34), "\xDB\xBA" + std::string(31, ' ') + "\xBA");
  // The refused item is marked on the left border.
  EXPECT_EQ(s.Text(17, 24, 34), "\xDBN" + BoxLine("Colours") + "\xBA");
  EXPECT_EQ(s.Text(18, 24, 34), "\xDB\xC8" + std::string(31, '\xCD') + "\xBC");
  EXPECT_EQ(s.Text(19, 24, 30), std::string(30, '\xDB'));
  EXPECT_EQ(s.Attr(17, 30), kReverse);
  // The bar on item 1: pointers in the flash colours, the text high.
  EXPECT_EQ(s.Text(14, 26, 31), "\x10  Printer File Maintenance   \x11");
  EXPECT_EQ(s.Attr(14, 30), kHigh);
  EXPECT_EQ(s.Attr(14, 26), kFlash);
  EXPECT_EQ(s.Attr(14, 56), kFlash);
  EXPECT_NE(s.Row(25).find("<F1>=Process,  <F9>=Program security,  <F10>=Maintenance security"),
            std::string::npos);
}

TEST_F(Guard, F9AndF10SetTheLevelsThatF1Saves) {
  MakeSecurityFile(kRefusedColours, kPassword);
  // Item 1 (KUFILES, a maintenance program): refused and read only; item 2 (a
  // sub-menu): F10 does nothing; Down steps over the separator to item 4,
  // whose refusal F9 lifts.
  RunResult r = Run(0,
                    "OLDPW<Enter><F9><F10><Dump:marked><Down><F10><Down><Dump:four><F9>"
                    "<Dump:lifted><F1>");
  EXPECT_EQ(Sorted(Records()), FirstRunRecords("NR", "AW")) << r.output;
  EXPECT_EQ(r["marked"].Text(14, 25, 1), "N") << r["marked"].Show();
  EXPECT_EQ(r["marked"].Text(14, 57, 1), "R");
  EXPECT_EQ(r["marked"].Attr(14, 25), kReverse);
  EXPECT_EQ(r["four"].Text(15, 26, 31), BoxLine("System Files")) << r["four"].Show();
  EXPECT_EQ(r["four"].Text(17, 26, 1), "\x10");
  EXPECT_EQ(r["four"].Text(15, 57, 1), "\xBA");
  EXPECT_EQ(r["lifted"].Text(17, 25, 1), "\xBA");
}

TEST_F(Guard, F10ActsOnlyOnMaintenancePrograms) {
  MakeSecurityFile(kRefusedColours, kPassword);
  // In group 2: "MAINT" in the command takes it, KURECORD does not.
  RunResult r = Run(0, "OLDPW<Enter><Down><Enter><End><F10><Up><F10><Dump:sub><F1>");
  EXPECT_EQ(Sorted(Records()), FirstRunRecords("AW", "NW", "AR")) << r.output;
  EXPECT_EQ(r["sub"].Text(17, 57, 1), "R") << r["sub"].Show();
  EXPECT_EQ(r["sub"].Text(16, 57, 1), "\xBA");
}

TEST_F(Guard, EscOnTheTopGroupWritesNothing) {
  MakeSecurityFile(kRefusedColours, kPassword);
  RunResult r = Run(0, "OLDPW<Enter><F9><F10><End><F9><Esc>");
  EXPECT_EQ(Sorted(Records()), FirstRunRecords());
  EXPECT_EQ(r.last.Text(25, 1, 26), "program not found: KUSHELL") << r.last.Show();
}

TEST_F(Guard, EnterOnASubMenuCascadesTheBoxesAndEscComesBack) {
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(0, "OLDPW<Enter><Down><Enter><Dump:sub><Esc><Dump:back><Esc>");
  const Screen& sub = r["sub"];
  // Group 1 one level up: 2 rows higher and 12 columns further left.
  EXPECT_EQ(sub.Text(9, 13, 33), kTopBorder) << sub.Show();
  EXPECT_EQ(sub.Text(10, 12, 2), "\xDB\xBA");
  // Group 2, four items: its own top row 14 at column 24, over group 1's box.
  EXPECT_EQ(sub.Text(11, 25, 33), kTopBorder);
  EXPECT_EQ(sub.Text(12, 24, 34), "\xDB\xBA" + BoxLine("SYSTEM FILES") + "\xBA");
  EXPECT_EQ(sub.Text(14, 26, 31), "\x10        Configuration        \x11");
  const Screen& back = r["back"];
  EXPECT_EQ(back.Text(11, 25, 33), kTopBorder) << back.Show();
  EXPECT_EQ(back.Text(15, 26, 31), "\x10        System Files         \x11");
  EXPECT_EQ(back.Text(9, 13, 1), " ");
  // Each group's key waits carry its help context.
  EXPECT_GE(r.Count("help 200"), 1);
  EXPECT_GE(r.Count("help 100"), 2);
}

// The bar after the keys, from item 1 of the top group (rows 14 to 17).
struct BarCase {
  const char* name;
  const char* keys;
  int row;
};

void PrintTo(const BarCase& c, std::ostream* os) {
  *os << c.name;
}

class GuardBar : public Guard, public ::testing::WithParamInterface<BarCase> {};

TEST_P(GuardBar, Moves) {
  const BarCase& c = GetParam();
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(0, std::string("OLDPW<Enter>") + c.keys + "<Dump:bar><Esc>");
  const Screen& s = r["bar"];
  for (int row = 14; row <= 17; ++row)
    EXPECT_EQ(s.Text(row, 26, 1), row == c.row ? "\x10" : " ") << row << "\n" << s.Show();
}

INSTANTIATE_TEST_SUITE_P(Guard, GuardBar,
                         ::testing::Values(BarCase{"UpWraps", "<Up>", 17},
                                           BarCase{"DownWraps", "<End><Down>", 14},
                                           BarCase{"DownStepsOverTheSeparator", "<Down><Down>", 17},
                                           BarCase{"UpStepsOverTheSeparator", "<End><Up>", 15},
                                           BarCase{"EnterOnAProgramIsDown", "<Enter>", 15},
                                           BarCase{"Home", "<End><Home>", 14},
                                           BarCase{"Letter", "c", 17},
                                           BarCase{"LetterWraps", "<End>p", 14},
                                           BarCase{"UnknownLetterStays", "<Down>x", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Statuses the scan and the save cannot go on with end on the record error
// screen: no endless insert, no save reported as done.
struct WriteFault {
  const char* name;
  const char* faults;
  const char* keys;
  const char* opcode;
};

void PrintTo(const WriteFault& c, std::ostream* os) {
  *os << c.name;
}

class GuardWriteFault : public Guard, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(GuardWriteFault, EndsOnTheRecordErrorScreen) {
  const WriteFault& c = GetParam();
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(0, std::string("OLDPW<Enter>") + c.keys + "<Dump:error><Esc>", c.faults);
  const Screen& error = r["error"];
  EXPECT_EQ(error.Text(12, 25, 12), "STAT%   = 46") << error.Show();
  EXPECT_EQ(error.Text(13, 25, 11), c.opcode);
}

INSTANTIATE_TEST_SUITE_P(
    Guard, GuardWriteFault,
    ::testing::Values(WriteFault{"ScanInsert", "op=2,file=UTSEC.,status=46", "", "OPCODE% = 2"},
                      // The first update is the password's proof.
                      WriteFault{"SaveUpdate", "op=3,file=UTSEC.,status=46,nth=2", "<F9><F1>",
                                 "OPCODE% = 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Guard, TheMenuOfParameter12HasNoCodeAndBoxesSitByTheirSize) {
  MakeMenu("MENU.MDF", R"(menu "LONE MENU" number=3
group "ONE"
item "Long" command=*2 number=1
group "FOURTEEN" parent=1,1
item "A" command=A number=1
item "B" command=B number=2
item "C" command=C number=3
item "D" command=D number=4
item "E" command=E number=5
item "F" command=F number=6
item "G" command=G number=7
item "H" command=H number=8
item "I" command=I number=9
item "J" command=J number=10
item "K" command=K number=11
item "L" command=L number=12
item "M" command=M number=13
item "N" command=N number=14
)");
  MakeSecurityFile(kOneRecord, kPassword);
  RunResult r = Run(12, "OLDPW<Enter><Dump:one><Enter><Dump:fourteen><Esc><Esc>");
  const Screen& one = r["one"];
  EXPECT_NE(one.Row(2).find("Set USER1's security for: LONE MENU"), std::string::npos)
      << one.Show();
  EXPECT_EQ(one.Text(12, 25, 33), kTopBorder);  // one item: top row 15
  EXPECT_EQ(one.Text(15, 26, 1), "\x10");
  const Screen& fourteen = r["fourteen"];
  EXPECT_EQ(fourteen.Text(6, 25, 33), kTopBorder) << fourteen.Show();  // top row 9
  EXPECT_EQ(fourteen.Text(9, 26, 1), "\x10");
  EXPECT_EQ(fourteen.Text(23, 25, 33), "\xC8" + std::string(31, '\xCD') + "\xBC");
  EXPECT_EQ(Records().size(), 16u);
}

}  // namespace
}  // namespace kst::test
