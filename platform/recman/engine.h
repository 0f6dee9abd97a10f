// The record-manager engine: one keyed file is one host file holding an SQLite
// database, and one open of it is one position block.
//
// Inside the file: the record length and key definitions, the owner name as a
// salted digest with its access mode, the records under stable 4-byte
// positions with a change counter each, and every key in its sortable form.
// Each request is one SQLite transaction, so another station sees it at once
// and a process killed in the middle of a write leaves the file whole; between
// requests no lock is held, and with nobody inside the host file alone holds
// everything (rollback journal, no side files).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/recman/keys.h"
#include "platform/recman/locks.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat::recman {

// Makes a new file (an existing one only with replace). Returns a status, with
// error set to the reason when it is not 0.
int16_t CreateFile(const std::string& hostPath, const FileDef& def, bool replace,
                   std::string& error);

// Sets (owner not empty) or clears the owner name without knowing the old one:
// the tool's way, for the installation and the tests.
int16_t ResetOwner(const std::string& hostPath, const std::string& owner, int accessMode,
                   std::string& error);

class File {
 public:
  // openMode 0 (normal; -1 and -3 are taken as normal) or -2 (read-only).
  // owner: the owner name as given (without its NUL). The administrator's
  // open (the tool) needs no owner name.
  static int16_t Open(const std::string& hostPath, int openMode, const std::string& owner,
                      std::unique_ptr<File>& file, bool administrator = false);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Every operation but open, close and the directory ones, with the lock
  // bias; the key, key number and data buffer as the programs pass them.
  int16_t Request(int operation, std::string& key, int keyNumber, std::string& data);

  const FileDef& Definition() const { return def_; }
  const std::string& HostPath() const { return path_; }
  bool ReadOnly() const { return readOnly_; }
  bool HasOwner() const { return hasOwner_; }
  int AccessMode() const { return accessMode_; }
  // A bulk load (the tool's): the requests between the two calls are one
  // transaction, kept whole by EndBulk(true) and dropped by EndBulk(false) or
  // the close. The file stays locked for other stations meanwhile.
  int16_t BeginBulk();
  int16_t EndBulk(bool commit);
  // Number of records, or -1 when the file cannot be read.
  long RecordCount();

 private:
  enum class Seek {
    kEqual,
    kNext,
    kPrevious,
    kGreater,
    kGreaterOrEqual,
    kLess,
    kLessOrEqual,
    kFirst,
    kLast
  };
  struct Found {
    std::string value;
    int64_t sequence = 0;
    uint32_t position = 0;
    std::string data;
    int64_t version = 0;
  };

  File() = default;
  sqlite3_stmt* Statement(const char* sql);
  int16_t Dispatch(int operation, bool lock, std::string& key, int keyNumber, std::string& data);
  int16_t ReadByKey(Seek seek, bool lock, std::string& key, int keyNumber, std::string& data);
  int16_t Step(int operation, bool lock, std::string& data);
  int16_t GetPosition(std::string& data);
  int16_t GetDirect(bool lock, std::string& key, int keyNumber, std::string& data);
  int16_t Insert(std::string& key, int keyNumber, std::string& data);
  int16_t Update(std::string& key, int keyNumber, std::string& data);
  int16_t Delete();
  int16_t Stat(std::string& data);
  int16_t SetOwner(const std::string& key, int accessMode, const std::string& data);
  int16_t ClearOwner();

  int16_t FindOnKey(Seek seek, int keyNumber, const std::string& value, int64_t sequence,
                    Found& found, bool& any);
  int16_t FetchRecord(uint32_t position, std::string& data, int64_t& version, bool& any);
  int16_t SequenceOf(int keyNumber, const std::string& value, uint32_t position, int64_t& sequence,
                     bool& any);
  int16_t KeyExists(int keyNumber, const std::string& value, bool& any);
  int16_t NextSequence(int64_t& sequence);
  // Takes the no-wait lock of the record found and reads it again under it.
  int16_t LockFound(uint32_t position, std::string& data, int64_t& version);
  // The logical position on keyNumber, taken from the current record when the
  // last read went along another key or in physical order.
  int16_t PositionOnKey(int keyNumber);
  void BecomeCurrent(uint32_t position, int64_t version, const std::string& data);
  void ForgetCurrent() { current_ = false; }
  void PutRecord(std::string& data, const std::string& record) const;
  static void PutKey(std::string& key, const std::string& value);
  bool ValidKey(int keyNumber) const {
    return keyNumber >= 0 && keyNumber < static_cast<int>(def_.keys.size());
  }

  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
  std::string path_;
  FileDef def_;
  bool readOnly_ = false;
  bool hasOwner_ = false;
  int accessMode_ = 0;
  RecordLock lock_;

  // The position block.
  bool current_ = false;  // the record last read, still the one to update or delete
  uint32_t record_ = 0;
  int64_t version_ = 0;
  std::string data_;
  bool physical_ = false;  // the place of step operations
  uint32_t physicalPosition_ = 0;
  enum class Edge { kNone, kBeforeFirst, kAfterLast };
  bool onKey_ = false;       // the logical position: an entry of one key, kept after a delete
  Edge edge_ = Edge::kNone;  // a next or previous ran off the end of the key
  int keyNumber_ = 0;
  std::string value_;
  int64_t sequence_ = 0;
};

}  // namespace plat::recman
