// KUBUILD's initialization end to end, started in a frame program's place:
// its screens, a file made from its template, the year and key prompts, the
// run over all files, and a missing template, a failed copy or a file in use
// elsewhere that leave the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/e2e/datainit_fixture.h"

namespace kst::test {
namespace {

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
  EXPECT_EQ(RTrim(caution.Row(15)),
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

TEST_F(DataInit, AMissingTemplateFailsAndKeepsTheOldFile) {
  MakeRecordFile(Data("ARINV"), 16, {"1:4:string"}, {"I001 OLD"});
  fs::remove(Template("ARINV"));
  const std::string before = Slurp(Data("ARINV"));
  RunResult r = Build("<Enter><Enter><Down><Enter><Enter><Dump:failed><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string row = RTrim(r["failed"].Row(13));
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

}  // namespace
}  // namespace kst::test
