// The engine on host paths: every operation and status of one file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/keys.h"
#include "platform/recman/status.h"

namespace plat::recman {
namespace {

namespace fs = std::filesystem;

std::string Int16(int v) {
  std::string b(2, '\0');
  b[0] = static_cast<char>(v & 0xFF);
  b[1] = static_cast<char>((v >> 8) & 0xFF);
  return b;
}

KeyDef Key(const std::string& notation) {
  KeyDef k;
  EXPECT_EQ(ParseKey(notation, k), "");
  return k;
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "recman-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// A file of 12-byte records: bytes 1-2 a signed id (key 0, unique), bytes 3-10
// a name (key 1, duplicates, modifiable), byte 11-12 free.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileDef def;
    def.recordLength = 12;
    def.keys = {Key("1:2:int"), Key("3:8:string:dup:mod")};
    std::string error;
    ASSERT_EQ(CreateFile(path_, def, false, error), status::kOk) << error;
    ASSERT_EQ(File::Open(path_, 0, "", file_), status::kOk);
  }
  static std::string Record(int id, const std::string& name, const std::string& tail = "  ") {
    std::string r = Int16(id) + name;
    r.resize(10, ' ');
    return r + tail;
  }
  int16_t Do(File& f, int operation, int keyNumber = 0, const std::string& keyIn = "") {
    key_ = keyIn;
    key_.resize(30, ' ');
    return f.Request(operation, key_, keyNumber, data_);
  }
  int16_t Do(int operation, int keyNumber = 0, const std::string& keyIn = "") {
    return Do(*file_, operation, keyNumber, keyIn);
  }
  int16_t Insert(File& f, const std::string& record) {
    data_ = record;
    return Do(f, op::kInsert);
  }
  int16_t Insert(const std::string& record) { return Insert(*file_, record); }
  int Id() const {
    return static_cast<int16_t>(static_cast<uint8_t>(data_[0]) |
                                (static_cast<uint8_t>(data_[1]) << 8));
  }
  // Ids along a key, from the first record on.
  std::vector<int> Walk(int keyNumber) {
    std::vector<int> ids;
    for (int16_t s = Do(op::kGetFirst, keyNumber); s == status::kOk;
         s = Do(op::kGetNext, keyNumber))
      ids.push_back(Id());
    return ids;
  }
  void Fill() {
    for (auto [id, name] : std::vector<std::pair<int, std::string>>{
             {3, "CHARLIE"}, {-1, "ALPHA"}, {7, "BRAVO"}, {0, "ALPHA"}, {300, "ZULU"}})
      ASSERT_EQ(Insert(Record(id, name)), status::kOk);
  }

  TempDir dir_;
  std::string path_ = dir_.Path("TEST");
  std::unique_ptr<File> file_;
  std::string key_;
  std::string data_ = std::string(12, ' ');
};

TEST(KeyEncodingTest, OrdersAsTheRecordManager) {
  struct Case {
    const char* notation;
    std::string low, high;
  };
  auto u16 = [](int v) { return Int16(v); };
  const std::vector<Case> cases = {
      {"1:2:int", u16(-1), u16(0)},
      {"1:2:int", u16(0), u16(1)},
      {"1:2:int", u16(-32768), u16(32767)},
      {"1:2:int", u16(255), u16(256)},
      {"1:2:uint", u16(1), u16(0xFFFF)},
      {"1:1:int", std::string(1, '\x80'), std::string(1, '\x7F')},
      {"1:4:int", std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x00\x00\x00\x00", 4)},
      {"1:8:int", std::string("\x00\x00\x00\x00\x00\x00\x00\x80", 8), std::string(8, '\0')},
      {"1:8:uint", std::string(7, '\0') + "\x01", std::string(8, '\xFF')},
      {"1:3:string", "ABZ", "AB\xFF"},
      {"1:3:string", "AB ", "ABA"},
      {"1:2:int+3:1:string", u16(-1) + "Z", u16(0) + "A"},
      {"1:2:int+3:1:string", u16(0) + "A", u16(0) + "B"},
  };
  for (const Case& c : cases) {
    KeyDef k = Key(c.notation);
    EXPECT_LT(EncodeKey(k, c.low), EncodeKey(k, c.high)) << c.notation;
  }
}

TEST(KeyEncodingTest, OnlyTheKeyLengthCounts) {
  KeyDef k = Key("1:3:string");
  EXPECT_EQ(EncodeKey(k, "ABC"), EncodeKey(k, "ABC" + std::string(60, 'x')));
  EXPECT_EQ(EncodeKey(k, "AB"), std::string("AB\0", 3));
}

TEST(KeyDefinitionTest, ParsesAndRefuses) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (Case c : std::vector<Case>{{"1:2:int", true},
                                  {"1:2:i+3:10:s:dup", true},
                                  {"5:4:uint:mod:dup", true},
                                  {"1:2", false},
                                  {"1:2:float", false},
                                  {"a:2:int", false},
                                  {"1:2:int:unique", false},
                                  {"1:2:int+", false}}) {
    KeyDef k;
    EXPECT_EQ(ParseKey(c.text, k).empty(), c.ok) << c.text;
  }
  KeyDef k = Key("1:2:int:dup+3:10:string");
  EXPECT_EQ(FormatKey(k), "1:2:int:dup+3:10:string");
  EXPECT_TRUE(k.duplicates);
  EXPECT_FALSE(k.modifiable);

  struct Def {
    uint16_t length;
    const char* key;
  };
  for (Def d : std::vector<Def>{{12, "1:3:int"}, {12, "11:3:string"}, {2, "1:2:int"}}) {
    FileDef def;
    def.recordLength = d.length;
    def.keys = {Key(d.key)};
    EXPECT_NE(CheckDefinition(def), "") << d.key;
  }
  FileDef none;
  none.recordLength = 10;
  EXPECT_NE(CheckDefinition(none), "");
}

TEST_F(EngineTest, SegmentedSignedKeysOrderNumerically) {
  FileDef def;
  def.recordLength = 4;
  def.keys = {Key("1:2:int+3:1:string")};
  std::string error, path = dir_.Path("SEG");
  ASSERT_EQ(CreateFile(path, def, false, error), status::kOk);
  std::unique_ptr<File> f;
  ASSERT_EQ(File::Open(path, 0, "", f), status::kOk);
  for (std::string r : {Int16(1) + "A.", Int16(0) + "B.", Int16(-1) + "A.", Int16(0) + "A."}) {
    data_ = r;
    ASSERT_EQ(Do(*f, op::kInsert), status::kOk);
  }
  std::vector<std::string> seen;
  for (int16_t s = Do(*f, op::kGetFirst); s == status::kOk; s = Do(*f, op::kGetNext))
    seen.push_back(data_.substr(0, 3));
  EXPECT_EQ(seen, (std::vector<std::string>{Int16(-1) + "A", Int16(0) + "A", Int16(0) + "B",
                                            Int16(1) + "A"}));
  ASSERT_EQ(Do(*f, op::kGetLast), status::kOk);
  EXPECT_EQ(key_.substr(0, 3), Int16(1) + "A");
}

TEST_F(EngineTest, ReadsByKey) {
  Fill();
  struct Case {
    int operation;
    int keyNumber;
    std::string key;
    int16_t status;
    int id;  // of the record read
  };
  const std::vector<Case> cases = {
      {op::kGetEqual, 0, Int16(7), status::kOk, 7},
      {op::kGetEqual, 0, Int16(8), status::kKeyNotFound, 0},
      {op::kGetGreaterOrEqual, 0, Int16(4), status::kOk, 7},
      {op::kGetGreaterOrEqual, 0, Int16(3), status::kOk, 3},
      {op::kGetGreater, 0, Int16(3), status::kOk, 7},
      {op::kGetLessOrEqual, 0, Int16(6), status::kOk, 3},
      {op::kGetLess, 0, Int16(3), status::kOk, 0},
      {op::kGetGreaterOrEqual, 0, Int16(301), status::kEndOfFile, 0},
      {op::kGetLessOrEqual, 0, Int16(-2), status::kEndOfFile, 0},
      {op::kGetFirst, 0, "", status::kOk, -1},
      {op::kGetLast, 0, "", status::kOk, 300},  // the numeric maximum, not the byte one
      {op::kGetFirst, 1, "", status::kOk, -1},
      {op::kGetLast, 1, "", status::kOk, 300},
      {op::kGetEqual, 1, "BRAVO   ", status::kOk, 7},
      {op::kGetEqual, 1, "BRAVO   " + std::string(50, '!'), status::kOk, 7},
      {op::kGetGreaterOrEqual, 1, "C", status::kOk, 3},
      {op::kGetEqual, 2, "", status::kInvalidKeyNumber, 0},
      {op::kGetFirst, -1, "", status::kInvalidKeyNumber, 0},
      {op::kGetNext + 100, 0, "", status::kInvalidOperation, 0},
      {14, 0, "", status::kInvalidOperation, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("operation " + std::to_string(c.operation) + " key " +
                 std::to_string(c.keyNumber));
    data_ = std::string(12, ' ');
    ASSERT_EQ(Do(c.operation, c.keyNumber, c.key), c.status);
    if (c.status != status::kOk) continue;
    EXPECT_EQ(Id(), c.id);
    const KeyDef& k = file_->Definition().keys[c.keyNumber];
    EXPECT_EQ(key_.substr(0, k.Length()), ExtractKey(k, data_));
  }
}

TEST_F(EngineTest, WalksBothWaysAndKeepsThePlaceAtTheEnds) {
  Fill();
  EXPECT_EQ(Walk(0), (std::vector<int>{-1, 0, 3, 7, 300}));
  EXPECT_EQ(Do(op::kGetNext), status::kEndOfFile);
  EXPECT_EQ(Do(op::kUpdate), status::kNoCurrentRecord);  // a failed read leaves nothing
  ASSERT_EQ(Do(op::kGetPrevious), status::kOk);
  EXPECT_EQ(Id(), 300);
  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(0)), status::kOk);
  ASSERT_EQ(Do(op::kGetPrevious), status::kOk);
  EXPECT_EQ(Id(), -1);
  EXPECT_EQ(Do(op::kGetPrevious), status::kEndOfFile);
  // Along another key than the last read: from the current record on that key.
  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(7)), status::kOk);
  ASSERT_EQ(Do(op::kGetNext, 1), status::kOk);
  EXPECT_EQ(Id(), 3);  // BRAVO, then CHARLIE
  EXPECT_EQ(Do(op::kGetEqual, 0, Int16(99)), status::kKeyNotFound);
  EXPECT_EQ(Do(op::kGetNext), status::kNoCurrentRecord);
}

TEST_F(EngineTest, DuplicatesKeepInsertionOrder) {
  for (auto [id, name] : std::vector<std::pair<int, std::string>>{
           {1, "SAME"}, {2, "OTHER"}, {3, "SAME"}, {4, "SAME"}, {5, "AAA"}})
    ASSERT_EQ(Insert(Record(id, name)), status::kOk);
  EXPECT_EQ(Walk(1), (std::vector<int>{5, 2, 1, 3, 4}));
  ASSERT_EQ(Do(op::kGetEqual, 1, "SAME"), status::kOk);
  EXPECT_EQ(Id(), 1);
  ASSERT_EQ(Do(op::kGetNext, 1), status::kOk);  // the next duplicate
  EXPECT_EQ(Id(), 3);
  ASSERT_EQ(Do(op::kGetEqual, 1, "SAME"), status::kOk);
  ASSERT_EQ(Do(op::kGetPrevious, 1), status::kOk);  // before the first duplicate
  EXPECT_EQ(Id(), 2);
  ASSERT_EQ(Do(op::kGetLessOrEqual, 1, "SAME"), status::kOk);
  EXPECT_EQ(Id(), 4);
  // A record whose key changes to a value with duplicates goes behind them,
  // and the reads along the key go on from its new place.
  ASSERT_EQ(Do(op::kGetEqual, 1, "OTHER"), status::kOk);
  data_ = Record(2, "SAME");
  ASSERT_EQ(Do(op::kUpdate, 1), status::kOk);
  EXPECT_EQ(key_.substr(0, 8), "SAME    ");
  EXPECT_EQ(Do(op::kGetNext, 1), status::kEndOfFile);
  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(2)), status::kOk);
  data_ = Record(2, "SAME");
  ASSERT_EQ(Do(op::kUpdate, 1), status::kOk);
  ASSERT_EQ(Do(op::kGetPrevious, 1), status::kOk);
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(Walk(1), (std::vector<int>{5, 1, 3, 4, 2}));
}

TEST_F(EngineTest, WritesAndTheirStatuses) {
  Fill();
  EXPECT_EQ(Insert(Record(7, "NEW")), status::kDuplicateKey);
  data_ = Record(9, "NINE");
  data_.resize(11);
  EXPECT_EQ(Do(op::kInsert), status::kDataBufferTooShort);
  data_ = Record(9, "NINE");
  EXPECT_EQ(Do(op::kInsert, 5), status::kInvalidKeyNumber);

  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(3)), status::kOk);
  data_ = Record(4, "CHARLIE");
  EXPECT_EQ(Do(op::kUpdate), status::kKeyNotModifiable);
  data_ = Record(3, "CHARLIE", "XY");
  ASSERT_EQ(Do(op::kUpdate), status::kOk);
  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(3)), status::kOk);
  EXPECT_EQ(data_.substr(10), "XY");

  // Insert makes the new record current.
  ASSERT_EQ(Insert(Record(9, "NINE")), status::kOk);
  EXPECT_EQ(key_.substr(0, 2), Int16(9));
  data_ = Record(9, "NINER");
  ASSERT_EQ(Do(op::kUpdate), status::kOk);
  ASSERT_EQ(Do(op::kGetEqual, 1, "NINER"), status::kOk);
  EXPECT_EQ(Id(), 9);
  EXPECT_EQ(Do(op::kDelete), status::kOk);
  EXPECT_EQ(Do(op::kDelete), status::kNoCurrentRecord);
  EXPECT_EQ(Do(op::kGetEqual, 1, "NINER"), status::kKeyNotFound);
}

TEST_F(EngineTest, DeleteKeepsTheLogicalPosition) {
  Fill();
  // Locked reads and deletes, as a definition is removed from a dictionary.
  ASSERT_EQ(Do(op::kGetGreaterOrEqual + op::kNoWaitLock, 0, Int16(-5)), status::kOk);
  std::vector<int> deleted;
  int16_t s = status::kOk;
  while (s == status::kOk) {
    deleted.push_back(Id());
    ASSERT_EQ(Do(op::kDelete), status::kOk);
    s = Do(op::kGetNext + op::kNoWaitLock);
  }
  EXPECT_EQ(s, status::kEndOfFile);
  EXPECT_EQ(deleted, (std::vector<int>{-1, 0, 3, 7, 300}));
  EXPECT_EQ(file_->RecordCount(), 0);
  ASSERT_EQ(Insert(Record(1, "ONE")), status::kOk);
  ASSERT_EQ(Insert(Record(2, "TWO")), status::kOk);
  ASSERT_EQ(Do(op::kGetLast), status::kOk);
  ASSERT_EQ(Do(op::kDelete), status::kOk);
  ASSERT_EQ(Do(op::kGetPrevious), status::kOk);
  EXPECT_EQ(Id(), 1);
}

TEST_F(EngineTest, PositionsAndPhysicalOrder) {
  Fill();
  EXPECT_EQ(Do(op::kGetEqual, 0, Int16(99)), status::kKeyNotFound);
  EXPECT_EQ(Do(op::kGetPosition), status::kNoCurrentRecord);
  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(7)), status::kOk);
  ASSERT_EQ(Do(op::kGetPosition), status::kOk);
  std::string position = data_.substr(0, 4);
  ASSERT_EQ(Do(op::kGetFirst), status::kOk);
  data_.replace(0, 4, position);
  ASSERT_EQ(Do(op::kGetDirect, 1), status::kOk);
  EXPECT_EQ(Id(), 7);
  EXPECT_EQ(key_.substr(0, 8), "BRAVO   ");
  ASSERT_EQ(Do(op::kGetNext, 1), status::kOk);  // the direct read placed us on key 1
  EXPECT_EQ(Id(), 3);
  data_.replace(0, 4, std::string("\x77\x77\x00\x00", 4));
  EXPECT_EQ(Do(op::kGetDirect), status::kInvalidRecordAddress);

  std::vector<int> physical;
  for (int16_t s = Do(op::kStepFirst); s == status::kOk; s = Do(op::kStepNext))
    physical.push_back(Id());
  EXPECT_EQ(physical, (std::vector<int>{3, -1, 7, 0, 300}));
  ASSERT_EQ(Do(op::kStepLast), status::kOk);
  ASSERT_EQ(Do(op::kStepPrevious), status::kOk);
  EXPECT_EQ(Id(), 0);
  ASSERT_EQ(Do(op::kDelete), status::kOk);  // step reads can be deleted too
  ASSERT_EQ(Do(op::kStepNext), status::kOk);
  EXPECT_EQ(Id(), 300);
}

TEST_F(EngineTest, StepReadsAFileWhoseKeysAreGone) {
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

TEST_F(EngineTest, StatGivesLengthCountAndKeys) {
  Fill();
  data_ = std::string(400, ' ');
  key_ = std::string(64, ' ');
  ASSERT_EQ(file_->Request(op::kStat, key_, 0, data_), status::kOk);
  auto word = [&](std::size_t at) {
    return static_cast<uint8_t>(data_[at]) | (static_cast<uint8_t>(data_[at + 1]) << 8);
  };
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

TEST_F(EngineTest, StatOfTheMostSegmentsFitsTheProgramsBuffer) {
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

TEST_F(EngineTest, ReadOnlyOpenRefusesWrites) {
  Fill();
  std::unique_ptr<File> reader;
  ASSERT_EQ(File::Open(path_, -2, "", reader), status::kOk);
  EXPECT_EQ(Insert(*reader, Record(50, "X")), status::kAccessDenied);
  EXPECT_EQ(Do(*reader, op::kUpdate), status::kAccessDenied);  // 46 before 8
  ASSERT_EQ(Do(*reader, op::kGetFirst), status::kOk);
  EXPECT_EQ(Do(*reader, op::kDelete), status::kAccessDenied);
  EXPECT_EQ(File::Open(path_, 7, "", reader), status::kInvalidOperation);
}

TEST_F(EngineTest, OwnerNameWithAccessMode3) {
  Fill();
  const std::string owner = std::string("Secret\rPass");  // 11 bytes, with a CR
  key_ = owner + '\0';
  data_ = owner + std::string(1, '\0') + std::string(20, ' ');
  ASSERT_EQ(file_->Request(op::kSetOwner, key_, 3, data_), status::kOk);
  EXPECT_EQ(file_->Request(op::kSetOwner, key_, 3, data_), status::kOwnerError);
  file_.reset();

  std::ifstream in(path_, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("Secret"), std::string::npos);  // only a salted digest is kept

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

TEST_F(EngineTest, OwnerStatuses) {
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

TEST_F(EngineTest, ConflictAndLocksBetweenTwoOpens) {
  Fill();
  std::unique_ptr<File> other;
  ASSERT_EQ(File::Open(path_, 0, "", other), status::kOk);
  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(3)), status::kOk);
  std::string mine = data_;
  ASSERT_EQ(Do(*other, op::kGetEqual, 0, Int16(3)), status::kOk);
  data_ = Record(3, "CHARLIE", "B!");
  ASSERT_EQ(Do(*other, op::kUpdate), status::kOk);
  data_ = mine;
  EXPECT_EQ(Do(op::kUpdate), status::kConflict);
  EXPECT_EQ(Do(op::kDelete), status::kConflict);

  ASSERT_EQ(Do(op::kGetEqual + op::kNoWaitLock, 0, Int16(7)), status::kOk);
  EXPECT_EQ(Do(*other, op::kGetEqual + op::kNoWaitLock, 0, Int16(7)), status::kRecordLocked);
  ASSERT_EQ(Do(*other, op::kGetEqual, 0, Int16(7)), status::kOk);  // reading without a lock
  EXPECT_EQ(Do(*other, op::kUpdate), status::kRecordLocked);
  ASSERT_EQ(Do(op::kGetEqual, 0, Int16(3)), status::kOk);  // the next operation frees it
  ASSERT_EQ(Do(*other, op::kGetEqual + op::kNoWaitLock, 0, Int16(7)), status::kOk);
  EXPECT_EQ(Do(op::kGetPosition), status::kOk);
  EXPECT_EQ(Do(op::kGetEqual + op::kNoWaitLock, 0, Int16(7)), status::kRecordLocked);
  EXPECT_EQ(Do(*other, op::kUnlock), status::kOk);
  EXPECT_EQ(Do(op::kGetEqual + op::kNoWaitLock, 0, Int16(7)), status::kOk);
  EXPECT_EQ(Do(op::kGetNext + op::kNoWaitLock), status::kOk);  // a locked next: 7, then 300
  EXPECT_EQ(Id(), 300);
  EXPECT_EQ(Do(*other, op::kGetEqual + op::kNoWaitLock, 0, Int16(7)), status::kOk);
  other.reset();  // its close frees its lock
  EXPECT_EQ(Do(op::kGetEqual + op::kNoWaitLock, 0, Int16(7)), status::kOk);
  data_ = Record(7, "BRAVO", "LK");
  EXPECT_EQ(Do(op::kUpdate), status::kOk);  // the holder may write what it locked
}

TEST_F(EngineTest, OpenFailures) {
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

TEST_F(EngineTest, ClosedFileIsOneHostFile) {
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

}  // namespace
}  // namespace plat::recman
