// KUDICT end to end, started in a frame program's place: a definition copied
// from the master dictionary into the query tool's, with another workstation
// holding it; and both programs on the demo installation's data.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "frame/frame.h"
#include "tests/e2e/datainit_fixture.h"

namespace kst::test {
namespace {

// --- the dictionary copy ---------------------------------------------------------------

std::string IdBytes(int id) {
  // Low byte first, as the two-byte int keys of the dictionary files are laid out: 7 gives 07 00,
  // and 300 gives 2C 01.
  return std::string{static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF)};
}

// Cuts a longer text and fills a shorter one with blanks, so the fields behind it keep their
// offsets.
std::string Pad(const std::string& text, std::size_t length) {
  std::string out = text.substr(0, length);
  out.resize(length, ' ');
  return out;
}

// Id at byte 1, name at byte 3, location at byte 23, blanks to 97. The key positions in
// MakeDictionary depend on this layout.
std::string FileRecord(int id, const std::string& name) {
  return Pad(IdBytes(id) + Pad(name, 20) + "LOCATION", 97);
}
// 2 + 2 + 20 + 1 + 2 + 2 + 1 = 30 bytes, the record length of FIELD.DDF: the field's id, its
// file's id at byte 3, its name at byte 5.
std::string FieldRecord(int id, int file, const std::string& name) {
  return IdBytes(id) + IdBytes(file) + Pad(name, 20) + "S" + IdBytes(0) + IdBytes(10) + "0";
}
// 2 + 1 + 20 = 23 bytes. The field id and the letter behind it form the two segments of the file's
// one key.
std::string DefaultsRecord(int field, const std::string& text) {
  return IdBytes(field) + "H" + Pad(text, 20);
}
// Five two-byte numbers make the 10 bytes of INDEX.DDF. The first two are ids, which a copy has to
// translate to the new ones; the key number stays as it is.
std::string IndexRecord(int file, int field, int number) {
  return IdBytes(file) + IdBytes(field) + IdBytes(number) + IdBytes(0) + IdBytes(0);
}

// The records of the four files in the order they are to be inserted. An empty Dictionary makes
// four files without records.
struct Dictionary {
  std::vector<std::string> files, fields, defaults, indexes;
};

// The lengths and key positions here have to agree with the record builders above. A key reads
// position:length:type, with dup where values may repeat: two files may each have a field CUST-NO,
// but a field id occurs once.
void MakeDictionary(const fs::path& directory, const Dictionary& d) {
  const std::string owner = frame::DictionaryOwner();
  MakeRecordFile(directory / "FILE.DDF", 97, {"1:2:int", "3:20:string:dup"}, d.files, owner);
  MakeRecordFile(directory / "FIELD.DDF", 30, {"1:2:int", "3:2:int:dup", "5:20:string:dup"},
                 d.fields, owner);
  MakeRecordFile(directory / "DEFAULTS.DDF", 23, {"1:2:int+3:1:string:dup"}, d.defaults, owner);
  MakeRecordFile(directory / "INDEX.DDF", 10, {"1:2:int:dup", "3:2:int:dup"}, d.indexes, owner);
}

// Adds two dictionaries to the base installation: the master in DATA, which the tests copy from,
// and the query tool's in XTRIEVE, which they check. A test that needs another starting state
// makes the tool's dictionary again before its run.
class Dict : public DataInit {
 protected:
  void SetUp() override {
    DataInit::SetUp();
    // Takes the place of the base fixture's list. The file window is expected to leave out ARKEYS,
    // AR.DAT and LOTEST; ARGONE is shown but has no definition in the master.
    kst_.WriteFile("ARFILES",
                   "ARCUST,CUSTOMER MASTER,1\r\n"
                   "ARINV,INVOICES,2\r\n"
                   "ARKEYS,KEYS,3\r\n"
                   "AR.DAT,WITH A DOT,4\r\n"
                   "LOTEST,SHARED,5\r\n"
                   "ARGONE,NOT IN MASTER,6\r\n");
    Dictionary master;
    master.files = {FileRecord(5, "ARCUST"), FileRecord(6, "ARINV")};
    // CUST-NO occurs in both files, as field 10 of ARCUST and field 13 of ARINV, so a copy that
    // looked up fields by name alone would mix them up.
    master.fields = {FieldRecord(10, 5, "CUST-NO"), FieldRecord(11, 5, "CUST-NAME"),
                     FieldRecord(12, 6, "INV-NO"), FieldRecord(13, 6, "CUST-NO")};
    master.defaults = {DefaultsRecord(11, "NO NAME"), DefaultsRecord(13, "000000")};
    master.indexes = {IndexRecord(5, 10, 0), IndexRecord(6, 12, 0), IndexRecord(6, 13, 1)};
    MakeDictionary(kst_.Root() / "DATA", master);
    // The query tool's: a file of another application that has a field of
    // the same name as one of AR's.
    Dictionary tool;
    // The highest ids here are 7 for files and 20 for fields, so the first copy is expected to get
    // file 8 and fields from 21.
    tool.files = {FileRecord(7, "GLMAST")};
    tool.fields = {FieldRecord(19, 7, "ACCOUNT"), FieldRecord(20, 7, "CUST-NO")};
    tool.indexes = {IndexRecord(7, 19, 0)};
    MakeDictionary(Tool(), tool);
  }

  fs::path Tool() const { return kst_.Root() / "XTRIEVE"; }
  // Physical order, so the expected lists in the tests also check the order in which records were
  // added.
  std::vector<std::string> ToolRecords(const char* file) const { return Records(Tool() / file); }

  RunResult RunDict(const std::string& keys) {
    return kst_.Run(keys, SplitWords("KTFRAME BUILD COMPANY=ACME CHAINTO KUDICT"));
  }
};

// Four Enters pass the caution, take the first system and the first file, and confirm the box. The
// dumps between them keep the screen before each step.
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

  // File 5 of the master becomes 8, and its fields 10 and 11 become 21 and 22. The default text of
  // field 11 must follow to 22, and the index on field 10 to 21.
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
  // Down moves to ARINV. With nothing to count on from, file 6 becomes 1 and fields 12 and 13
  // become 1 and 2, so the default of 13 goes to 2 and the index pair names fields 1 and 2.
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
  // The state after the first copy is the yardstick for both later runs.
  const auto files = ToolRecords("FILE.DDF"), fields = ToolRecords("FIELD.DDF");
  RunResult kept = RunDict("<Enter><Enter><Enter><Enter><Dump:warning><Esc><Esc><Esc>");
  ASSERT_EQ(kept.exitCode, 0) << kept.output;
  EXPECT_NE(kept["warning"].Row(20).find("Warning! ARCUST Already Exist"), std::string::npos)
      << kept["warning"].Show();
  EXPECT_NE(kept["warning"].Row(25).find("<Enter> = Proceed     <Esc> = Abort"), std::string::npos);
  EXPECT_EQ(ToolRecords("FILE.DDF"), files);
  RunResult replaced = RunDict("<Enter><Enter><Enter><Enter><Enter><Esc><Esc>");
  ASSERT_EQ(replaced.exitCode, 0) << replaced.output;
  // Equal records mean equal ids: the old definition has to be gone before new ids are taken, so
  // that the highest are again 7 and 20. Otherwise the file would come back as 9 instead of 8.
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
  // End goes to the ALL FILES entry and Up to the one before it, ARGONE.
  RunResult r = RunDict("<Enter><Enter><End><Up><Enter><Enter><Dump:lacks><Enter><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["lacks"].Row(20).find("Warning! ARGONE Not In Master Dictionary - Not Replaced"),
            std::string::npos)
      << r["lacks"].Show();
  // Replacing deletes the old definition first, so the master has to be looked at before that;
  // otherwise this one would be lost with nothing to put in its place.
  EXPECT_EQ(ToolRecords("FILE.DDF"), tool.files);
  EXPECT_EQ(ToolRecords("FIELD.DDF"), tool.fields);
}

TEST_F(Dict, TheAllFilesRunCopiesEveryFile) {
  MakeDictionary(Tool(), {});
  // The x keys feed the look at the keyboard between two files. Without them an Esc meant for
  // leaving the program could be read there and stop the run early.
  RunResult r = RunDict("<Enter><Enter><End><Enter><Dump:type>ALL<Enter>xxxxxxxx<Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.last.Show();
  EXPECT_NE(r["type"].Row(13).find("Type 'ALL' and press <Enter> to begin"), std::string::npos)
      << r["type"].Show();
  // ARGONE is in the list too but adds nothing, since the master has no definition of it.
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
  // The second workstation uses the first one's drive C, so both programs open the same dictionary
  // files.
  other.Set("drive.C", kst_.DriveC().string());
  StandInMenu(other);
  RunResult holder;
  // The thread writes holder by reference, so its result may be read only after the join. The
  // assertions also wait for the join, because leaving the test with the thread still joinable
  // would end the whole process.
  std::thread one([&] {
    // F10 and F9 run the two hot-key programs, which give the first signal in their name and wait
    // for the second. This side stops at the warning, gives AHOLDS and waits for BASKED. Esc then
    // lets the record go, ARINV is copied instead, and F9 gives AFREED.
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
  // GLMAST, the ARINV copied by the first workstation, and the ARCUST made anew by the second.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], FileRecord(7, "GLMAST"));
  const auto fields = ToolRecords("FIELD.DDF");
  for (const std::string& f : fields) EXPECT_EQ(f.find("OLD-FIELD"), std::string::npos);
  // Two fields of ARINV and two of ARCUST.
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
  // Launch parameter 1 initializes. The run over the whole list has to leave the company's files
  // equal to their templates byte for byte.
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
  // The demo's query dictionary starts without files, so the first copy gets id 1. Eight bytes are
  // the id and the six letters of the name.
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
  // Read before the run, so that the comparison afterwards covers content and physical order as
  // well as the count.
  const auto before = Records(customers);
  ASSERT_EQ(before.size(), 3u);
  // Two recoveries in one run: five Enters take the customers to their final status, then the keys
  // go back to the applications and on to the ledger, where the typed 95 takes the place of XX and
  // GLYRXX becomes GLYR95.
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
  // The guard file made under the user's name must not outlast the run.
  EXPECT_FALSE(fs::exists(kst.Root() / "DEMO" / "USER1.CHK"));
}

}  // namespace
}  // namespace kst::test
