// Test fixture of the engine and its storage: a fresh file of known keys in a
// temporary directory, opened once, with helpers to fill and walk it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/keys.h"
#include "platform/recman/status.h"

namespace plat::recman::fixture {

namespace fs = std::filesystem;

inline std::string Int16(int v) {
  std::string b(2, '\0');
  b[0] = static_cast<char>(v & 0xFF);
  b[1] = static_cast<char>((v >> 8) & 0xFF);
  return b;
}

inline KeyDef Key(const std::string& notation) {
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
class RecordFileTest : public ::testing::Test {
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

}  // namespace plat::recman::fixture
