// The engine on host paths: the position block over one file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recman/recman_fixture.h"

namespace plat::recman {
namespace {

using namespace plat::recman::fixture;
namespace fs = std::filesystem;

class EngineTest : public RecordFileTest {};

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

// An insert places the logical position on the new entry of the key given,
// unique or with duplicates: the reads along the key go on from there.
TEST_F(EngineTest, AnInsertIsTheLogicalPosition) {
  Fill();
  struct Case {
    int id;
    const char* name;
    int keyNumber, operation, expected;
  };
  for (const Case& c : std::vector<Case>{{5, "BRAVO", 0, op::kGetPrevious, 3},
                                         {6, "BRAVO", 0, op::kGetNext, 7},
                                         {8, "ALPHA", 1, op::kGetPrevious, 0},
                                         {9, "BRAVO", 1, op::kGetNext, 3},
                                         {10, "BRAVO", 1, op::kGetPrevious, 9}}) {
    data_ = Record(c.id, c.name);
    ASSERT_EQ(Do(op::kInsert, c.keyNumber), status::kOk) << c.id;
    ASSERT_EQ(Do(c.operation, c.keyNumber), status::kOk) << c.id;
    EXPECT_EQ(Id(), c.expected) << c.id;
  }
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

}  // namespace
}  // namespace plat::recman
