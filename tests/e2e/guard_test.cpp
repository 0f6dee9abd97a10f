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
    recman::FileDef def;
    def.recordLength = kRecordLength;
    recman::KeyDef key;
    ASSERT_EQ(recman::ParseKey("1:10:string", key), "");
    def.keys.push_back(key);
    std::string error;
    ASSERT_EQ(recman::CreateFile(SecurityFile().string(), def, true, error), 0) << error;
    std::unique_ptr<recman::File> file;
    ASSERT_EQ(recman::File::Open(SecurityFile().string(), 0, "", file, true), 0);
    for (std::string data : records) {
      std::string k(30, ' ');
      ASSERT_EQ(file->Request(recman::op::kInsert, k, 0, data), 0);
    }
    file.reset();
    if (!owner.empty()) {
      ASSERT_EQ(recman::ResetOwner(SecurityFile().string(), owner, 3, error), 0);
    }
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
  RunResult r = Run(0, "<Dump:first>OLDPW<Enter><Dump:again>SECRET<Enter>");
  EXPECT_EQ(r["first"].Text(14, 27, 16), "Enter Password: ") << r["first"].Show();
  EXPECT_NE(r["first"].Row(2).find("Set USER1's security"), std::string::npos);
  EXPECT_EQ(r["again"].Text(14, 27, 16), "Enter Password: ") << r["again"].Show();
  EXPECT_EQ(r["again"].Row(10).find("ERROR"), std::string::npos);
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
                   "New password NOT set: the security file has NO password", 46, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kst::test
