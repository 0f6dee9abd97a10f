#include "platform/recman/storage.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <random>
#include <thread>

#include "platform/dos.h"
#include "platform/recman/locks.h"
#include "platform/recman/owner.h"
#include "platform/recman/status.h"
#include "platform/recman/vfs.h"

namespace plat::recman {
namespace {

// "KSTB" in the database header: the mark of a file of this record manager.
constexpr int kApplicationId = 0x4B535442;
constexpr int kFormatVersion = 2;  // 2: owner names as Argon2id hashes
constexpr auto kBusyLimit = std::chrono::seconds(10);

constexpr const char* kSchema =
    "CREATE TABLE file(id INTEGER PRIMARY KEY CHECK (id = 1), record_length INTEGER NOT NULL,"
    " next_sequence INTEGER NOT NULL, owner_hash TEXT,"
    " access_mode INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE segment(key_number INTEGER NOT NULL, segment_number INTEGER NOT NULL,"
    " position INTEGER NOT NULL, length INTEGER NOT NULL, type INTEGER NOT NULL,"
    " duplicates INTEGER NOT NULL, modifiable INTEGER NOT NULL,"
    " PRIMARY KEY (key_number, segment_number));"
    "CREATE TABLE record(position INTEGER PRIMARY KEY, data BLOB NOT NULL,"
    " version INTEGER NOT NULL);"
    "CREATE TABLE key_entry(key_number INTEGER NOT NULL, value BLOB NOT NULL,"
    " sequence INTEGER NOT NULL, position INTEGER NOT NULL,"
    " PRIMARY KEY (key_number, value, sequence)) WITHOUT ROWID;";

// The reads along a key: the entry and its record in one statement, so that
// they come from one state of the file. One statement for each way of a seek,
// in the order of Seek; binds: 0 the key number only, 1 also the value, 2 also
// the sequence.
#define KST_FIND_ON_KEY                                                        \
  "SELECT e.value, e.sequence, r.position, r.data, r.version FROM key_entry e" \
  " JOIN record r ON r.position = e.position WHERE e.key_number = ?1"
#define KST_UP " ORDER BY e.value, e.sequence LIMIT 1"
#define KST_DOWN " ORDER BY e.value DESC, e.sequence DESC LIMIT 1"

struct SeekQuery {
  const char* sql;
  int binds;
};
constexpr SeekQuery kSeekQueries[] = {
    {KST_FIND_ON_KEY " AND e.value = ?2" KST_UP, 1},                        // equal
    {KST_FIND_ON_KEY " AND (e.value, e.sequence) > (?2, ?3)" KST_UP, 2},    // next
    {KST_FIND_ON_KEY " AND (e.value, e.sequence) < (?2, ?3)" KST_DOWN, 2},  // previous
    {KST_FIND_ON_KEY " AND e.value > ?2" KST_UP, 1},                        // greater
    {KST_FIND_ON_KEY " AND e.value >= ?2" KST_UP, 1},                       // greater or equal
    {KST_FIND_ON_KEY " AND e.value < ?2" KST_DOWN, 1},                      // less
    {KST_FIND_ON_KEY " AND e.value <= ?2" KST_DOWN, 1},                     // less or equal
    {KST_FIND_ON_KEY KST_UP, 0},                                            // first
    {KST_FIND_ON_KEY KST_DOWN, 0},                                          // last
};
static_assert(std::size(kSeekQueries) == static_cast<std::size_t>(Seek::kLast) + 1);

int16_t StatusOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return status::kFileLocked;
    case SQLITE_FULL:
      return status::kDiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return status::kAccessDenied;
    case SQLITE_NOTADB:
      return status::kNotRecordManagerFile;
    default:
      return status::kIoError;
  }
}

// One use of a prepared statement; it is reset when the use ends, so that no
// read keeps the file locked between requests.
class Query {
 public:
  explicit Query(sqlite3_stmt* statement) : s_(statement) {}
  ~Query() {
    if (s_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  bool Ok() const { return s_ != nullptr; }
  Query& Bind(int i, int64_t value) {
    if (s_) sqlite3_bind_int64(s_, i, value);
    return *this;
  }
  Query& Bind(int i, const std::string& blob) {
    // The text bound outlives the use: the use ends with the caller's block.
    if (s_) sqlite3_bind_blob(s_, i, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    return *this;
  }
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // The status of a write statement stepped to its end; a unique key already
  // held by another record refuses the entry.
  int16_t Write() {
    int rc = Step();
    if (rc == SQLITE_DONE) return status::kOk;
    return (rc & 0xFF) == SQLITE_CONSTRAINT ? status::kDuplicateKey : StatusOf(rc);
  }
  int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }
  std::string Blob(int column) const {
    const void* p = sqlite3_column_blob(s_, column);
    int n = sqlite3_column_bytes(s_, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : "";
  }
  bool IsNull(int column) const { return sqlite3_column_type(s_, column) == SQLITE_NULL; }

 private:
  sqlite3_stmt* s_;
};

// A writer that commits holds the file against new readers and waits only for
// those inside to leave, which takes microseconds: it asks again at once.
thread_local bool committing = false;
constexpr int kQuickAsks = 1000;  // then it sleeps like the others

// While another station holds the file (writers queue for their turn first,
// locks.h: what is left is a reader meeting a commit, or a writer without a
// turn): poll again after a short sleep, for ten seconds at most. SQLite's own timeout backs off
// into sleeps of 100 ms, and a station that sleeps that long keeps losing the file to those that
// poll; polls a fraction of a millisecond apart, at random, share it out. One
// wait at a time in a thread, so its start is kept per thread.
int BusyWait(void*, int count) {
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point start;
  thread_local pid_t seeded = 0;
  thread_local std::minstd_rand random;
  if (count == 0) {
    start = Clock::now();
    if (seeded != getpid()) {  // a forked station draws its own delays
      seeded = getpid();
      random.seed(static_cast<unsigned>(seeded) ^
                  static_cast<unsigned>(start.time_since_epoch().count()));
    }
  }
  if (Clock::now() - start >= kBusyLimit) return 0;
  if (committing && count < kQuickAsks)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::microseconds(50 + random() % 450));
  return 1;
}

class Connection {
 public:
  ~Connection() {
    if (db_) sqlite3_close_v2(db_);
  }
  void Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  int Open(const std::string& path, int flags) {
    Close();
    // A connection serves one thread: SQLite need not lock it against others.
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, FileLayer());
    if (rc == SQLITE_OK) sqlite3_busy_handler(db_, BusyWait, nullptr);
    return rc;
  }
  sqlite3* Get() const { return db_; }
  sqlite3* Release() {
    sqlite3* db = db_;
    db_ = nullptr;
    return db;
  }

 private:
  sqlite3* db_ = nullptr;
};

int64_t PragmaValue(sqlite3* db, const char* pragma, int& rc) {
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
  if (rc != SQLITE_OK) return 0;
  int64_t value = 0;
  {
    Query q(s);
    rc = q.Step();
    if (rc == SQLITE_ROW) value = q.Int(0);
  }
  if (rc == SQLITE_ROW) rc = SQLITE_OK;
  sqlite3_finalize(s);
  return value;
}

// The tables and indexes of a database, each with its definition.
int16_t ReadSchema(sqlite3* db, std::map<std::string, std::string>& schema) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name, type, tbl_name, sql FROM sqlite_schema", -1, &s,
                              nullptr);
  if (rc != SQLITE_OK) return StatusOf(rc);
  {
    Query q(s);
    while ((rc = q.Step()) == SQLITE_ROW)
      schema[q.Blob(0)] = q.Blob(1) + '\n' + q.Blob(2) + '\n' + q.Blob(3);
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? status::kOk : StatusOf(rc);
}

// The schema of a file as this version makes it, or the damaged file's status.
// The key entries alone may be missing: the records can still be stepped
// through and saved.
int16_t CheckSchema(sqlite3* db) {
  static const std::map<std::string, std::string> expected = [] {
    std::map<std::string, std::string> schema;
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(memory, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK)
      ReadSchema(memory, schema);
    sqlite3_close_v2(memory);
    return schema;
  }();
  std::map<std::string, std::string> schema;
  if (int16_t s = ReadSchema(db, schema); s != status::kOk) return s;
  auto keys = expected.find("key_entry");
  if (keys == expected.end()) return status::kIoError;
  schema.emplace(keys->first, keys->second);
  return schema == expected ? status::kOk : status::kNotRecordManagerFile;
}

}  // namespace

// --- files ---------------------------------------------------------------------

int16_t CreateFile(const std::string& hostPath, const FileDef& def, bool replace,
                   std::string& error) {
  error = CheckDefinition(def);
  if (!error.empty()) return status::kInvalidOperation;
  struct stat st {};
  bool exists = stat(hostPath.c_str(), &st) == 0;
  if (exists && !replace) {
    error = hostPath + " exists";
    return status::kFileExists;
  }
  // A file some workstation has open is not pulled from under it.
  if (exists && dos::IsOpenAnywhere(hostPath)) {
    error = hostPath + " is open at a workstation";
    return status::kFileLocked;
  }
  // Built beside the target under a name no DOS program sees, then moved in
  // whole, so that a half-made file is never found.
  std::string temporary = RecordLock::CompanionPath(hostPath) + ".new";
  unlink(temporary.c_str());
  int16_t result = status::kOk;
  {
    Connection c;
    int rc = c.Open(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (rc != SQLITE_OK) {
      error = "cannot make " + hostPath + ": " + sqlite3_errstr(rc);
      return status::kIoError;
    }
    std::string sql = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kFormatVersion) +
                      "; PRAGMA journal_mode = DELETE; BEGIN; " + kSchema +
                      "INSERT INTO file(id, record_length, next_sequence) VALUES (1, " +
                      std::to_string(def.recordLength) + ", 1);";
    for (std::size_t k = 0; k < def.keys.size(); ++k)
      for (std::size_t i = 0; i < def.keys[k].segments.size(); ++i) {
        const Segment& s = def.keys[k].segments[i];
        sql += "INSERT INTO segment VALUES (" + std::to_string(k) + ", " + std::to_string(i) +
               ", " + std::to_string(s.position) + ", " + std::to_string(s.length) + ", " +
               std::to_string(static_cast<int>(s.type)) + ", " +
               std::to_string(def.keys[k].duplicates ? 1 : 0) + ", " +
               std::to_string(def.keys[k].modifiable ? 1 : 0) + ");";
      }
    sql += "COMMIT;";
    char* message = nullptr;
    rc = sqlite3_exec(c.Get(), sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      error = "cannot make " + hostPath + ": " + (message ? message : sqlite3_errstr(rc));
      result = StatusOf(rc);
    }
    sqlite3_free(message);
  }
  // The journal of the file replaced, left by a writer that died, would be
  // played back into the new one.
  if (result == status::kOk && exists) unlink(dos::JournalOf(hostPath).c_str());
  if (result == status::kOk && rename(temporary.c_str(), hostPath.c_str()) != 0) {
    error = "cannot make " + hostPath;
    result = status::kIoError;
  }
  if (result != status::kOk) unlink(temporary.c_str());
  return result;
}

int16_t ResetOwner(const std::string& hostPath, const std::string& owner, int accessMode,
                   std::string& error) {
  std::unique_ptr<Storage> storage;
  int16_t s = Storage::Open(hostPath, false, "", true, storage);
  if (s != status::kOk) {
    error = "cannot open " + hostPath + ": status " + std::to_string(s);
    return s;
  }
  if (accessMode < 0 || accessMode > 3) {
    error = "the access mode is 0 to 3";
    return status::kInvalidOperation;
  }
  s = storage->WriteOwner(owner, accessMode);
  if (s != status::kOk) error = "cannot set the owner of " + hostPath;
  return s;
}

int16_t Storage::Open(const std::string& hostPath, bool readOnly, const std::string& owner,
                      bool administrator, std::unique_ptr<Storage>& storage) {
  struct stat st {};
  if (stat(hostPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return status::kFileNotFound;

  Connection c;
  int rc = c.Open(hostPath, SQLITE_OPEN_READWRITE);
  if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM)
    rc = c.Open(hostPath, SQLITE_OPEN_READONLY);
  if (rc != SQLITE_OK) return rc == SQLITE_CANTOPEN ? status::kFileNotFound : StatusOf(rc);
  if (PragmaValue(c.Get(), "PRAGMA application_id", rc) != kApplicationId || rc != SQLITE_OK)
    return rc == SQLITE_OK || (rc & 0xFF) == SQLITE_NOTADB ? status::kNotRecordManagerFile
                                                           : StatusOf(rc);
  // What every later request relies on is checked once, here: a file of
  // another format or with its tables changed is no file of ours.
  if (PragmaValue(c.Get(), "PRAGMA user_version", rc) != kFormatVersion || rc != SQLITE_OK)
    return rc == SQLITE_OK ? status::kNotRecordManagerFile : StatusOf(rc);
  if (int16_t s = CheckSchema(c.Get()); s != status::kOk) return s;
  // The pages read stay cached between requests while no other station
  // writes (SQLite checks the file's change counter as each read begins): a
  // cache of 8 MiB at most, allocated as pages are read, holds the files of the
  // suite whole.
  sqlite3_exec(c.Get(), "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);

  std::unique_ptr<Storage> f(new Storage());
  f->db_ = c.Release();
  std::string ownerHash;
  {
    Query q(f->Statement("SELECT record_length, owner_hash, access_mode FROM file WHERE id = 1"));
    rc = q.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? status::kNotRecordManagerFile : StatusOf(rc);
    int64_t length = q.Int(0);
    if (length < 1 || length > kMaxRecordLength) return status::kNotRecordManagerFile;
    f->def_.recordLength = static_cast<uint16_t>(length);
    f->hasOwner_ = !q.IsNull(1);
    ownerHash = q.Blob(1);
    f->accessMode_ = static_cast<int>(q.Int(2));
  }
  {
    Query q(f->Statement(
        "SELECT key_number, position, length, type, duplicates, modifiable FROM segment"
        " ORDER BY key_number, segment_number"));
    while ((rc = q.Step()) == SQLITE_ROW) {
      std::size_t k = static_cast<std::size_t>(q.Int(0));
      if (k != f->def_.keys.size() && k + 1 != f->def_.keys.size())
        return status::kNotRecordManagerFile;
      if (k == f->def_.keys.size()) f->def_.keys.emplace_back();
      KeyDef& key = f->def_.keys.back();
      key.segments.push_back(Segment{static_cast<uint16_t>(q.Int(1)),
                                     static_cast<uint16_t>(q.Int(2)),
                                     static_cast<KeyType>(q.Int(3))});
      key.duplicates = q.Int(4) != 0;
      key.modifiable = q.Int(5) != 0;
    }
    if (rc != SQLITE_DONE) return StatusOf(rc);
  }
  if (!CheckDefinition(f->def_).empty()) return status::kNotRecordManagerFile;
  f->insertEntries_ = "INSERT OR FAIL INTO key_entry(key_number, value, sequence, position) VALUES";
  for (std::size_t k = 0; k < f->def_.keys.size(); ++k)
    f->insertEntries_ += (k ? ", (" : " (") + std::to_string(k) + ", ?" +
                         std::to_string(2 * k + 2) + ", ?" + std::to_string(2 * k + 3) + ", ?1)";
  if (f->hasOwner_ && !administrator && !IsOwner(ownerHash, owner)) {
    // Modes 1 and 3 let the file be read without its owner; 0 and 2 not at all.
    if (f->accessMode_ != 1 && f->accessMode_ != 3) return status::kAccessDenied;
    f->readOnly_ = true;
  }
  if (readOnly || sqlite3_db_readonly(f->db_, "main") == 1) f->readOnly_ = true;
  if (!f->readOnly_) f->turn_.Attach(hostPath);
  // A hash of other limits (the slow ones of older files) is made anew under
  // the name just proven; should the file be busy, a later open does it.
  if (f->hasOwner_ && !administrator && !f->readOnly_ && OwnerNeedsRehash(ownerHash))
    f->WriteOwner(owner, f->accessMode_);
  storage = std::move(f);
  return status::kOk;
}

Storage::~Storage() {
  if (db_ && sqlite3_get_autocommit(db_) == 0) Run("ROLLBACK");
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  if (db_) sqlite3_close_v2(db_);
}

sqlite3_stmt* Storage::Statement(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  statements_[sql] = statement;
  return statement;
}

// A record of the record length: a damaged one that is shorter is filled with
// blanks, so that no caller's buffer keeps bytes of the record read before.
std::string Storage::Fitted(std::string data) const {
  data.resize(def_.recordLength, ' ');
  return data;
}

int16_t Storage::LastError() const {
  return StatusOf(sqlite3_errcode(db_));
}

int16_t Storage::BeginBulk() {
  if (bulk_ || sqlite3_get_autocommit(db_) == 0) return status::kInvalidOperation;
  if (int16_t s = BeginWrite(); s != status::kOk) return s;
  bulk_ = true;
  bulkFailure_ = status::kOk;
  return status::kOk;
}

int16_t Storage::EndBulk(bool commit) {
  if (!bulk_) return status::kInvalidOperation;
  bulk_ = false;
  int16_t failure = bulkFailure_;
  if (!commit) {
    nextPosition_ = 0;
    int16_t s = Run("ROLLBACK");
    turn_.Give();
    return s;
  }
  return EndWrite(failure);
}

int16_t Storage::BeginTransaction() {
  if (bulk_ || transaction_ || sqlite3_get_autocommit(db_) == 0) return status::kInvalidOperation;
  // A file open for reading only gives its reads one state of the file.
  if (int16_t s = readOnly_ ? Run("BEGIN") : BeginWrite(); s != status::kOk) return s;
  transaction_ = true;
  return status::kOk;
}

int16_t Storage::EndTransaction(bool commit) {
  if (!transaction_) return status::kInvalidOperation;
  transaction_ = false;
  if (!commit) {
    nextPosition_ = 0;
    int16_t s = Run("ROLLBACK");
    turn_.Give();
    return s;
  }
  return EndWrite(status::kOk);
}

long Storage::RecordCount() {
  Query q(Statement("SELECT count(*) FROM record"));
  return q.Step() == SQLITE_ROW ? static_cast<long>(q.Int(0)) : -1;
}

// --- reads ---------------------------------------------------------------------

int16_t Storage::Find(Seek seek, int keyNumber, const std::string& value, int64_t sequence,
                      Entry& found, bool& any) {
  const SeekQuery& query = kSeekQueries[static_cast<std::size_t>(seek)];
  Query q(Statement(query.sql));
  if (!q.Ok()) return LastError();
  q.Bind(1, keyNumber);
  if (query.binds >= 1) q.Bind(2, value);
  if (query.binds >= 2) q.Bind(3, sequence);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) {
    found.value = q.Blob(0);
    found.sequence = q.Int(1);
    found.position = static_cast<uint32_t>(q.Int(2));
    found.data = Fitted(q.Blob(3));
    found.version = q.Int(4);
  }
  return status::kOk;
}

int16_t Storage::Fetch(uint32_t position, Stored& found, bool& any) {
  Query q(Statement("SELECT data, version FROM record WHERE position = ?1"));
  q.Bind(1, position);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) {
    found.position = position;
    found.data = Fitted(q.Blob(0));
    found.version = q.Int(1);
  }
  return status::kOk;
}

int16_t Storage::StepFrom(int64_t position, bool forward, Stored& found, bool& any) {
  Query q(Statement(forward ? "SELECT position, data, version FROM record WHERE position > ?1"
                              " ORDER BY position LIMIT 1"
                            : "SELECT position, data, version FROM record WHERE position < ?1"
                              " ORDER BY position DESC LIMIT 1"));
  q.Bind(1, position);
  int rc = q.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  any = rc == SQLITE_ROW;
  if (any) {
    found.position = static_cast<uint32_t>(q.Int(0));
    found.data = Fitted(q.Blob(1));
    found.version = q.Int(2);
  }
  return status::kOk;
}

int16_t Storage::SequenceOf(int keyNumber, const std::string& value, uint32_t position,
                            int64_t& sequence, bool& any) {
  Query q(Statement(
      "SELECT sequence FROM key_entry WHERE key_number = ?1 AND value = ?2 AND position = ?3"));
  q.Bind(1, keyNumber).Bind(2, value).Bind(3, position);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) sequence = q.Int(0);
  return status::kOk;
}

int16_t Storage::Run(const char* sql) {
  Query q(Statement(sql));
  int rc = q.Step();
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? status::kOk : StatusOf(rc);
}

// --- writes --------------------------------------------------------------------
//
// A write begins IMMEDIATE, so that two stations never both hold a read lock
// and wait for each other's write. Inside a bulk load it is part of the load's
// transaction, and a failed one fails the load: the load is all or none.
// Inside a station's transaction it is a savepoint of it: a failed one goes
// alone.

int16_t Storage::BeginWrite() {
  if (bulk_) return status::kOk;
  if (transaction_) return Run("SAVEPOINT write");
  // Writers queue for their turn, so that they need not poll for the file.
  if (turn_.Take(kBusyLimit) == WriterTurn::Result::kTimedOut) return status::kFileLocked;
  int16_t s = Run("BEGIN IMMEDIATE");
  if (s != status::kOk) {
    turn_.Give();
    return s;
  }
  // The next position is known from the last write while no other station
  // has written since.
  Query q(Statement("PRAGMA data_version"));
  if (q.Step() != SQLITE_ROW) return LastError();
  if (q.Int(0) != dataVersion_) nextPosition_ = 0;
  dataVersion_ = q.Int(0);
  return status::kOk;
}

int16_t Storage::EndWrite(int16_t result) {
  if (bulk_) {
    if (result != status::kOk && bulkFailure_ == status::kOk) bulkFailure_ = result;
    return result;
  }
  if (transaction_) {
    if (result != status::kOk) {
      Run("ROLLBACK TO write");
      nextPosition_ = 0;
    }
    Run("RELEASE write");
    return result;
  }
  if (result == status::kOk) {
    committing = true;
    result = Run("COMMIT");
    committing = false;
  }
  if (result != status::kOk) {
    if (sqlite3_get_autocommit(db_) == 0) Run("ROLLBACK");
    nextPosition_ = 0;
  }
  turn_.Give();
  return result;
}

int16_t Storage::NextPosition(int64_t& position) {
  if (nextPosition_ == 0) {
    // Past every record there is and every position given before (the file
    // keeps the mark of a deleted last record).
    Query q(
        Statement("SELECT max(next_sequence, coalesce((SELECT max(position) FROM record), 0) + 1)"
                  " FROM file WHERE id = 1"));
    if (q.Step() != SQLITE_ROW) return LastError();
    nextPosition_ = q.Int(0);
  }
  position = nextPosition_;
  return position > kLastPosition ? status::kDiskFull : status::kOk;
}

int16_t Storage::PutEntry(std::size_t key, const std::string& value, int64_t sequence,
                          uint32_t position) {
  Query q(Statement(
      "INSERT INTO key_entry(key_number, value, sequence, position) VALUES (?1, ?2, ?3, ?4)"));
  return q.Bind(1, static_cast<int64_t>(key))
      .Bind(2, value)
      .Bind(3, sequence)
      .Bind(4, position)
      .Write();
}

int16_t Storage::DropEntry(std::size_t key, const std::string& value, uint32_t position) {
  Query q(
      Statement("DELETE FROM key_entry WHERE key_number = ?1 AND value = ?2 AND position = ?3"));
  return q.Bind(1, static_cast<int64_t>(key)).Bind(2, value).Bind(3, position).Write();
}

int16_t Storage::Insert(const std::string& record, uint32_t& position,
                        std::vector<std::string>& values, std::vector<int64_t>& sequences) {
  int16_t s = BeginWrite();
  if (s == status::kOk) s = InsertIn(record, position, values, sequences);
  s = EndWrite(s);
  // A failure inside a bulk load may leave the record written: look again.
  nextPosition_ = s == status::kOk ? position + 1 : 0;
  return s;
}

// Duplicates of a key order by their sequence, the position of their record
// (or the next position, for an entry that moves); an entry of a unique key
// has sequence 0, so that a second one with its value breaks the primary key.
int16_t Storage::InsertIn(const std::string& record, uint32_t& position,
                          std::vector<std::string>& values, std::vector<int64_t>& sequences) {
  int64_t next = 0;
  if (int16_t s = NextPosition(next); s != status::kOk) return s;
  position = static_cast<uint32_t>(next);
  {
    Query q(Statement("INSERT INTO record(position, data, version) VALUES (?1, ?2, 1)"));
    if (int rc = q.Bind(1, position).Bind(2, record).Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  // Every key's entry in one statement. A failure leaves the transaction to
  // be rolled back whole (or the bulk load to fail), so no statement journal
  // is needed to undo part of it.
  Query q(Statement(insertEntries_.c_str()));
  values.resize(def_.keys.size());
  sequences.resize(def_.keys.size());
  q.Bind(1, position);
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    const KeyDef& key = def_.keys[k];
    values[k] = EncodeKey(key, ExtractKey(key, record));
    sequences[k] = key.duplicates ? next : 0;
    q.Bind(static_cast<int>(2 * k + 2), values[k]).Bind(static_cast<int>(2 * k + 3), sequences[k]);
  }
  return q.Write();
}

int16_t Storage::Update(uint32_t position, int64_t version, const std::string& record,
                        std::vector<int64_t>& sequences) {
  int64_t moved = 0;
  int16_t s = BeginWrite();
  if (s == status::kOk) s = UpdateIn(position, version, record, sequences, moved);
  s = EndWrite(s);
  if (moved) nextPosition_ = s == status::kOk ? moved + 1 : 0;
  return s;
}

int16_t Storage::UpdateIn(uint32_t position, int64_t version, const std::string& record,
                          std::vector<int64_t>& sequences, int64_t& moved) {
  Stored old;
  bool any = false;
  if (int16_t s = Fetch(position, old, any); s != status::kOk) return s;
  if (!any || old.version != version) return status::kConflict;

  std::vector<std::string> oldValues, newValues;
  for (const KeyDef& key : def_.keys) {
    oldValues.push_back(EncodeKey(key, ExtractKey(key, old.data)));
    newValues.push_back(EncodeKey(key, ExtractKey(key, record)));
    if (oldValues.back() != newValues.back() && !key.modifiable) return status::kKeyNotModifiable;
  }
  sequences.assign(def_.keys.size(), 0);
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    if (oldValues[k] == newValues[k]) continue;
    // A changed key goes behind its new duplicates.
    if (def_.keys[k].duplicates && !moved) {
      if (int16_t s = NextPosition(moved); s != status::kOk) return s;
    }
    sequences[k] = def_.keys[k].duplicates ? moved : 0;
    if (int16_t s = DropEntry(k, oldValues[k], position); s != status::kOk) return s;
    if (int16_t s = PutEntry(k, newValues[k], sequences[k], position); s != status::kOk) return s;
  }
  {
    Query q(Statement("UPDATE record SET data = ?1, version = ?2 WHERE position = ?3"));
    if (int16_t s = q.Bind(1, record).Bind(2, version + 1).Bind(3, position).Write();
        s != status::kOk)
      return s;
  }
  if (moved) {
    // The sequence taken is a position no record may take after it.
    Query q(Statement("UPDATE file SET next_sequence = ?1 WHERE id = 1"));
    if (int16_t s = q.Bind(1, moved + 1).Write(); s != status::kOk) return s;
  }
  return status::kOk;
}

int16_t Storage::Delete(uint32_t position, int64_t version) {
  int16_t s = BeginWrite();
  if (s == status::kOk) s = DeleteIn(position, version);
  return EndWrite(s);
}

int16_t Storage::DeleteIn(uint32_t position, int64_t version) {
  Stored old;
  bool any = false;
  if (int16_t s = Fetch(position, old, any); s != status::kOk) return s;
  if (!any || old.version != version) return status::kConflict;
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    const KeyDef& key = def_.keys[k];
    int16_t s = DropEntry(k, EncodeKey(key, ExtractKey(key, old.data)), position);
    if (s != status::kOk) return s;
  }
  {
    Query q(Statement("DELETE FROM record WHERE position = ?1"));
    if (int16_t s = q.Bind(1, position).Write(); s != status::kOk) return s;
  }
  // Positions are never given twice: the file keeps the mark of its last one
  // when that record goes.
  Query q(Statement("UPDATE file SET next_sequence = ?1 WHERE id = 1 AND next_sequence < ?1"));
  return q.Bind(1, static_cast<int64_t>(position) + 1).Write();
}

int16_t Storage::WriteOwner(const std::string& owner, int accessMode) {
  std::string hash;
  if (!owner.empty() && !HashOwner(owner, hash)) return status::kIoError;
  Query q(Statement("UPDATE file SET owner_hash = ?1, access_mode = ?2"));
  if (!q.Ok()) return LastError();
  if (owner.empty())
    q.Bind(2, 0);
  else
    q.Bind(1, hash).Bind(2, accessMode);
  int rc = q.Step();
  if (rc != SQLITE_DONE) return StatusOf(rc);
  hasOwner_ = !owner.empty();
  accessMode_ = owner.empty() ? 0 : accessMode;
  return status::kOk;
}

}  // namespace plat::recman
