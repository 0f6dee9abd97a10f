// The record-manager service as the programs call it: DOS paths, file numbers,
// directories and injected faults.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/recman/engine.h"
#include "platform/recman/keys.h"
#include "platform/recman/recman.h"
#include "platform/recman/status.h"
#include "tests/support/bytes.h"

namespace plat::recman {
namespace {

namespace fs = std::filesystem;

// The status with the key and data buffers as the call left them, since Invoke changes its
// arguments in place.
struct Result {
  int16_t status;
  std::string key, data;
};

// Calls the service on copies, so a test can pass temporaries and compare what came back. The
// default data buffer is exactly one 12-byte record. The status starts at -1, a value no test
// expects.
Result Call(int operation, int fileNumber, std::string key = "", int keyNumber = 0,
            std::string data = std::string(12, ' ')) {
  // Short keys are filled with blanks to 30 bytes; longer buffers, such as the 65 bytes for a
  // directory, keep their size.
  if (key.size() < 30) key.resize(30, ' ');
  int16_t op = static_cast<int16_t>(operation), status = -1, kn = static_cast<int16_t>(keyNumber),
          fn = static_cast<int16_t>(fileNumber), state = 1;
  Invoke(op, status, key, kn, data, fn, state);
  return {status, key, data};
}

// The NUL ends the path before the blanks that Call adds behind it.
std::string Path(const std::string& dos) {
  return dos + '\0';
}

// Each test gets its own drive C in a temporary directory, holding KST\SUB and the file
// KST\UTPRNTR with the ids 10, 20 and 30.
class InvokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fault setting inherited from the environment would otherwise strike the calls of the
    // tests.
    unsetenv(kFaults);
    std::string tmpl = (fs::temp_directory_path() / "recman-invoke-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    fs::create_directories(root_ / "KST" / "SUB");
    ASSERT_TRUE(dos::MapDrive('C', root_.string()));
    ASSERT_EQ(dos::SetCurrentDrive('C'), dos::kOk);
    FileDef def;
    def.recordLength = 12;
    KeyDef key;
    ASSERT_EQ(ParseKey("1:2:int", key), "");
    def.keys = {key};
    std::string error;
    ASSERT_EQ(CreateFile((root_ / "KST" / "UTPRNTR").string(), def, false, error), 0) << error;
    // The file is filled through the engine, not the service, and each handle closes at the end of
    // its round, so no file number is in use when a test starts.
    for (int id : {10, 20, 30}) {
      std::unique_ptr<File> f;
      ASSERT_EQ(File::Open((root_ / "KST" / "UTPRNTR").string(), 0, "", f), 0);
      std::string k, d = Record(id);
      ASSERT_EQ(f->Request(op::kInsert, k, 0, d), 0);
    }
  }
  void TearDown() override {
    // Open file numbers outlive the fixture object, so they are closed here before the directory
    // goes. The list must cover each number a test opens; closing one that is not open only
    // returns a status, which is ignored.
    for (int n : {1, 2, 3, 40, 45}) Call(op::kClose, n);
    unsetenv(kFaults);
    fs::remove_all(root_);
  }
  // The id is stored low byte first, as the key "1:2:int" reads it: 10 becomes the bytes 0A 00,
  // followed by ten blanks.
  static std::string Record(int id) {
    std::string r(12, ' ');
    r[0] = static_cast<char>(id & 0xFF);
    r[1] = static_cast<char>(id >> 8);
    return r;
  }
  static int Id(const std::string& data) { return kst::test::WordAt(data); }

  static constexpr const char* kFaults = "KST_RECMAN_FAULTS";
  fs::path root_;
};

TEST_F(InvokeTest, FileNumbers) {
  struct Case {
    int fileNumber;
    int16_t status;
  };
  // Tries the edges of the valid numbers: 1, 40 and 45 open, while 0, 41, 44, 46 and -1 give 86.
  for (Case c :
       std::vector<Case>{{1, 0}, {40, 0}, {45, 0}, {0, 86}, {41, 86}, {44, 86}, {46, 86}, {-1, 86}})
    EXPECT_EQ(Call(op::kOpen, c.fileNumber, Path("C:\\KST\\UTPRNTR.")).status, c.status)
        << c.fileNumber;
  EXPECT_EQ(Call(op::kClose, 45).status, 0);
  EXPECT_EQ(Call(op::kClose, 45).status, status::kFileNotOpen);
  EXPECT_EQ(Call(op::kGetFirst, 3).status, status::kFileNotOpen);
  EXPECT_EQ(Call(op::kUnlock, 3).status, status::kFileNotOpen);
}

TEST_F(InvokeTest, OpenAndStat) {
  struct Case {
    std::string path;
    int mode;
    int16_t status;
  };
  // For an open, the key number carries the mode. An unmapped drive or an empty path gives 11, a
  // missing file or directory 12, and the mode 5 is refused with 1.
  for (const Case& c : std::vector<Case>{{Path("C:\\KST\\UTPRNTR."), 0, 0},
                                         {Path("c:\\kst\\utprntr"), -2, 0},
                                         {"C:\\KST\\UTPRNTR.", 0, 0},  // no NUL: blanks end it
                                         {Path("C:\\KST\\UTMISSING."), 0, 12},
                                         {Path("C:\\NODIR\\UTPRNTR."), 0, 12},
                                         {Path("Q:\\KST\\UTPRNTR."), 0, 11},
                                         {Path(""), 0, 11},
                                         {Path("C:\\KST\\UTPRNTR."), 5, 1}}) {
    EXPECT_EQ(Call(op::kOpen, 1, c.path, c.mode).status, c.status) << c.path;
    Call(op::kClose, 1);
  }
  ASSERT_EQ(Call(op::kOpen, 1, Path("C:\\KST\\UTPRNTR.")).status, 0);
  Result stat = Call(op::kStat, 1, std::string(64, ' '), 0, std::string(400, ' '));
  ASSERT_EQ(stat.status, 0);
  EXPECT_EQ(stat.data.size(), 400u);
  // The first word is the record length, and the word at offset 6 the number of records.
  EXPECT_EQ(Id(stat.data), 12);
  EXPECT_EQ(Id(stat.data.substr(6)), 3);
  // The data length is the length of the buffer passed.
  EXPECT_EQ(Call(op::kGetFirst, 1, "", 0, std::string(11, ' ')).status, 22);
  // A longer buffer is no error: the 12 bytes of the record are written and the 8 bytes behind
  // them stay as they were.
  Result first = Call(op::kGetFirst, 1, "", 0, std::string(20, '*'));
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.data, Record(10) + std::string(8, '*'));
  EXPECT_EQ(first.key.substr(0, 2), Record(10).substr(0, 2));
  EXPECT_EQ(first.key.size(), 30u);
}

// A host link out of the drive is read through, never written through.
TEST_F(InvokeTest, ALinkOutOfTheDriveOpensReadOnly) {
  // The directory stands beside the root of drive C, not below it, so TearDown does not reach it
  // and the test removes it itself.
  const fs::path outside = root_.string() + "-outside";
  fs::create_directories(outside);
  fs::copy_file(root_ / "KST" / "UTPRNTR", outside / "UTPRNTR");
  fs::create_symlink(outside / "UTPRNTR", root_ / "KST" / "UTLINKED");
  // The open asks for mode 0 and still succeeds; the refusal comes only with the first write.
  ASSERT_EQ(Call(op::kOpen, 1, Path("C:\\KST\\UTLINKED.")).status, 0);
  EXPECT_EQ(Call(op::kGetFirst, 1, "", 0, std::string(12, ' ')).status, 0);
  EXPECT_EQ(Call(op::kInsert, 1, "", 0, Record(40)).status, status::kAccessDenied);
  Call(op::kClose, 1);
  ASSERT_EQ(Call(op::kOpen, 1, Path("C:\\KST\\UTPRNTR.")).status, 0);
  EXPECT_EQ(Call(op::kInsert, 1, "", 0, Record(40)).status, 0);  // a file of the drive is written
  fs::remove_all(outside);
}

// Number 1 stands on 10 and number 45 on 30, so next on the one and previous on the other both
// reach 20. Closing 45 leaves number 1 on 20, and its next record is 30.
TEST_F(InvokeTest, OneFileUnderTwoNumbersKeepsTwoPositions) {
  ASSERT_EQ(Call(op::kOpen, 1, Path("C:\\KST\\UTPRNTR.")).status, 0);
  ASSERT_EQ(Call(op::kOpen, 45, Path("C:\\KST\\UTPRNTR."), -2).status, 0);
  ASSERT_EQ(Id(Call(op::kGetFirst, 1).data), 10);
  ASSERT_EQ(Id(Call(op::kGetLast, 45).data), 30);
  EXPECT_EQ(Id(Call(op::kGetNext, 1).data), 20);
  EXPECT_EQ(Id(Call(op::kGetPrevious, 45).data), 20);
  EXPECT_EQ(Call(op::kClose, 45).status, 0);
  EXPECT_EQ(Id(Call(op::kGetNext, 1).data), 30);
  // Open at a workstation: DOS refuses to rename it.
  EXPECT_EQ(dos::Rename("C:\\KST\\UTPRNTR.", "C:\\KST\\UTOTHER."), dos::kAccessDenied);
  EXPECT_EQ(Call(op::kClose, 1).status, 0);
  EXPECT_EQ(dos::Rename("C:\\KST\\UTPRNTR.", "C:\\KST\\UTOTHER."), dos::kOk);
}

TEST_F(InvokeTest, SetAndGetDirectory) {
  struct Case {
    std::string path;
    int16_t status;
    std::string after;  // get directory afterwards
  };
  // Get directory gives the path without its drive, as the frame's root.
  const std::vector<Case> cases = {
      {Path("C:\\KST\\SUB"), 0, "\\KST\\SUB"},
      {Path("C:\\KST"), 0, "\\KST"},
      {Path("SUB"), 0, "\\KST\\SUB"},
      {Path("C:\\KST\\MISSING"), 35, "\\KST\\SUB"},
      {Path("C:\\KST\\UTPRNTR"), 35, "\\KST\\SUB"},  // a file, no directory
      {Path("Q:\\"), 35, "\\KST\\SUB"},
      {Path(""), 35, "\\KST\\SUB"},
      {Path("C:\\"), 0, "\\"},
  };
  // The rows build on each other: "SUB" is resolved from \KST, set by the row before, and each
  // refused path must leave \KST\SUB in force.
  for (const Case& c : cases) {
    EXPECT_EQ(Call(op::kSetDirectory, 1, c.path).status, c.status) << c.path;
    Result get = Call(op::kGetDirectory, 1, std::string(65, ' '));
    ASSERT_EQ(get.status, 0);
    // Only the path and its NUL are written: for \KST\SUB that is 8 + 1 bytes, and the other 56 of
    // the 65 stay blank.
    EXPECT_EQ(get.key, c.after + '\0' + std::string(64 - c.after.size(), ' ')) << c.path;
  }
  // The key number names the drive: 0 the current one, 3 C; an unmapped one is refused.
  ASSERT_EQ(Call(op::kSetDirectory, 1, Path("C:\\KST\\SUB")).status, 0);
  EXPECT_EQ(Call(op::kGetDirectory, 1, std::string(65, ' '), 3).key.substr(0, 9),
            std::string("\\KST\\SUB") + '\0');
  EXPECT_EQ(Call(op::kGetDirectory, 1, std::string(65, ' '), 17).status, 35);  // Q:
  EXPECT_EQ(Call(op::kGetDirectory, 1, std::string(65, ' '), 27).status, 35);
  // A relative open goes from the current directory.
  ASSERT_EQ(Call(op::kSetDirectory, 1, Path("C:\\KST")).status, 0);
  // The open finds the file only because the directory was set back to \KST; SUB holds no such
  // file.
  EXPECT_EQ(Call(op::kOpen, 2, Path("UTPRNTR.")).status, 0);
}

TEST_F(InvokeTest, OwnerGivenInTheDataBuffer) {
  ASSERT_EQ(Call(op::kOpen, 1, Path("C:\\KST\\UTPRNTR.")).status, 0);
  std::string owner = std::string("\r") + '\0';  // an empty typed password
  // The owner goes in both the key and the data buffer. With key number 3, a later open without
  // the owner may still read but not update, as the cases below show.
  ASSERT_EQ(Call(op::kSetOwner, 1, owner, 3, owner + std::string(10, ' ')).status, 0);
  ASSERT_EQ(Call(op::kClose, 1).status, 0);
  struct Case {
    std::string data;
    int16_t update;
  };
  // The owner is compared as a whole up to its NUL, so "\r\r" does not pass for "\r". A missing or
  // wrong owner does not fail the open: it shows as 46 on the update.
  for (const Case& c :
       std::vector<Case>{{owner + std::string(398, ' '), 0},
                         {std::string(400, ' '), 46},
                         {std::string("\r\r") + '\0' + std::string(397, ' '), 46}}) {
    ASSERT_EQ(Call(op::kOpen, 1, Path("C:\\KST\\UTPRNTR."), 0, c.data).status, 0);
    // The update works on the current record, so one must be read first.
    ASSERT_EQ(Call(op::kGetFirst, 1).status, 0);
    EXPECT_EQ(Call(op::kUpdate, 1, "", 0, Record(10)).status, c.update);
    ASSERT_EQ(Call(op::kClose, 1).status, 0);
  }
}

TEST_F(InvokeTest, InjectedFaults) {
  ASSERT_EQ(Call(op::kOpen, 1, Path("C:\\KST\\UTPRNTR.")).status, 0);
  // The setting is picked up by the next call, with the file already open.
  setenv(kFaults, "op=3,file=utprntr,status=80,count=1;op=5,file=*,status=91,nth=2", 1);
  ASSERT_EQ(Call(op::kGetFirst, 1).status, 0);
  EXPECT_EQ(Call(op::kUpdate, 1, "", 0, Record(10)).status, 80);
  // The injected failure leaves the position alone, so the same update goes through without a new
  // read.
  EXPECT_EQ(Call(op::kUpdate, 1, "", 0, Record(10)).status, 0);
  EXPECT_EQ(Call(op::kGetEqual, 1, Record(10)).status, 0);
  // With nth=2 only the second matching call fails; the third succeeds again.
  EXPECT_EQ(Call(op::kGetEqual, 1, Record(10)).status, 91);
  EXPECT_EQ(Call(op::kGetEqual, 1, Record(10)).status, 0);

  setenv(kFaults, "op=0,file=UTPRNTR.,status=85", 1);
  EXPECT_EQ(Call(op::kOpen, 2, Path("C:\\KST\\UTPRNTR.")).status, 85);
  EXPECT_EQ(Call(op::kGetFirst, 2).status, status::kFileNotOpen);  // the open was not done

  setenv(kFaults, "op=5,file=UTPRNTR.,status=eighty", 1);
  testing::internal::CaptureStderr();
  // A setting that cannot be parsed stops calls its rule does not name: the rule is for operation
  // 5, yet get first is refused. Two refused calls print the message once.
  EXPECT_EQ(Call(op::kGetFirst, 1).status, status::kInactive);
  EXPECT_EQ(Call(op::kGetFirst, 1).status, status::kInactive);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(message,
            "KST_RECMAN_FAULTS: rule 1 (\"op=5,file=UTPRNTR.,status=eighty\"): "
            "status must be 0 to 32767\n");
  unsetenv(kFaults);
  EXPECT_EQ(Call(op::kGetFirst, 1).status, 0);
}

// The station's transaction: the writes in it are kept by end transaction and
// dropped by abort (or by a close before the end); a duplicate refused in it
// goes alone.
TEST_F(InvokeTest, ATransactionKeepsOrDropsItsWritesTogether) {
  const std::string file = Path("C:\\KST\\UTPRNTR");
  // Counts through a separate read-only handle of the engine, outside the file numbers; -1 means
  // that the open failed.
  auto count = [&] {
    std::unique_ptr<File> f;
    EXPECT_EQ(File::Open((root_ / "KST" / "UTPRNTR").string(), -2, "", f), 0);
    return f ? f->RecordCount() : -1;
  };
  // The file carries over from round to round: 3 records become 5 by the end transaction, and
  // abort and close leave it at 5.
  for (int ending : {op::kEndTransaction, op::kAbortTransaction, op::kClose}) {
    ASSERT_EQ(Call(op::kOpen, 1, file).status, 0);
    const long before = count();
    // Also shows that the round before left no transaction open. Transaction calls pass file
    // number 0, which an open refuses, because they concern the station and not one file.
    EXPECT_EQ(Call(op::kEndTransaction, 0).status, status::kNoTransaction);
    ASSERT_EQ(Call(op::kBeginTransaction, 0).status, 0);
    EXPECT_EQ(Call(op::kBeginTransaction, 0).status, status::kTransactionActive);
    // Ids derived from the count avoid those already kept: 103 and 203 in the first round, 105 and
    // 205 in the second. The third round can use 105 and 205 again, since the abort dropped them.
    EXPECT_EQ(Call(op::kInsert, 1, "", 0, Record(100 + static_cast<int>(before))).status, 0);
    EXPECT_EQ(Call(op::kInsert, 1, "", 0, Record(10)).status, status::kDuplicateKey);
    EXPECT_EQ(Call(op::kInsert, 1, "", 0, Record(200 + static_cast<int>(before))).status, 0);
    if (ending == op::kClose) {
      EXPECT_EQ(Call(op::kClose, 1).status, 0);
      // The close drops the writes but does not end the transaction, so the abort still finds one
      // and returns 0.
      EXPECT_EQ(Call(op::kAbortTransaction, 0).status, 0);
      EXPECT_EQ(count(), before);
      continue;
    }
    EXPECT_EQ(Call(ending, 0).status, 0);
    EXPECT_EQ(count(), ending == op::kEndTransaction ? before + 2 : before);
    EXPECT_EQ(Call(op::kClose, 1).status, 0);
  }
  EXPECT_EQ(count(), 5);
}

// Reads of a file open for reading only, in a transaction: one state of the
// file, the transaction ended as any other.
TEST_F(InvokeTest, AReadOnlyFileReadsInATransaction) {
  ASSERT_EQ(Call(op::kOpen, 2, Path("C:\\KST\\UTPRNTR"), -2).status, 0);
  ASSERT_EQ(Call(op::kBeginTransaction, 0).status, 0);
  std::vector<int> ids;
  // The loop stops at any nonzero status, so the comparison of the whole list is what reveals an
  // early failure.
  for (Result r = Call(op::kStepFirst, 2); r.status == 0; r = Call(op::kStepNext, 2))
    ids.push_back(Id(r.data));
  EXPECT_EQ(ids, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(Call(op::kInsert, 2, "", 0, Record(40)).status, status::kAccessDenied);
  // The refused insert does not spoil the transaction, which still ends with 0.
  EXPECT_EQ(Call(op::kEndTransaction, 0).status, 0);
  EXPECT_EQ(Call(op::kBeginTransaction, 0).status, 0);
  EXPECT_EQ(Call(op::kAbortTransaction, 0).status, 0);
}

}  // namespace
}  // namespace plat::recman
