// KUBUILD's recovery end to end, started in a frame program's place: the
// records reloaded, the faults of the record manager, and an initialization or
// a recovery killed at any step, with what the next run clears.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "tests/e2e/datainit_fixture.h"

namespace kst::test {
namespace {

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

}  // namespace
}  // namespace kst::test
