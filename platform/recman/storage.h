// The storage layer of the record manager: each keyed file is an SQLite
// database, and this layer keeps in it the file's definition, its owner, its
// records under their positions and every key's entries. Where a station
// stands in the file is the cursor's (engine.h); the locks of single records
// are the engine's too (locks.h).
//
// Inside the file (schema.cpp): a row with the record length, the next
// sequence and the owner's hash with its access mode; the segments of each
// key; the records, each under a 4-byte position with a change counter; and
// every key's entries in their sortable form (keys.h), each leading to its
// record's position.
//
// The layer's files: storage.cpp opens and closes a file and caches its
// statements; schema.cpp makes a file and checks its layout; reads.cpp and
// writes.cpp read and change records; transactions.cpp bounds the writes (the
// writers' turn, the bulk load, the station's transaction); storage_sql.h is
// what they share.
//
// These invariants must stay true, each kept where it says:
//
//  1. One keyed file is one host file, and a file that no one has open is
//     whole in it: the rollback journal is deleted at each commit (no
//     write-ahead log), so nothing lies beside it but its companions while
//     they serve: the journal during a write, the lock file while a record
//     is locked (locks.h), the open mark while a station has it open (dos.h).
//     Each companion takes the data file's mode and group from the moment its
//     name appears (vfs.cpp for the journal, companion.h), so that a station
//     of any user who may write the file can roll back what a killed station
//     of another user left. A journal belongs to its file: replacing a file
//     removes it (schema.cpp), as the DOS layer's delete does and its rename
//     takes it along. A new file is built beside its name under a
//     name no DOS program sees and renamed in whole, never over a file that
//     a station has open (schema.cpp).
//
//  2. A record's position never changes while the record exists, and no
//     position is given twice in the life of a file: the file keeps the mark
//     of a deleted last record and of each sequence an entry took
//     (writes.cpp). Positions count from 1; past kLastPosition an insert
//     fails with 18. An update or delete acts only on the record as it was
//     read, its change counter unchanged (else 80); each update counts it up
//     (writes.cpp).
//
//  3. Every write is one transaction, committed before the request returns,
//     so that a kill at any moment leaves it whole or absent and another
//     station sees it at once (transactions.cpp). It begins IMMEDIATE, so
//     that two stations never both hold a read lock and wait for each other.
//     Inside a station's transaction a write is a savepoint of it instead (a
//     failed one is undone alone); inside the bulk load it is part of the
//     load, and a failed one fails the load. The owner is written by one statement, its
//     own transaction (writes.cpp).
//
//  4. Every record has one entry in each key, and the entries of a key order
//     as the record manager orders the key: by value, compared as bytes
//     (the sortable form, keys.cpp), then by sequence. A unique key's entry
//     has sequence 0, so that a second record with its value breaks the
//     table's primary key and is refused with 5; a duplicate's sequence is a
//     position never given before, so that duplicates follow in the order
//     they came and a changed key goes behind its new duplicates. A changed
//     key is checked for modifiable (10) before any for duplicates (5)
//     (writes.cpp).
//
//  5. The owner name is never stored, only its Argon2id hash with its own
//     salt and limits (owner.cpp); a process remembers the owners it proved
//     only as keyed digests. A change of owner is one write: the engine holds
//     a clear until the set that replaces it or the close (engine.h). A hash
//     of older limits is made anew under the name just proven (storage.cpp).
//     Without the owner name (the tool needs none) a file of access mode 1 or
//     3 opens for reading only, one of mode 0 or 2 not at all (storage.cpp).
//
//  6. Writers take turns: before each write a station waits in the kernel
//     for a lock on a spare byte of the data file (locks.cpp: past SQLite's
//     lock bytes, in the page it never uses), never polling for the file, and
//     gives it up after the commit or rollback (transactions.cpp); it holds
//     the turn through a bulk load or a transaction. The turn only orders the
//     writers; SQLite's own locks keep the file whole. A process keeps one
//     descriptor of a file for the turns of all its opens, since closing any
//     descriptor of the file would drop SQLite's locks in it (locks.cpp). A
//     wait is 10 seconds at most, then 85. Only a reader meeting a commit
//     and a writer without a turn poll (the busy wait, storage.cpp).
//
//  7. Between requests the layer holds no lock in the database file: every
//     use of a statement is reset when it ends (Query, storage_sql.h) and
//     every write has committed. Only the bulk load and a station's
//     transaction hold the file, for other stations' writes, until their end
//     (transactions.cpp); a record lock lives in its own companion (locks.h).
//
//  8. What every request relies on is checked once, at the open: the file's
//     mark and format version, its tables exactly as this version makes them
//     (only the key entries may be missing, so that a damaged file's records
//     can still be read and saved), and a sound definition (storage.cpp,
//     schema.cpp). No request checks them again.
//
//  9. A read along a key takes the entry and its record in one statement, so
//     that both come from one state of the file; every record read is of the
//     record length, a short one filled with blanks (reads.cpp).
//
// 10. The statement cache is keyed by the address of a statement's text:
//     only literals, and the key-entry insert made once at the open, are
//     passed to it (storage.cpp). The position of the next insert is kept
//     only while no other station has committed (the file's data version) and
//     is forgotten wherever a failure or a rollback may have made it wrong
//     (transactions.cpp, writes.cpp).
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
