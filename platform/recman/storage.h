// The storage layer of the record manager: one keyed file is one host file
// holding an SQLite database.
//
// Inside the file: the record length and key definitions, the owner name as a
// password hash (Argon2id) with its access mode, the records under stable 4-byte
// positions with a change counter each, and every key in its sortable form.
// Each write is one SQLite transaction, so another station sees it at once
// and a process killed in the middle of a write leaves the file whole; between
// requests no lock is held, and with nobody inside the host file alone holds
// everything (rollback journal, no side files).
//
// The layer knows records, key entries and the owner; where a station stands
// in the file is the cursor's (engine.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// Where a read along a key goes from the value (and sequence) it is given.
enum class Seek {
  kEqual,  // the first entry of the value
  kNext,
  kPrevious,
  kGreater,
  kGreaterOrEqual,
  kLess,
  kLessOrEqual,
  kFirst,
  kLast
};

// A record as stored, with its change counter.
struct Stored {
  uint32_t position = 0;
  std::string data;
  int64_t version = 0;
};

// A key entry and the record it leads to. Entries of one key order by value,
// then by sequence: duplicates in the order they came.
struct Entry : Stored {
  std::string value;
  int64_t sequence = 0;
};

// Highest record position; positions count from 1.
constexpr int64_t kLastPosition = 0xFFFFFFFF;

class Storage {
 public:
  // readOnly: no writes wanted. owner: the owner name as given; a wrong one
  // leaves a file of access mode 1 or 3 readable only. The administrator (the
  // tool) needs no owner name.
  static int16_t Open(const std::string& hostPath, bool readOnly, const std::string& owner,
                      bool administrator, std::unique_ptr<Storage>& storage);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  const FileDef& Definition() const { return def_; }
  bool ReadOnly() const { return readOnly_; }
  bool HasOwner() const { return hasOwner_; }
  int AccessMode() const { return accessMode_; }

  // Reads. any: whether there was something to read. A record read is of the
  // record length.
  int16_t Find(Seek seek, int keyNumber, const std::string& value, int64_t sequence, Entry& found,
               bool& any);
  int16_t Fetch(uint32_t position, Stored& found, bool& any);
  // The record after (forward) or before position in physical order.
  int16_t StepFrom(int64_t position, bool forward, Stored& found, bool& any);
  // The sequence of the entry of keyNumber that leads to position.
  int16_t SequenceOf(int keyNumber, const std::string& value, uint32_t position, int64_t& sequence,
                     bool& any);
  // Number of records, or -1 when the file cannot be read.
  long RecordCount();
  // The status of the last failure of the database.
  int16_t LastError() const;

  // Writes, each whole or not at all. record is of the record length. A key
  // changed by an update is checked for modifiable (10) before any for
  // duplicates (5).
  // values and sequences: those of each key's new entry.
  int16_t Insert(const std::string& record, uint32_t& position, std::vector<std::string>& values,
                 std::vector<int64_t>& sequences);
  // Replaces the record at position when it is still at version (else 80).
  // sequences: for each key whose value changed, the sequence of its new entry.
  int16_t Update(uint32_t position, int64_t version, const std::string& record,
                 std::vector<int64_t>& sequences);
  int16_t Delete(uint32_t position, int64_t version);
  // Sets (owner not empty) or clears the owner name.
  int16_t WriteOwner(const std::string& owner, int accessMode);

  // A bulk load (the tool's): the writes between the two calls are one
  // transaction, kept whole by EndBulk(true) and dropped by EndBulk(false) or
  // the close. The file stays locked for other stations meanwhile. A write
  // that fails in it fails the whole load: EndBulk(true) then drops it and
  // returns that write's status.
  int16_t BeginBulk();
  int16_t EndBulk(bool commit);
  // A transaction of the station: the writes between the two calls are kept
  // or dropped together by EndTransaction, each of them still whole or not at
  // all inside it (a duplicate refused leaves the others standing). The file
  // stays locked for other stations meanwhile (for their writes only, where
  // this station may only read it: its reads then see one state of the file).
  int16_t BeginTransaction();
  int16_t EndTransaction(bool commit);

 private:
  Storage() = default;
  sqlite3_stmt* Statement(const char* sql);
  std::string Fitted(std::string data) const;
  int16_t Run(const char* sql);
  int16_t BeginWrite();
  // Commits (or, when result is a failure, rolls back) a write; returns its status.
  int16_t EndWrite(int16_t result);
  int16_t NextPosition(int64_t& position);
  int16_t PutEntry(std::size_t key, const std::string& value, int64_t sequence, uint32_t position);
  int16_t DropEntry(std::size_t key, const std::string& value, uint32_t position);
  int16_t InsertIn(const std::string& record, uint32_t& position, std::vector<std::string>& values,
                   std::vector<int64_t>& sequences);
  int16_t UpdateIn(uint32_t position, int64_t version, const std::string& record,
                   std::vector<int64_t>& sequences, int64_t& moved);
  int16_t DeleteIn(uint32_t position, int64_t version);

  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
  FileDef def_;
  std::string insertEntries_;  // the statement that enters a record's keys
  bool readOnly_ = false;
  bool hasOwner_ = false;
  int accessMode_ = 0;
  bool bulk_ = false;
  int16_t bulkFailure_ = 0;  // the first write that failed in the bulk load
  bool transaction_ = false;
  // The position of the next insert, 0 while unknown; good while the file's
  // data version (other stations' commits) stays as it was.
  int64_t nextPosition_ = 0;
  int64_t dataVersion_ = -1;
  WriterTurn turn_;  // after the database: given up and let go once it is closed
};

}  // namespace plat::recman
