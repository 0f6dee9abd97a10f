// KUBUILD and KUDICT end to end: started in a frame program's place (KTFRAME
// builds the common settings and chains to them) on installations the tests
// make: file lists, templates, data files and dictionaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "frame/frame.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;

// A record-manager file at a host path with the given keys and records.
void MakeFile(const fs::path& path, uint16_t recordLength, const std::vector<std::string>& keys,
              const std::vector<std::string>& records, const std::string& owner = "") {
  rm::FileDef def;
  def.recordLength = recordLength;
  for (const std::string& text : keys) {
    rm::KeyDef key;
    ASSERT_EQ(rm::ParseKey(text, key), "") << text;
    def.keys.push_back(key);
  }
  fs::create_directories(path.parent_path());
  std::string error;
  ASSERT_EQ(rm::CreateFile(path.string(), def, true, error), 0) << error;
  std::unique_ptr<rm::File> file;
  ASSERT_EQ(rm::File::Open(path.string(), 0, "", file, true), 0);
  for (std::string record : records) {
    record.resize(recordLength, ' ');
    std::string key(30, ' ');
    ASSERT_EQ(file->Request(rm::op::kInsert, key, 0, record), 0) << record;
  }
  file.reset();
  if (!owner.empty()) {
    ASSERT_EQ(rm::ResetOwner(path.string(), owner, 3, error), 0) << error;
  }
}

// The records of a file in physical order.
std::vector<std::string> Records(const fs::path& path) {
  std::vector<std::string> out;
  std::unique_ptr<rm::File> file;
  if (rm::File::Open(path.string(), 0, "", file, true) != 0) return out;
  std::string key(30, ' '), data(4096, ' ');
  for (int16_t s = file->Request(rm::op::kStepFirst, key, 0, data); s == 0;
       s = file->Request(rm::op::kStepNext, key, 0, data))
    out.push_back(data);
  return out;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Trim(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The menu the programs return to: KTFRAME in its place, which ends the run.
void StandInMenu(const Installation& kst) {
  fs::remove(kst.Root() / "KUSHELL.EXE");
  fs::create_symlink(BinDirectory() / "KTFRAME.EXE", kst.Root() / "KUSHELL.EXE");
}

// An installation with the AR application's file list and templates, and the
// company ACME.
class DataInit : public testing::Test {
 protected:
  void SetUp() override {
    kst_.WriteFile("ARFILES",
                   "ARCUST,CUSTOMER MASTER,1\r\n"
                   "ARINV,INVOICES,2\r\n"
                   "ARONE,ONE FILE,3\r\n"
                   "ARPARAMS,PARAMETERS,4\r\n");
    kst_.WriteFile("GLFILES",
                   "GLYRXX,LEDGER YEAR,1\r\n"
                   "GLCHART.001,CHART OF ACCOUNTS,2\r\n");
    MakeFile(Template("ARCUST"), 20, {"1:6:string"}, {});
    MakeFile(Template("ARINV"), 16, {"1:4:string"}, {});
    MakeFile(Template("XXPARAMS"), 10, {"1:2:string"}, {});
    MakeFile(Template("ARPARAMS"), 10, {"1:2:string"}, {});
    MakeFile(Template("GLYRXX"), 12, {"1:4:string"}, {});
    MakeFile(Template("GLCHART.NUL"), 12, {"1:4:string"}, {});
    fs::create_directories(kst_.Root() / "USER1");
    fs::create_directories(kst_.Root() / "ACME");
    StandInMenu(kst_);
  }

  fs::path Template(const std::string& name) const { return kst_.Root() / "DATA" / name; }
  fs::path Data(const std::string& name) const { return kst_.Root() / "ACME" / name; }

  // KUBUILD in a frame program's place: launch parameter 1 initializes.
  RunResult Build(const std::string& keys, int launch = 1) {
    return kst_.Run(keys, SplitWords("KTFRAME BUILD LAUNCH=" + std::to_string(launch) +
                                     " COMPANY=ACME CHAINTO KUBUILD"));
  }

  Installation kst_;
};

// The caution screen, the two windows and the key help, and an initialized
// file equal to its template byte for byte with no guard file left.
TEST_F(DataInit, InitializesAFileFromItsTemplate) {
  MakeFile(Data("ARCUST"), 20, {"1:6:string"}, {"C00001 OLD", "C00002 OLD"});
  RunResult r = Build(
      "<Dump:caution><Enter><Dump:apps><Enter><Dump:files><Enter><Dump:box><Enter>"
      "<Dump:back><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& caution = r["caution"];
  EXPECT_EQ(caution.Text(13, 36, 8), "CAUTION:") << caution.Show();
  EXPECT_EQ(Trim(caution.Row(15)),
            "     Initializing files which already contain data will erase that data.");
  EXPECT_NE(caution.Row(2).find("INITIALIZE DATA FILES"), std::string::npos);
  EXPECT_NE(caution.Row(25).find("<Enter>=Continue,  <Esc>=Return to Menu"), std::string::npos);

  const Screen& apps = r["apps"];
  EXPECT_NE(apps.Row(25).find(">=Move Window,   <Enter>=Select,   <Esc>=Return to Menu"),
            std::string::npos)
      << apps.Show();
  std::string all = apps.Show();
  EXPECT_NE(all.find("SELECT APPLICATION:"), std::string::npos) << all;
  EXPECT_NE(all.find("XTRIEVE"), std::string::npos);

  const Screen& files = r["files"];
  std::string list = files.Show();
  EXPECT_NE(list.find("SELECT FILE(S):"), std::string::npos) << list;
  EXPECT_NE(list.find("CUSTOMER MASTER"), std::string::npos);
  EXPECT_NE(list.find("ONE FILE"), std::string::npos);
  EXPECT_NE(files.Row(16).find("\xC4\xC4\xC4"
                               "ALL FILES\xC4\xC4\xC4"),
            std::string::npos)
      << list;
  EXPECT_NE(files.Row(25).find("<Home> <End> <PgUp> <PgDn>"), std::string::npos);

  const Screen& box = r["box"];
  EXPECT_EQ(box.Text(11, 25, 32), "FILE SELECTED FOR INITILIZATION:") << box.Show();
  EXPECT_EQ(box.Text(13, 32, 15), "CUSTOMER MASTER");
  EXPECT_EQ(box.Text(14, 32, 6), "ARCUST");
  EXPECT_EQ(box.Text(15, 32, 4), "ACME");
  EXPECT_EQ(box.Text(13, 17, 13), " Description ");

  EXPECT_EQ(Slurp(Data("ARCUST")), Slurp(Template("ARCUST")));
  EXPECT_TRUE(Records(Data("ARCUST")).empty());
  for (const char* left : {"USER1.CHK", "USER1.NEW", "USER1.CHN", "USER1.CHL"})
    EXPECT_FALSE(fs::exists(kst_.Root() / "ACME" / left)) << left;
  EXPECT_NE(r["back"].Show().find("SELECT FILE(S):"), std::string::npos) << r["back"].Show();
}

}  // namespace
}  // namespace kst::test
