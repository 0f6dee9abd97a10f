// The storage of one file: opening, the owner name, statistics, what the
// host holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/recman/recman_fixture.h"
#include "tests/support/bytes.h"

namespace plat::recman {
namespace {

using namespace plat::recman::fixture;
namespace fs = std::filesystem;

class StorageTest : public RecordFileTest {};

TEST_F(StorageTest, StepReadsAFileWhoseKeysAreGone) {
  Fill();
  file_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE key_entry", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(File::Open(path_, -2, "", file_), status::kOk);
  EXPECT_EQ(Do(op::kGetFirst), status::kIoError);
  std::vector<int> saved;
  for (int16_t s = Do(op::kStepNext); s == status::kOk; s = Do(op::kStepNext))
    saved.push_back(Id());
  EXPECT_EQ(saved, (std::vector<int>{3, -1, 7, 0, 300}));
}

TEST_F(StorageTest, StatGivesLengthCountAndKeys) {
  Fill();
  data_ = std::string(400, ' ');
  key_ = std::string(64, ' ');
  ASSERT_EQ(file_->Request(op::kStat, key_, 0, data_), status::kOk);
  auto word = [&](std::size_t at) { return kst::test::WordAt(data_, at); };
  EXPECT_EQ(data_.size(), 400u);
  EXPECT_EQ(word(0), 12);
  EXPECT_EQ(word(4), 2);                          // keys
  EXPECT_EQ(word(6) | (word(8) << 16), 5);        // records
  EXPECT_EQ(word(16), 1);                         // key 0: position 1
  EXPECT_EQ(word(18), 2);                         //        length 2
  EXPECT_EQ(static_cast<uint8_t>(data_[26]), 1);  //        signed
  EXPECT_EQ(word(32), 3);                         // key 1: position 3
  EXPECT_EQ(word(34), 8);
  EXPECT_EQ(word(36) & 3, 3);  // duplicates, modifiable
  data_ = std::string(40, ' ');
  EXPECT_EQ(file_->Request(op::kStat, key_, 0, data_), status::kDataBufferTooShort);
}

TEST_F(StorageTest, StatOfTheMostSegmentsFitsTheProgramsBuffer) {
  // 24 one-byte segments spread over keys fill the 400 bytes exactly; a 25th
  // would make every open of the frame fail on its stat.
  std::string notation;
  for (int i = 1; i <= 12; ++i) notation += (i > 1 ? "+" : "") + std::to_string(i) + ":1:string";
  FileDef def;
  def.recordLength = 30;
  def.keys = {Key(notation), Key(notation + ":dup")};
  std::string error, path = dir_.Path("WIDE");
  ASSERT_EQ(CreateFile(path, def, false, error), status::kOk) << error;
  std::unique_ptr<File> f;
  ASSERT_EQ(File::Open(path, 0, "", f), status::kOk);
  data_ = std::string(400, ' ');
  key_ = std::string(64, ' ');
  ASSERT_EQ(f->Request(op::kStat, key_, 0, data_), status::kOk);
  EXPECT_EQ(data_.size(), 400u);
  EXPECT_EQ(static_cast<uint8_t>(data_[384]), 12);  // the last segment's position
  def.keys.push_back(Key("13:1:string"));
  EXPECT_NE(CheckDefinition(def), "");
  EXPECT_EQ(CreateFile(dir_.Path("WIDER"), def, false, error), status::kInvalidOperation);
}

TEST_F(StorageTest, ReadOnlyOpenRefusesWrites) {
  Fill();
  std::unique_ptr<File> reader;
  ASSERT_EQ(File::Open(path_, -2, "", reader), status::kOk);
  EXPECT_EQ(Insert(*reader, Record(50, "X")), status::kAccessDenied);
  EXPECT_EQ(Do(*reader, op::kUpdate), status::kAccessDenied);  // 46 before 8
  ASSERT_EQ(Do(*reader, op::kGetFirst), status::kOk);
  EXPECT_EQ(Do(*reader, op::kDelete), status::kAccessDenied);
  EXPECT_EQ(File::Open(path_, 7, "", reader), status::kInvalidOperation);
}

TEST_F(StorageTest, OwnerNameWithAccessMode3) {
  Fill();
  const std::string owner = std::string("Secret\rPass");  // 11 bytes, with a CR
  key_ = owner + '\0';
  data_ = owner + std::string(1, '\0') + std::string(20, ' ');
  ASSERT_EQ(file_->Request(op::kSetOwner, key_, 3, data_), status::kOk);
  EXPECT_EQ(file_->Request(op::kSetOwner, key_, 3, data_), status::kOwnerError);
  file_.reset();

  std::ifstream in(path_, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("Secret"), std::string::npos);  // only a password hash is kept
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);

  struct Case {
    std::string given;
    bool writable;
  };
  for (const Case& c : std::vector<Case>{{owner, true},
                                         {"", false},
                                         {"Secret", false},
                                         {"secret\rPass", false},
                                         {owner + "X", false}}) {
    std::unique_ptr<File> f;
    ASSERT_EQ(File::Open(path_, 0, c.given, f), status::kOk) << c.given;
    data_ = std::string(12, ' ');
    EXPECT_EQ(Do(*f, op::kUpdate), c.writable ? status::kNoCurrentRecord : status::kAccessDenied);
    ASSERT_EQ(Do(*f, op::kGetFirst), status::kOk);
    EXPECT_EQ(Do(*f, op::kUpdate), c.writable ? status::kOk : status::kAccessDenied) << c.given;
    EXPECT_EQ(Do(*f, op::kClearOwner), c.writable ? status::kOk : status::kAccessDenied);
    if (c.writable) {
      key_ = owner + '\0';
      data_ = owner + '\0';
      data_.resize(12, ' ');
      ASSERT_EQ(f->Request(op::kSetOwner, key_, 3, data_), status::kOk);
    }
  }
}

// A change of owner is one step on file: the clear is held by the open that
// made it, every other open still meets the old owner, and the set replaces
// it. Only a close with the clear still held leaves the file without one.
TEST_F(StorageTest, AClearedOwnerStaysOnFileUntilTheSetOrTheClose) {
  Fill();
  auto setOwner = [&](File& f, const std::string& owner) {
    key_ = owner + '\0';
    data_ = owner + '\0' + std::string(12, ' ');
    return f.Request(op::kSetOwner, key_, 3, data_);
  };
  auto writable = [&](const std::string& owner) {
    std::unique_ptr<File> f;
    return File::Open(path_, 0, owner, f) == status::kOk && !f->ReadOnly();
  };
  ASSERT_EQ(setOwner(*file_, "OLD"), status::kOk);
  ASSERT_EQ(Do(op::kClearOwner), status::kOk);
  EXPECT_FALSE(file_->HasOwner());
  EXPECT_TRUE(writable("OLD"));
  EXPECT_FALSE(writable(""));
  ASSERT_EQ(setOwner(*file_, "NEW"), status::kOk);
  EXPECT_FALSE(writable("OLD"));
  EXPECT_TRUE(writable("NEW"));
  // A failed set keeps the clear held.
  ASSERT_EQ(Do(op::kClearOwner), status::kOk);
  EXPECT_EQ(setOwner(*file_, ""), status::kOwnerError);
  EXPECT_TRUE(writable("NEW"));
  file_.reset();
  EXPECT_TRUE(writable(""));
  ASSERT_EQ(File::Open(path_, 0, "", file_), status::kOk);
  EXPECT_FALSE(file_->HasOwner());
}

// A file whose owner was hashed with other (older, slower) limits still opens
// with its name, and gets the limits of a name checked at once.
TEST_F(StorageTest, OwnerHashesOfOtherLimitsStillOpen) {
  file_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "UPDATE file SET access_mode = 3, owner_hash = '$argon2id$v=19$m=65536,"
                   "t=2,p=1$5Q7f4dBxNKvASRQadFwA3Q$qIWvbe+LI4MzxWxG3UXEzWtWdMXVKW3s1JPC7IM3qTw'",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  auto memory = [&] {  // of the hash on file, in KiB
    std::ifstream in(path_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = bytes.find("$argon2id$v=19$m=");
    return at == std::string::npos ? -1L : std::stol(bytes.substr(at + 17));
  };
  // A wrong name reads only and leaves the hash as it was.
  ASSERT_EQ(File::Open(path_, 0, "OLDNAMe", file_), status::kOk);
  EXPECT_TRUE(file_->ReadOnly());
  file_.reset();
  EXPECT_EQ(memory(), 65536);
  // The right one writes, and the hash is made anew with today's limits: at
  // most 8 MiB, a few milliseconds.
  ASSERT_EQ(File::Open(path_, 0, "OLDNAME", file_), status::kOk);
  EXPECT_FALSE(file_->ReadOnly());
  file_.reset();
  EXPECT_GT(memory(), 0);
  EXPECT_LE(memory(), 8192);
  for (const auto& [given, writable] :
       std::vector<std::pair<std::string, bool>>{{"OLDNAME", true}, {"OLDNAMe", false}}) {
    ASSERT_EQ(File::Open(path_, 0, given, file_), status::kOk);
    EXPECT_EQ(file_->ReadOnly(), !writable) << given;
  }
}

TEST_F(StorageTest, OwnerStatuses) {
  struct Case {
    std::string key, data;
    int mode;
    int16_t status;
  };
  for (const Case& c : std::vector<Case>{
           {std::string("A\0", 2), std::string("B\0", 2), 3, status::kOwnerError},
           {std::string("\0", 1), std::string("\0", 1), 3, status::kOwnerError},
           {std::string("A\0", 2), std::string("A\0", 2), 4, status::kInvalidOperation}}) {
    key_ = c.key;
    data_ = c.data + std::string(10, ' ');
    EXPECT_EQ(file_->Request(op::kSetOwner, key_, c.mode, data_), c.status);
  }
  key_ = std::string("KEEP\0", 5);
  data_ = std::string("KEEP\0", 5) + std::string(10, ' ');
  ASSERT_EQ(file_->Request(op::kSetOwner, key_, 0, data_), status::kOk);
  file_.reset();
  std::unique_ptr<File> f;
  EXPECT_EQ(File::Open(path_, 0, "", f), status::kAccessDenied);  // mode 0: owner needed to read
  EXPECT_EQ(File::Open(path_, -2, "KEEP", f), status::kOk);
}

TEST_F(StorageTest, OpenFailures) {
  std::unique_ptr<File> f;
  EXPECT_EQ(File::Open(dir_.Path("MISSING"), 0, "", f), status::kFileNotFound);
  std::ofstream(dir_.Path("TEXT")) << "just some text, not a database at all\n";
  EXPECT_EQ(File::Open(dir_.Path("TEXT"), 0, "", f), status::kNotRecordManagerFile);
  std::ofstream(dir_.Path("EMPTY")).close();
  EXPECT_EQ(File::Open(dir_.Path("EMPTY"), 0, "", f), status::kNotRecordManagerFile);
  sqlite3* other = nullptr;  // an SQLite database of someone else's
  ASSERT_EQ(sqlite3_open(dir_.Path("OTHER").c_str(), &other), SQLITE_OK);
  sqlite3_exec(other, "PRAGMA application_id = 1263752258; CREATE TABLE t(x)", nullptr, nullptr,
               nullptr);
  sqlite3_close(other);
  EXPECT_EQ(File::Open(dir_.Path("OTHER"), 0, "", f), status::kNotRecordManagerFile);
  FileDef def;
  def.recordLength = 12;
  def.keys = {Key("1:2:int")};
  std::string error;
  EXPECT_EQ(CreateFile(path_, def, false, error), status::kFileExists);
  EXPECT_EQ(CreateFile(path_, def, true, error), status::kOk);
}

TEST_F(StorageTest, ClosedFileIsOneHostFile) {
  Fill();
  ASSERT_EQ(Do(op::kGetFirst + op::kNoWaitLock), status::kOk);
  ASSERT_EQ(Do(op::kDelete), status::kOk);
  // The lock companion of a station killed while it held a lock goes with the
  // next open.
  std::ofstream(RecordLock::CompanionPath(path_)).close();
  std::unique_ptr<File> again;
  ASSERT_EQ(File::Open(path_, -2, "", again), status::kOk);
  again.reset();
  file_.reset();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.Dir()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TEST"}));
  fs::copy_file(path_, dir_.Path("COPY"));
  std::unique_ptr<File> copy;
  ASSERT_EQ(File::Open(dir_.Path("COPY"), 0, "", copy), status::kOk);
  EXPECT_EQ(copy->RecordCount(), 4);
}

// A write that fails inside a bulk load fails the load: none of it is kept.
TEST_F(StorageTest, BulkLoadIsAllOrNone) {
  Fill();
  ASSERT_EQ(file_->BeginBulk(), status::kOk);
  EXPECT_EQ(file_->BeginBulk(), status::kInvalidOperation);
  ASSERT_EQ(Insert(Record(40, "NEW")), status::kOk);
  EXPECT_EQ(Insert(Record(3, "AGAIN")), status::kDuplicateKey);
  ASSERT_EQ(Insert(Record(41, "NEWER")), status::kOk);
  EXPECT_EQ(file_->EndBulk(true), status::kDuplicateKey);
  EXPECT_EQ(file_->RecordCount(), 5);
  ASSERT_EQ(file_->BeginBulk(), status::kOk);
  ASSERT_EQ(Insert(Record(40, "NEW")), status::kOk);
  ASSERT_EQ(Insert(Record(41, "NEWER")), status::kOk);
  EXPECT_EQ(file_->EndBulk(true), status::kOk);
  EXPECT_EQ(file_->RecordCount(), 7);
  EXPECT_EQ(file_->EndBulk(true), status::kInvalidOperation);
}

// A position is never given twice, also after its record went last, whoever
// inserts next.
TEST_F(StorageTest, PositionsAreNeverGivenAgain) {
  Fill();
  std::unique_ptr<File> other;
  ASSERT_EQ(File::Open(path_, 0, "", other), status::kOk);
  auto position = [&](File& f) {
    EXPECT_EQ(Do(f, op::kGetPosition), status::kOk);
    return data_.substr(0, 4);
  };
  ASSERT_EQ(Insert(Record(50, "A")), status::kOk);
  std::string last = position(*file_);
  ASSERT_EQ(Do(op::kDelete), status::kOk);
  ASSERT_EQ(Insert(*other, Record(51, "B")), status::kOk);  // another station
  std::string next = position(*other);
  EXPECT_GT(next, last);
  EXPECT_EQ(static_cast<uint8_t>(next[0]), static_cast<uint8_t>(last[0]) + 1);
  ASSERT_EQ(Do(*other, op::kDelete), status::kOk);
  ASSERT_EQ(Insert(Record(52, "C")), status::kOk);  // this one again, after the other wrote
  EXPECT_EQ(static_cast<uint8_t>(position(*file_)[0]), static_cast<uint8_t>(next[0]) + 1);
  data_ = Record(52, "D");  // an update that moves a duplicate key takes a position too
  ASSERT_EQ(Do(op::kUpdate), status::kOk);
  file_.reset();
  ASSERT_EQ(File::Open(path_, 0, "", file_), status::kOk);
  ASSERT_EQ(Insert(Record(54, "E")), status::kOk);
  EXPECT_EQ(static_cast<uint8_t>(position(*file_)[0]), static_cast<uint8_t>(next[0]) + 3);
}

// A file changed outside the record manager is refused at its open, not at
// every read after it.
TEST_F(StorageTest, DamagedFilesAreRefusedAtTheOpen) {
  Fill();
  file_.reset();
  fs::copy_file(path_, dir_.Path("GOOD"));
  struct Case {
    const char* change;
    int16_t status;
  };
  for (const Case& c : std::vector<Case>{
           {"ALTER TABLE record ADD COLUMN extra", status::kNotRecordManagerFile},
           {"DROP TABLE segment", status::kNotRecordManagerFile},
           {"CREATE INDEX by_data ON record(data)", status::kNotRecordManagerFile},
           {"DROP TABLE key_entry; CREATE TABLE key_entry(key_number, value, sequence, position)",
            status::kNotRecordManagerFile},
           {"PRAGMA user_version = 1", status::kNotRecordManagerFile},  // the format before
           {"PRAGMA user_version = 99", status::kNotRecordManagerFile},
           {"UPDATE file SET record_length = 0", status::kNotRecordManagerFile},
           {"UPDATE file SET record_length = 4097", status::kNotRecordManagerFile},
           {"UPDATE file SET record_length = 65548", status::kNotRecordManagerFile},  // 12 + 2^16
           {"UPDATE file SET record_length = 1", status::kNotRecordManagerFile},  // keys outside
           {"DELETE FROM file", status::kNotRecordManagerFile},
           {"UPDATE file SET record_length = 16", status::kOk},  // longer records are sound
       }) {
    fs::copy_file(dir_.Path("GOOD"), path_, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.change, nullptr, nullptr, nullptr), SQLITE_OK) << c.change;
    sqlite3_close(db);
    std::unique_ptr<File> f;
    EXPECT_EQ(File::Open(path_, 0, "", f), c.status) << c.change;
  }
}

// A stored record shorter than the record length comes back filled with
// blanks, never with the tail of the record read before it.
TEST_F(StorageTest, AShortRecordIsFilledOut) {
  Fill();
  file_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE record SET data = x'0700' WHERE position = 3", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(File::Open(path_, 0, "", file_), status::kOk);
  for (int operation : {op::kGetEqual, op::kStepNext, op::kGetDirect}) {
    SCOPED_TRACE(operation);
    ASSERT_EQ(Do(op::kGetEqual, 0, Int16(-1)), status::kOk);  // position 2, just before
    ASSERT_EQ(data_, Record(-1, "ALPHA"));
    if (operation == op::kGetDirect) data_.replace(0, 4, std::string("\x03\0\0\0", 4));
    ASSERT_EQ(Do(operation, 0, Int16(7)), status::kOk);
    EXPECT_EQ(data_, Int16(7) + std::string(10, ' '));
  }
}

}  // namespace
}  // namespace plat::recman
