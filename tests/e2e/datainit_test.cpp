// KUBUILD and KUDICT end to end: started in a frame program's place (KTFRAME
// builds the common settings and chains to them) on installations the tests
// make: file lists, templates, data files and dictionaries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "frame/frame.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;

// The records of a file in physical order.
std::vector<std::string> Records(const fs::path& path) {
  std::vector<std::string> out;
  std::unique_ptr<rm::File> file;
  if (rm::File::Open(path.string(), 0, "", file, true) != 0) return out;
  std::string key(30, ' '), data(4096, ' ');
  for (int16_t s = file->Request(rm::op::kStepFirst, key, 0, data); s == 0;
       s = file->Request(rm::op::kStepNext, key, 0, data))
    out.push_back(data.substr(0, file->Definition().recordLength));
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
    MakeRecordFile(Template("ARCUST"), 20, {"1:6:string"}, {});
    MakeRecordFile(Template("ARINV"), 16, {"1:4:string"}, {});
    MakeRecordFile(Template("XXPARAMS"), 10, {"1:2:string"}, {});
    MakeRecordFile(Template("ARPARAMS"), 10, {"1:2:string"}, {});
    MakeRecordFile(Template("GLYRXX"), 12, {"1:4:string"}, {});
    MakeRecordFile(Template("GLCHART.NUL"), 12, {"1:4:string"}, {});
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
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, {"C00001 OLD", "C00002 OLD"});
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

// Up to the confirmation of the first file of AR, then Enter.
constexpr const char* kFirstFile = "<Enter><Enter><Enter><Enter>";

TEST_F(DataInit, AMissingTemplateFailsAndKeepsTheOldFile) {
  MakeRecordFile(Data("ARINV"), 16, {"1:4:string"}, {"I001 OLD"});
  fs::remove(Template("ARINV"));
  const std::string before = Slurp(Data("ARINV"));
  RunResult r = Build("<Enter><Enter><Down><Enter><Enter><Dump:failed><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string row = Trim(r["failed"].Row(13));
  EXPECT_NE(
      row.find("Init Failed: Source=C:\\KST\\DATA\\ARINV, Dest=C:\\KST\\ACME\\ARINV, Status= 2"),
      std::string::npos)
      << r["failed"].Show();
  EXPECT_NE(r["failed"].Row(25).find("<Esc>=Return to Menu"), std::string::npos);
  EXPECT_EQ(Slurp(Data("ARINV")), before);
  EXPECT_FALSE(fs::exists(kst_.Root() / "ACME" / "USER1.CHK"));
}

// A copy that fails half-way never leaves its part in the file's place: the
// old file stays under its name, also for the next initialization.
TEST_F(DataInit, AFailedCopyNeverLosesTheOldFile) {
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, {"C00001 OLD"});
  const std::string before = Slurp(Data("ARCUST"));
  kst_.Set("env.KST_COPY_FAIL", "*.NEW");
  RunResult r = Build(std::string(kFirstFile) + "<Dump:failed><Esc>");
  EXPECT_NE(r["failed"].Row(13).find("Init Failed: Source="), std::string::npos)
      << r["failed"].Show();
  EXPECT_EQ(Slurp(Data("ARCUST")), before);
  // The next initialization, with a guard file standing there from before.
  kst_.WriteFile("ACME/USER1.CHK", "stale");
  RunResult again = Build(std::string(kFirstFile) + "<Dump:failed><Esc>");
  EXPECT_EQ(Slurp(Data("ARCUST")), before);
  EXPECT_EQ(Records(Data("ARCUST")).size(), 1u);
}

// A file open at another workstation is not replaced.
TEST_F(DataInit, AFileInUseElsewhereIsNotReplaced) {
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, {"C00001 OLD"});
  const std::string before = Slurp(Data("ARCUST"));
  Installation other;
  other.Set("drive.C", kst_.DriveC().string());
  RunResult holder;
  std::thread one([&] {
    holder = other.Run("", SplitWords("KTFRAME BUILD COMPANY=ACME OPEN 2 ARCUST -1 SIGNAL HELD "
                                      "WAITFILE DONE"));
  });
  RunResult r = kst_.Run(std::string("<F10>") + kFirstFile + "<Dump:inuse><Esc>",
                         SplitWords("KTFRAME BUILD LAUNCH=1 COMPANY=ACME HOTKEY 1 0044 "
                                    "KTFRAME_WAITFOR_READY_HELD CHAINTO KUBUILD"));
  kst_.WriteFile("DONE", "1");
  one.join();
  ASSERT_EQ(holder.exitCode, 0) << holder.output;
  const Screen& s = r["inuse"];
  EXPECT_NE(s.Row(13).find("Can't Init: C:\\KST\\ACME\\ARCUST currently in use (Error= 75)"),
            std::string::npos)
      << s.Show();
  EXPECT_EQ(Slurp(Data("ARCUST")), before);
  EXPECT_FALSE(fs::exists(kst_.Root() / "ACME" / "USER1.CHK"));
}

// A user of a screen group (a name with a dot) initializes as any other.
TEST_F(DataInit, AUserOfAScreenGroupGetsAValidGuardName) {
  kst_.Set("user", "USER1.002");
  fs::create_directories(kst_.Root() / "USER1.002");
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, {"C00001 OLD"});
  RunResult r = Build(std::string(kFirstFile) + "<Dump:back><Esc><Esc>");
  EXPECT_NE(r["back"].Show().find("SELECT FILE(S):"), std::string::npos) << r["back"].Show();
  EXPECT_EQ(Slurp(Data("ARCUST")), Slurp(Template("ARCUST")));
  EXPECT_FALSE(fs::exists(kst_.Root() / "ACME" / "USER1002.CHK"));
}

// The year of a ledger file: two digits, else a beep and the prompt again.
TEST_F(DataInit, AYearFileTakesTheTypedYear) {
  RunResult r = Build(
      "<Enter><End><Up><Up><Up><Up><Up><Enter><Enter><Dump:year>9<Enter>"
      "x9<Enter><Dump:again>95<Enter><Dump:box><Enter><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["year"].Row(13).find("Enter YEAR (2 digits): "), std::string::npos)
      << r["year"].Show();
  EXPECT_NE(r["again"].Row(13).find("Enter YEAR (2 digits): "), std::string::npos);
  EXPECT_EQ(r["box"].Text(14, 32, 6), "GLYR95") << r["box"].Show();
  EXPECT_EQ(Slurp(Data("GLYR95")), Slurp(Template("GLYRXX")));
  EXPECT_FALSE(fs::exists(Data("GLYRXX")));
}

TEST_F(DataInit, TheChartOfAccountsTakesAMultiFormatKey) {
  MakeRecordFile(Data("GLCHART.002"), 12, {"1:4:string"}, {"1000CASH"});
  RunResult r = Build(
      "<Enter><End><Up><Up><Up><Up><Up><Enter><Down><Enter><Dump:key>7<Enter>"
      "<Dump:missing><Enter>2<Enter><Dump:box><Enter><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["missing"].Row(13).find("Chart of Accounts file not found for MULTI-FORMAT Key 007"),
            std::string::npos)
      << r["missing"].Show();
  EXPECT_EQ(r["box"].Text(14, 32, 11), "GLCHART.002") << r["box"].Show();
  EXPECT_EQ(Slurp(Data("GLCHART.002")), Slurp(Template("GLCHART.NUL")));
}

// The run over all files: "ALL" exactly, then every file of the list; a key
// waiting between two files is looked at, and Esc stops the run there.
TEST_F(DataInit, TheAllFilesRunInitializesEveryFile) {
  MakeRecordFile(Template("ARONE"), 8, {"1:2:string"}, {});
  RunResult lower = Build("<Enter><Enter><End><Enter><Dump:type>all<Enter><Esc><Esc>");
  EXPECT_NE(lower["type"].Row(13).find("Type 'ALL' and press <Enter> to begin"), std::string::npos)
      << lower["type"].Show();
  EXPECT_NE(lower["type"].Row(11).find(" Company Key: ACME "), std::string::npos);
  EXPECT_FALSE(fs::exists(Data("ARCUST")));

  // The script hands a key to every second poll: Esc comes before the last file.
  RunResult stopped = Build("<Enter><Enter><End><Enter>ALL<Enter>x<Esc><Esc><Esc>");
  ASSERT_EQ(stopped.exitCode, 0) << stopped.output << stopped.last.Show();
  EXPECT_EQ(Slurp(Data("ARONE")), Slurp(Template("ARONE")));
  EXPECT_FALSE(fs::exists(Data("ARPARAMS")));

  RunResult r = Build("<Enter><Enter><End><Enter>ALL<Enter>xxxxxxxx<Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.last.Show();
  for (const char* name : {"ARCUST", "ARINV", "ARONE", "ARPARAMS"})
    EXPECT_EQ(Slurp(Data(name)), Slurp(Template(name))) << name;
}

// --- recovery --------------------------------------------------------------------------

const std::vector<std::string> kThreeCustomers = {"C00001 ANN", "C00002 BOB", "C00003 CID"};

std::vector<std::string> Padded(std::vector<std::string> records, std::size_t length) {
  for (std::string& r : records) r.resize(length, ' ');
  return records;
}

// The files a replacement may leave in the company directory.
bool LeftOver(const fs::path& directory) {
  for (const char* name : {"USER1.CHK", "USER1.NEW", "USER1.CHN", "USER1.CHL"})
    if (fs::exists(directory / name)) return true;
  return false;
}

TEST_F(DataInit, RecoveryOffersThirteenApplicationsAndLeavesSomeFilesOut) {
  RunResult r = Build("<Enter><Dump:apps><Enter><Dump:files><Esc><Esc>", 0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["apps"].Row(2).find("RECOVER DATA FILES"), std::string::npos);
  const std::string apps = r["apps"].Show();
  EXPECT_EQ(apps.find("XTRIEVE"), std::string::npos) << apps;
  EXPECT_NE(apps.find("JOB COST INTERFACE"), std::string::npos);
  const std::string files = r["files"].Show();
  EXPECT_EQ(files.find("ONE FILE"), std::string::npos) << files;
  EXPECT_EQ(files.find("ALL FILES"), std::string::npos);
  EXPECT_NE(files.find("PARAMETERS"), std::string::npos);
}

TEST_F(DataInit, RecoversEveryRecordOfAFile) {
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, kThreeCustomers);
  RunResult r =
      Build("<Enter><Enter><Enter><Enter><Dump:order><Enter><Dump:final><Esc><Esc><Esc>", 0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["order"].Text(11, 28, 27), "FILE SELECTED FOR RECOVERY:") << r["order"].Show();
  EXPECT_NE(r["order"].Row(22).find("CORRECT/OPTIMIZE (C/O): C"), std::string::npos);
  const Screen& final = r["final"];
  EXPECT_NE(final.Row(10).find("\xC4 FINAL RECOVERY STATUS FOR FILE ARCUST \xC4"),
            std::string::npos)
      << final.Show();
  EXPECT_NE(final.Row(15).find("All 3 records recovered successfully."), std::string::npos);
  EXPECT_EQ(Records(Data("ARCUST")), Padded(kThreeCustomers, 20));
  EXPECT_FALSE(fs::exists(kst_.Root() / "USER1" / "ARCUST.SAV"));
  EXPECT_FALSE(fs::exists(kst_.Root() / "ACME" / "USER1.CHK"));
}

TEST_F(DataInit, RecoveryAlongAKeyRefusesAKeyTheFileLacks) {
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, kThreeCustomers);
  RunResult r = Build(
      "<Enter><Enter><Enter><Enter>O<Enter><Dump:key>5<Enter><Dump:refused><Esc>"
      "<Dump:again><Enter>O<Enter>0<Enter><Dump:final><Esc><Esc><Esc>",
      0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["key"].Row(18).find("Enter Key Number to access file by (zero is the default)"),
            std::string::npos)
      << r["key"].Show();
  EXPECT_NE(r["refused"].Row(13).find(
                "User Input Error: 5 is not a valid Key Number for the file ARCUST"),
            std::string::npos)
      << r["refused"].Show();
  EXPECT_EQ(r["again"].Text(11, 28, 27), "FILE SELECTED FOR RECOVERY:") << r["again"].Show();
  EXPECT_NE(r["final"].Row(15).find("All 3 records recovered successfully."), std::string::npos)
      << r["final"].Show();
  EXPECT_EQ(Records(Data("ARCUST")), Padded(kThreeCustomers, 20));
}

TEST_F(DataInit, AnEmptyFileHasNothingToRecover) {
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, {});
  // Esc at the reading order is Esc in the confirmation: the list again.
  RunResult r = Build(
      "<Enter><Enter><Enter><Enter><Esc><Dump:list><Enter><Enter><Enter><Dump:none><Esc><Esc><Esc>",
      0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["list"].Show().find("SELECT FILE(S):"), std::string::npos) << r["list"].Show();
  EXPECT_EQ(r["none"].Text(14, 26, 27), "No records found to recover") << r["none"].Show();
  EXPECT_EQ(r["none"].Text(12, 17, 43), "Attempt to recover records from file ARCUST");
}

// Records the new file refuses as duplicates stay in the save file, which the
// final screen names.
TEST_F(DataInit, DuplicatesAreCountedAndTheSaveFileKept) {
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string:dup"},
                 {"C00001 ANN", "C00001 BOB", "C00003 CID"});
  RunResult r = Build("<Enter><Enter><Enter><Enter><Enter><Dump:final><Esc><Esc><Esc>", 0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& s = r["final"];
  EXPECT_EQ(s.Text(13, 10, 54), "Total records in original file before recovery:      3")
      << s.Show();
  EXPECT_EQ(s.Text(14, 10, 54), "Total records NOT LOADED due to duplicate keys:      1");
  EXPECT_EQ(s.Text(15, 10, 54), "Total records RECOVERED to new file           :      2");
  EXPECT_NE(s.Row(18).find("Data has been saved in file C:\\KST\\USER1\\ARCUST.SAV"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(kst_.Root() / "USER1" / "ARCUST.SAV"));
  EXPECT_EQ(Records(Data("ARCUST")).size(), 2u);
}

// In recovery a parameters file is made anew from the shared template.
TEST_F(DataInit, RecoveryMakesAParametersFileFromTheSharedTemplate) {
  MakeRecordFile(Template("XXPARAMS"), 12, {"1:2:string"}, {});
  MakeRecordFile(Data("ARPARAMS"), 10, {"1:2:string"}, {"01 FIRST", "02 SECOND"});
  RunResult r =
      Build("<Enter><Enter><Down><Down><Enter><Enter><Enter><Dump:final><Esc><Esc><Esc>", 0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["final"].Row(15).find("All 2 records recovered successfully."), std::string::npos)
      << r["final"].Show();
  EXPECT_EQ(Records(Data("ARPARAMS")), Padded({"01 FIRST", "02 SECOND"}, 12));
}

// Reads and inserts that fail, as the record manager is made to fail them.
struct AbnormalCase {
  const char* name;
  const char* faults;
  const char* keys;  // after the reading order
  int row;           // where `text` is to be seen on the dump "seen"
  const char* text;
  std::size_t records;  // in the file afterwards
  bool saveFileKept;
};

void PrintTo(const AbnormalCase& c, std::ostream* os) {
  *os << c.name;
}

class DataInitAbnormal : public DataInit, public testing::WithParamInterface<AbnormalCase> {};

TEST_P(DataInitAbnormal, Recovery) {
  const AbnormalCase& c = GetParam();
  MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, kThreeCustomers);
  kst_.Set("env.KST_RECMAN_FAULTS", c.faults);
  RunResult r = Build(std::string("<Enter><Enter><Enter><Enter><Enter>") + c.keys, 0);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.last.Show();
  EXPECT_NE(r["seen"].Row(c.row).find(c.text), std::string::npos) << r["seen"].Show();
  EXPECT_EQ(Records(Data("ARCUST")).size(), c.records);
  EXPECT_EQ(fs::exists(kst_.Root() / "USER1" / "ARCUST.SAV"), c.saveFileKept);
  EXPECT_FALSE(LeftOver(kst_.Root() / "ACME"));
}

INSTANTIATE_TEST_SUITE_P(
    DataInit, DataInitAbnormal,
    testing::Values(
        // The first read fails: the short screen, nothing made anew.
        AbnormalCase{"FirstRead", "op=24,file=ARCUST,status=8,nth=1",
                     "<Dump:seen><Esc><Esc><Esc><Esc>", 10,
                     "ABNORMAL TERMINATION OF RECOVER ON FILE : ARCUST", 3, true},
        // A later read fails: the counts, then Abort keeps the file as it was.
        AbnormalCase{"LaterReadAbort", "op=24,file=ARCUST,status=8,nth=3",
                     "<Dump:seen>x<Enter>A<Enter><Esc><Esc><Esc>", 16,
                     "Total no. of reclaimable records :      2", 3, true},
        // Save: the records read are loaded into the new file.
        AbnormalCase{"LaterReadSave", "op=24,file=ARCUST,status=8,nth=3",
                     "S<Enter><Dump:seen><Esc><Esc><Esc><Esc>", 15,
                     "All 2 records recovered successfully.", 2, false},
        // An insert that fails stops the load (into the work file); the save file stays.
        AbnormalCase{"LoadStops", "op=2,file=USER1.NEW,status=10,nth=2",
                     "<Dump:seen><Esc><Esc><Esc><Esc>", 17, "- Abnormal TERMINATION of load -", 1,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// After a year that is not on file, the record manager's directory is the
// root again: the next application's list is read.
TEST_F(DataInit, AYearNotOnFileLeavesTheListsReadable) {
  RunResult r = Build(
      "<Enter><End><Up><Up><Up><Up><Enter><Enter>9x<Enter>95<Enter>"
      "<Dump:missing><Esc><Esc><Home><Enter><Dump:files><Esc><Esc>",
      0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["missing"].Row(16).find("Year \"95\"' NOT on file "), std::string::npos)
      << r["missing"].Show();
  EXPECT_NE(r["missing"].Row(25).find("<Enter>=Re-Enter Year,  <Esc>=Abort"), std::string::npos);
  EXPECT_NE(r["files"].Show().find("CUSTOMER MASTER"), std::string::npos) << r["files"].Show();
}

// --- a run cut short -------------------------------------------------------------------

// The copies' temporaries of a directory (the copy service's work names).
int CopyTemporaries(const fs::path& directory) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().filename().string().rfind(".kstcopy-", 0) == 0) ++n;
  return n;
}

// The program is killed at each step of its file and record-manager work in
// turn. Right after the kill the file under its name is whole: the old one
// or the template. The next run in the directory (an initialization of
// another file) clears what the cut left, the copy's temporary included.
TEST_F(DataInit, AnInitializationCutShortNeverLosesTheOldFile) {
  int cuts = 0;
  for (int step = 1; step <= 100; ++step) {
    MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, kThreeCustomers);
    const std::string old = Slurp(Data("ARCUST"));
    kst_.Set("env.KST_KILL_AT", "KUBUILD:" + std::to_string(step));
    RunResult cut = Build(std::string(kFirstFile) + "<Esc><Esc>");
    const bool wasCut = cut.output.find("ended by signal 9") != std::string::npos;
    kst_.Set("env.KST_KILL_AT", "");
    const std::string atCut = Slurp(Data("ARCUST"));
    EXPECT_TRUE(atCut == old || atCut == Slurp(Template("ARCUST"))) << "cut at step " << step;
    RunResult next = Build("<Enter><Enter><Down><Enter><Enter><Esc><Esc>");
    ASSERT_EQ(next.exitCode, 0) << next.output << next.last.Show();
    const std::string now = Slurp(Data("ARCUST"));
    EXPECT_TRUE(now == atCut) << "cut at step " << step;
    EXPECT_FALSE(LeftOver(kst_.Root() / "ACME")) << "cut at step " << step;
    EXPECT_EQ(CopyTemporaries(kst_.Root() / "ACME"), 0) << "cut at step " << step;
    if (!wasCut) break;
    ++cuts;
  }
  EXPECT_GE(cuts, 8);
}

// A recovery cut short at any step: right after the kill the file opens and
// holds its records, the old ones or the whole reload, never fewer; records
// written to it then are kept by the next run.
TEST_F(DataInit, ARecoveryCutShortNeverLosesTheOldFile) {
  int cuts = 0;
  const std::vector<std::string> four = {"C00001 ANN", "C00002 BOB", "C00003 CID", "C00004 DAN"};
  for (int step = 1; step <= 200; ++step) {
    MakeRecordFile(Data("ARCUST"), 20, {"1:6:string"}, kThreeCustomers);
    kst_.Set("env.KST_KILL_AT", "KUBUILD:" + std::to_string(step));
    RunResult cut = Build("<Enter><Enter><Enter><Enter><Enter><Esc><Esc><Esc>", 0);
    const bool wasCut = cut.output.find("ended by signal 9") != std::string::npos;
    kst_.Set("env.KST_KILL_AT", "");
    ASSERT_EQ(Records(Data("ARCUST")), Padded(kThreeCustomers, 20)) << "cut at step " << step;
    {
      std::unique_ptr<rm::File> file;
      ASSERT_EQ(rm::File::Open(Data("ARCUST").string(), 0, "", file, true), 0);
      std::string key(30, ' '), record = Padded({four[3]}, 20)[0];
      ASSERT_EQ(file->Request(rm::op::kInsert, key, 0, record), 0) << "cut at step " << step;
    }
    RunResult next = Build("<Enter><Enter><Down><Enter><Enter><Esc><Esc>");
    ASSERT_EQ(next.exitCode, 0) << next.output << next.last.Show();
    EXPECT_EQ(Records(Data("ARCUST")), Padded(four, 20)) << "cut at step " << step;
    EXPECT_FALSE(LeftOver(kst_.Root() / "ACME")) << "cut at step " << step;
    EXPECT_EQ(CopyTemporaries(kst_.Root() / "ACME"), 0) << "cut at step " << step;
    if (!wasCut) break;
    ++cuts;
  }
  EXPECT_GE(cuts, 30);
}

// The next copy into a directory clears the temporaries of copies whose
// makers no longer run, and never one that a running process holds: by its
// pid in the name, or by its lock.
TEST_F(DataInit, TheNextCopyClearsOnlyWhatDeadCopiesLeft) {
  const fs::path acme = kst_.Root() / "ACME";
  const std::string mine = ".kstcopy-" + std::to_string(getpid()) + "-live01";
  const std::string dead = ".kstcopy-999999999-dead01";
  const std::string locked = ".kstcopy-999999999-held01";
  // A maker killed and not yet reaped by its parent runs no more.
  const pid_t zombie = fork();
  if (zombie == 0) _exit(0);
  ASSERT_GT(zombie, 0);
  const std::string killed = ".kstcopy-" + std::to_string(zombie) + "-zomb01";
  for (const std::string& name : {mine, dead, locked, killed, std::string(".kstcopy-old001")})
    kst_.WriteFile("ACME/" + name, "part");
  const int fd = open((acme / locked).c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);
  RunResult r = Build(std::string(kFirstFile) + "<Esc><Esc>");
  close(fd);
  waitpid(zombie, nullptr, 0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(acme / mine));
  EXPECT_TRUE(fs::exists(acme / locked));
  EXPECT_FALSE(fs::exists(acme / dead));
  EXPECT_FALSE(fs::exists(acme / killed));
  EXPECT_FALSE(fs::exists(acme / ".kstcopy-old001"));
  EXPECT_EQ(Slurp(Data("ARCUST")), Slurp(Template("ARCUST")));
}

// --- the dictionary copy ---------------------------------------------------------------

std::string IdBytes(int id) {
  return std::string{static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF)};
}

std::string Pad(const std::string& text, std::size_t length) {
  std::string out = text.substr(0, length);
  out.resize(length, ' ');
  return out;
}

std::string FileRecord(int id, const std::string& name) {
  return Pad(IdBytes(id) + Pad(name, 20) + "LOCATION", 97);
}
std::string FieldRecord(int id, int file, const std::string& name) {
  return IdBytes(id) + IdBytes(file) + Pad(name, 20) + "S" + IdBytes(0) + IdBytes(10) + "0";
}
std::string DefaultsRecord(int field, const std::string& text) {
  return IdBytes(field) + "H" + Pad(text, 20);
}
std::string IndexRecord(int file, int field, int number) {
  return IdBytes(file) + IdBytes(field) + IdBytes(number) + IdBytes(0) + IdBytes(0);
}

struct Dictionary {
  std::vector<std::string> files, fields, defaults, indexes;
};

void MakeDictionary(const fs::path& directory, const Dictionary& d) {
  const std::string owner = frame::DictionaryOwner();
  MakeRecordFile(directory / "FILE.DDF", 97, {"1:2:int", "3:20:string:dup"}, d.files, owner);
  MakeRecordFile(directory / "FIELD.DDF", 30, {"1:2:int", "3:2:int:dup", "5:20:string:dup"},
                 d.fields, owner);
  MakeRecordFile(directory / "DEFAULTS.DDF", 23, {"1:2:int+3:1:string:dup"}, d.defaults, owner);
  MakeRecordFile(directory / "INDEX.DDF", 10, {"1:2:int:dup", "3:2:int:dup"}, d.indexes, owner);
}

class Dict : public DataInit {
 protected:
  void SetUp() override {
    DataInit::SetUp();
    kst_.WriteFile("ARFILES",
                   "ARCUST,CUSTOMER MASTER,1\r\n"
                   "ARINV,INVOICES,2\r\n"
                   "ARKEYS,KEYS,3\r\n"
                   "AR.DAT,WITH A DOT,4\r\n"
                   "LOTEST,SHARED,5\r\n"
                   "ARGONE,NOT IN MASTER,6\r\n");
    Dictionary master;
    master.files = {FileRecord(5, "ARCUST"), FileRecord(6, "ARINV")};
    master.fields = {FieldRecord(10, 5, "CUST-NO"), FieldRecord(11, 5, "CUST-NAME"),
                     FieldRecord(12, 6, "INV-NO"), FieldRecord(13, 6, "CUST-NO")};
    master.defaults = {DefaultsRecord(11, "NO NAME"), DefaultsRecord(13, "000000")};
    master.indexes = {IndexRecord(5, 10, 0), IndexRecord(6, 12, 0), IndexRecord(6, 13, 1)};
    MakeDictionary(kst_.Root() / "DATA", master);
    // The query tool's: a file of another application that has a field of
    // the same name as one of AR's.
    Dictionary tool;
    tool.files = {FileRecord(7, "GLMAST")};
    tool.fields = {FieldRecord(19, 7, "ACCOUNT"), FieldRecord(20, 7, "CUST-NO")};
    tool.indexes = {IndexRecord(7, 19, 0)};
    MakeDictionary(Tool(), tool);
  }

  fs::path Tool() const { return kst_.Root() / "XTRIEVE"; }
  std::vector<std::string> ToolRecords(const char* file) const { return Records(Tool() / file); }

  RunResult RunDict(const std::string& keys) {
    return kst_.Run(keys, SplitWords("KTFRAME BUILD COMPANY=ACME CHAINTO KUDICT"));
  }
};

TEST_F(Dict, CopiesADefinitionWithIdsAfterTheHighest) {
  RunResult r = RunDict(
      "<Dump:caution><Enter><Dump:apps><Enter><Dump:files><Enter>"
      "<Dump:box><Enter><Dump:back><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["caution"].Row(2).find("DDF FILE INITIALIZATION"), std::string::npos);
  EXPECT_EQ(r["caution"].Text(13, 36, 8), "CAUTION:") << r["caution"].Show();
  EXPECT_NE(r["apps"].Show().find("SELECT SYSTEM:"), std::string::npos) << r["apps"].Show();
  EXPECT_EQ(r["apps"].Show().find("XTRIEVE"), std::string::npos);
  const std::string files = r["files"].Show();
  EXPECT_NE(files.find("CUSTOMER MASTER"), std::string::npos) << files;
  for (const char* left : {"KEYS", "WITH A DOT", "SHARED"})
    EXPECT_EQ(files.find(left), std::string::npos) << left;
  const Screen& box = r["box"];
  EXPECT_EQ(box.Text(12, 18, 31), "Selection  :    CUSTOMER MASTER") << box.Show();
  EXPECT_EQ(box.Text(14, 18, 22), "File Name  :    ARCUST");
  EXPECT_EQ(box.Text(16, 18, 20), "Company Key:    ACME");
  EXPECT_NE(box.Row(25).find("<Enter>=Continue,   <Esc>=Abort"), std::string::npos);

  EXPECT_EQ(ToolRecords("FILE.DDF"),
            (std::vector<std::string>{FileRecord(7, "GLMAST"), FileRecord(8, "ARCUST")}));
  EXPECT_EQ(
      ToolRecords("FIELD.DDF"),
      (std::vector<std::string>{FieldRecord(19, 7, "ACCOUNT"), FieldRecord(20, 7, "CUST-NO"),
                                FieldRecord(21, 8, "CUST-NO"), FieldRecord(22, 8, "CUST-NAME")}));
  EXPECT_EQ(ToolRecords("DEFAULTS.DDF"), (std::vector<std::string>{DefaultsRecord(22, "NO NAME")}));
  // The index names the copied file's own CUST-NO, not the other file's.
  EXPECT_EQ(ToolRecords("INDEX.DDF"),
            (std::vector<std::string>{IndexRecord(7, 19, 0), IndexRecord(8, 21, 0)}));
}

TEST_F(Dict, AnEmptyDictionaryStartsAtOne) {
  MakeDictionary(Tool(), {});
  RunResult r = RunDict("<Enter><Enter><Down><Enter><Enter><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ToolRecords("FILE.DDF"), (std::vector<std::string>{FileRecord(1, "ARINV")}));
  EXPECT_EQ(ToolRecords("FIELD.DDF"),
            (std::vector<std::string>{FieldRecord(1, 1, "INV-NO"), FieldRecord(2, 1, "CUST-NO")}));
  EXPECT_EQ(ToolRecords("DEFAULTS.DDF"), (std::vector<std::string>{DefaultsRecord(2, "000000")}));
  EXPECT_EQ(ToolRecords("INDEX.DDF"),
            (std::vector<std::string>{IndexRecord(1, 1, 0), IndexRecord(1, 2, 1)}));
}

// A definition already there: the warning, Esc keeps it, Enter replaces it.
TEST_F(Dict, ADefinitionThereIsReplacedOnlyOnEnter) {
  RunResult first = RunDict("<Enter><Enter><Enter><Enter><Esc><Esc>");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto files = ToolRecords("FILE.DDF"), fields = ToolRecords("FIELD.DDF");
  RunResult kept = RunDict("<Enter><Enter><Enter><Enter><Dump:warning><Esc><Esc><Esc>");
  ASSERT_EQ(kept.exitCode, 0) << kept.output;
  EXPECT_NE(kept["warning"].Row(20).find("Warning! ARCUST Already Exist"), std::string::npos)
      << kept["warning"].Show();
  EXPECT_NE(kept["warning"].Row(25).find("<Enter> = Proceed     <Esc> = Abort"), std::string::npos);
  EXPECT_EQ(ToolRecords("FILE.DDF"), files);
  RunResult replaced = RunDict("<Enter><Enter><Enter><Enter><Enter><Esc><Esc>");
  ASSERT_EQ(replaced.exitCode, 0) << replaced.output;
  EXPECT_EQ(ToolRecords("FILE.DDF"), files);
  EXPECT_EQ(ToolRecords("FIELD.DDF"), fields);
  EXPECT_EQ(ToolRecords("DEFAULTS.DDF").size(), 1u);
  EXPECT_EQ(ToolRecords("INDEX.DDF").size(), 2u);
}

// A definition the master lacks is not deleted from the query tool's.
TEST_F(Dict, ADefinitionTheMasterLacksIsKept) {
  Dictionary tool;
  tool.files = {FileRecord(7, "ARGONE")};
  tool.fields = {FieldRecord(19, 7, "GONE-NO")};
  MakeDictionary(Tool(), tool);
  RunResult r = RunDict("<Enter><Enter><End><Up><Enter><Enter><Dump:lacks><Enter><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["lacks"].Row(20).find("Warning! ARGONE Not In Master Dictionary - Not Replaced"),
            std::string::npos)
      << r["lacks"].Show();
  EXPECT_EQ(ToolRecords("FILE.DDF"), tool.files);
  EXPECT_EQ(ToolRecords("FIELD.DDF"), tool.fields);
}

TEST_F(Dict, TheAllFilesRunCopiesEveryFile) {
  MakeDictionary(Tool(), {});
  RunResult r = RunDict("<Enter><Enter><End><Enter><Dump:type>ALL<Enter>xxxxxxxx<Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.last.Show();
  EXPECT_NE(r["type"].Row(13).find("Type 'ALL' and press <Enter> to begin"), std::string::npos)
      << r["type"].Show();
  EXPECT_EQ(ToolRecords("FILE.DDF"),
            (std::vector<std::string>{FileRecord(1, "ARCUST"), FileRecord(2, "ARINV")}));
  EXPECT_EQ(ToolRecords("FIELD.DDF").size(), 4u);
}

// Two workstations: the first holds the definition's record while it asks
// whether to replace it; the second's locked read retries, asks, and goes on
// once the first has let the record go.
TEST_F(Dict, ALockedDefinitionWaitsForTheOtherWorkstation) {
  Dictionary tool;
  tool.files = {FileRecord(7, "GLMAST"), FileRecord(8, "ARCUST")};
  tool.fields = {FieldRecord(20, 8, "OLD-FIELD")};
  MakeDictionary(Tool(), tool);
  Installation other;
  other.Set("drive.C", kst_.DriveC().string());
  StandInMenu(other);
  RunResult holder;
  std::thread one([&] {
    holder = kst_.Run("<Enter><Enter><Enter><Enter><F10><Esc><Down><Enter><Enter><F9><Esc><Esc>",
                      SplitWords("KTFRAME BUILD COMPANY=ACME HOTKEY 1 0044 "
                                 "KTFRAME_WAITFOR_AHOLDS_BASKED HOTKEY 2 0043 "
                                 "KTFRAME_WAITFOR_AFREED_AHOLDS CHAINTO KUDICT"));
  });
  RunResult waiter = other.Run(
      "<Enter><Enter><Enter><F10><Enter><Dump:lock><F9><Enter><Dump:warning><Enter><Esc><Esc>",
      SplitWords("KTFRAME BUILD RETRIES=2 DELAY=10 COMPANY=ACME HOTKEY 1 0044 "
                 "KTFRAME_WAITFOR_BSTART_AHOLDS HOTKEY 2 0043 KTFRAME_WAITFOR_BASKED_AFREED "
                 "CHAINTO KUDICT"));
  one.join();
  ASSERT_EQ(holder.exitCode, 0) << holder.output;
  ASSERT_EQ(waiter.exitCode, 0) << waiter.output;
  EXPECT_EQ(waiter["lock"].Text(25, 1, 11), "LOCK ACTIVE") << waiter["lock"].Show();
  EXPECT_NE(waiter["warning"].Row(20).find("Warning! ARCUST Already Exist"), std::string::npos)
      << waiter["warning"].Show();
  // The old definition and its field went; the copy took the next ids.
  const auto files = ToolRecords("FILE.DDF");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], FileRecord(7, "GLMAST"));
  const auto fields = ToolRecords("FIELD.DDF");
  for (const std::string& f : fields) EXPECT_EQ(f.find("OLD-FIELD"), std::string::npos);
  EXPECT_EQ(fields.size(), 4u);
}

// The demo installation's data of these programs, as the build makes it.
TEST(DemoData, InitializesAndCopiesTheDemoApplications) {
  Installation kst;
  fs::remove_all(kst.Root());  // the built programs, linked in; the demo instead
  ASSERT_TRUE(InstallDemo(kst.DriveC().parent_path())) << "cmake --install failed";
  fs::create_symlink(BinDirectory() / "KTFRAME.EXE", kst.Root() / "KTFRAME.EXE");
  StandInMenu(kst);
  fs::create_directories(kst.Root() / "USER1");
  RunResult built = kst.Run("<Enter><Enter><End><Enter>ALL<Enter>xxxxxxxxxx<Esc><Esc>",
                            SplitWords("KTFRAME BUILD LAUNCH=1 COMPANY=DEMO CHAINTO KUBUILD"));
  ASSERT_EQ(built.exitCode, 0) << built.output << built.last.Show();
  for (const char* name : {"ARCUST", "ARINVOIC", "ARHIST", "ARONE"}) {
    ASSERT_TRUE(fs::exists(kst.Root() / "DEMO" / name)) << name;
    EXPECT_EQ(Slurp(kst.Root() / "DEMO" / name), Slurp(kst.Root() / "DATA" / name)) << name;
  }
  RunResult copied = kst.Run("<Enter><Enter><Enter><Enter><Esc><Esc>",
                             SplitWords("KTFRAME BUILD COMPANY=DEMO CHAINTO KUDICT"));
  ASSERT_EQ(copied.exitCode, 0) << copied.output << copied.last.Show();
  const auto files = Records(kst.Root() / "XTRIEVE" / "FILE.DDF");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(0, 8), IdBytes(1) + "ARCUST");
  EXPECT_EQ(Records(kst.Root() / "XTRIEVE" / "FIELD.DDF").size(), 2u);  // the master's two
}

// The company DEMO of the demo holds records to recover: its customers, and
// the ledger's year 95 reached through the year prompt of the list's GLYRXX.
TEST(DemoData, RecoversTheDemoCompanysFiles) {
  Installation kst;
  fs::remove_all(kst.Root());
  ASSERT_TRUE(InstallDemo(kst.DriveC().parent_path())) << "cmake --install failed";
  fs::create_symlink(BinDirectory() / "KTFRAME.EXE", kst.Root() / "KTFRAME.EXE");
  StandInMenu(kst);
  fs::create_directories(kst.Root() / "USER1");
  const fs::path customers = kst.Root() / "DEMO" / "ARCUST";
  const auto before = Records(customers);
  ASSERT_EQ(before.size(), 3u);
  RunResult r = kst.Run(
      "<Enter><Enter><Enter><Enter><Enter><Dump:customers><Esc><Esc>"
      "<End><Up><Up><Up><Up><Enter><Down><Down><Enter>95<Enter><Enter><Enter><Dump:year>"
      "<Esc><Esc><Esc>",
      SplitWords("KTFRAME BUILD LAUNCH=2 COMPANY=DEMO CHAINTO KUBUILD"));
  ASSERT_EQ(r.exitCode, 0) << r.output << r.last.Show();
  EXPECT_NE(r["customers"].Row(15).find("All 3 records recovered successfully."), std::string::npos)
      << r["customers"].Show();
  EXPECT_EQ(Records(customers), before);
  EXPECT_NE(r["year"].Row(10).find("FINAL RECOVERY STATUS FOR FILE GLYR95"), std::string::npos)
      << r["year"].Show();
  EXPECT_NE(r["year"].Row(15).find("All 3 records recovered successfully."), std::string::npos);
  EXPECT_FALSE(fs::exists(kst.Root() / "DEMO" / "USER1.CHK"));
}

}  // namespace
}  // namespace kst::test
