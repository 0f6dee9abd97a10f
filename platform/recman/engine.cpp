#include "platform/recman/engine.h"

#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/recman/sha256.h"
#include "platform/recman/status.h"

namespace plat::recman {
namespace {

// "KSTB" in the database header: the mark of a file of this record manager.
constexpr int kApplicationId = 0x4B535442;
constexpr int kFormatVersion = 1;
constexpr int kBusyMilliseconds = 10000;
constexpr int64_t kLastPosition = 0xFFFFFFFF;

constexpr const char* kSchema =
    "CREATE TABLE file(id INTEGER PRIMARY KEY CHECK (id = 1), record_length INTEGER NOT NULL,"
    " next_sequence INTEGER NOT NULL, owner_salt BLOB, owner_digest BLOB,"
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
// they come from one state of the file.
#define KST_FIND_ON_KEY                                                        \
  "SELECT e.value, e.sequence, r.position, r.data, r.version FROM key_entry e" \
  " JOIN record r ON r.position = e.position WHERE e.key_number = ?1"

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
    if (s_) sqlite3_bind_blob(s_, i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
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

// A write transaction, rolled back unless committed; inside a bulk load it is
// a savepoint of the load's transaction. A write begins IMMEDIATE, so that two
// stations never both hold a read lock and wait for each other's write.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db), nested_(sqlite3_get_autocommit(db) == 0) {
    rc_ = sqlite3_exec(db_, nested_ ? "SAVEPOINT request" : "BEGIN IMMEDIATE", nullptr, nullptr,
                       nullptr);
    open_ = rc_ == SQLITE_OK;
  }
  ~Transaction() {
    if (open_)
      sqlite3_exec(db_, nested_ ? "ROLLBACK TO request; RELEASE request" : "ROLLBACK", nullptr,
                   nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  int16_t Begun() const { return open_ ? status::kOk : StatusOf(rc_); }
  int16_t Commit() {
    int rc = sqlite3_exec(db_, nested_ ? "RELEASE request" : "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return StatusOf(rc);
    open_ = false;
    return status::kOk;
  }

 private:
  sqlite3* db_;
  bool nested_;
  int rc_ = SQLITE_OK;
  bool open_ = false;
};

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
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db_, kBusyMilliseconds);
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

std::string RandomSalt() {
  std::string salt(16, '\0');
  std::size_t got = 0;
  while (got < salt.size()) {
    ssize_t n = getrandom(salt.data() + got, salt.size() - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return salt;
}

std::string Digest(const std::string& salt, const std::string& owner) {
  return Sha256(salt + owner);
}

bool SameDigest(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

int16_t WriteOwner(sqlite3* db, const std::string& owner, int accessMode) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(
      db, "UPDATE file SET owner_salt = ?1, owner_digest = ?2, access_mode = ?3", -1, &s, nullptr);
  if (rc != SQLITE_OK) return StatusOf(rc);
  {
    Query q(s);
    if (owner.empty()) {
      sqlite3_bind_null(s, 1);
      sqlite3_bind_null(s, 2);
      q.Bind(3, 0);
    } else {
      std::string salt = RandomSalt();
      q.Bind(1, salt).Bind(2, Digest(salt, owner)).Bind(3, accessMode);
    }
    rc = q.Step();
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? status::kOk : StatusOf(rc);
}

void PutWord(std::string& data, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetWord32(const std::string& data) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  return value;
}

// Owner text up to its NUL; with no NUL, the buffer without trailing blanks.
std::string UpToNul(const std::string& text) {
  std::size_t nul = text.find('\0');
  if (nul != std::string::npos) return text.substr(0, nul);
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

}  // namespace

// --- files ---------------------------------------------------------------------

int16_t CreateFile(const std::string& hostPath, const FileDef& def, bool replace,
                   std::string& error) {
  error = CheckDefinition(def);
  if (!error.empty()) return status::kInvalidOperation;
  struct stat st {};
  if (stat(hostPath.c_str(), &st) == 0 && !replace) {
    error = hostPath + " exists";
    return status::kFileExists;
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
  if (result == status::kOk && rename(temporary.c_str(), hostPath.c_str()) != 0) {
    error = "cannot make " + hostPath;
    result = status::kIoError;
  }
  if (result != status::kOk) unlink(temporary.c_str());
  return result;
}

int16_t ResetOwner(const std::string& hostPath, const std::string& owner, int accessMode,
                   std::string& error) {
  std::unique_ptr<File> file;
  int16_t s = File::Open(hostPath, 0, "", file, true);
  if (s != status::kOk) {
    error = "cannot open " + hostPath + ": status " + std::to_string(s);
    return s;
  }
  if (accessMode < 0 || accessMode > 3) {
    error = "the access mode is 0 to 3";
    return status::kInvalidOperation;
  }
  Connection c;
  int rc = c.Open(hostPath, SQLITE_OPEN_READWRITE);
  s = rc == SQLITE_OK ? WriteOwner(c.Get(), owner, accessMode) : StatusOf(rc);
  if (s != status::kOk) error = "cannot set the owner of " + hostPath;
  return s;
}

int16_t File::Open(const std::string& hostPath, int openMode, const std::string& owner,
                   std::unique_ptr<File>& file, bool administrator) {
  if (openMode != 0 && openMode != -1 && openMode != -2 && openMode != -3)
    return status::kInvalidOperation;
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

  std::unique_ptr<File> f(new File());
  f->path_ = hostPath;
  f->db_ = c.Release();
  {
    Query q(f->Statement(
        "SELECT record_length, owner_salt, owner_digest, access_mode FROM file WHERE id = 1"));
    rc = q.Step();
    // No row, or no such table: some other database.
    if (rc != SQLITE_ROW)
      return rc == SQLITE_DONE || rc == SQLITE_ERROR ? status::kNotRecordManagerFile : StatusOf(rc);
    f->def_.recordLength = static_cast<uint16_t>(q.Int(0));
    f->hasOwner_ = !q.IsNull(2);
    f->accessMode_ = static_cast<int>(q.Int(3));
    if (f->hasOwner_ && !administrator && !SameDigest(Digest(q.Blob(1), owner), q.Blob(2))) {
      // Modes 1 and 3 let the file be read without its owner; 0 and 2 not at all.
      if (f->accessMode_ != 1 && f->accessMode_ != 3) return status::kAccessDenied;
      f->readOnly_ = true;
    }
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
  if (openMode == -2 || sqlite3_db_readonly(f->db_, "main") == 1) f->readOnly_ = true;
  RecordLock::DropStale(hostPath);
  file = std::move(f);
  return status::kOk;
}

File::~File() {
  if (db_ && sqlite3_get_autocommit(db_) == 0)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  if (db_) sqlite3_close_v2(db_);
}

sqlite3_stmt* File::Statement(const char* sql) {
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

int16_t File::BeginBulk() {
  if (sqlite3_get_autocommit(db_) == 0) return status::kInvalidOperation;
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? status::kOk : StatusOf(rc);
}

int16_t File::EndBulk(bool commit) {
  if (sqlite3_get_autocommit(db_) != 0) return status::kInvalidOperation;
  int rc = sqlite3_exec(db_, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return StatusOf(rc);
  }
  return status::kOk;
}

long File::RecordCount() {
  Query q(Statement("SELECT count(*) FROM record"));
  return q.Step() == SQLITE_ROW ? static_cast<long>(q.Int(0)) : -1;
}

// --- requests ------------------------------------------------------------------

int16_t File::Request(int operation, std::string& key, int keyNumber, std::string& data) {
  bool lock = false;
  if (operation >= op::kNoWaitLock && operation < op::kNoWaitLock + 100) {
    operation -= op::kNoWaitLock;
    lock = true;
  }
  int16_t result = Dispatch(operation, lock, key, keyNumber, data);
  // A record lock lasts until the next operation on the file.
  if (!(lock && result == status::kOk)) lock_.Unlock();
  return result;
}

int16_t File::Dispatch(int operation, bool lock, std::string& key, int keyNumber,
                       std::string& data) {
  bool lockable =
      (operation >= op::kGetEqual && operation <= op::kGetLast) || operation == op::kGetDirect ||
      (operation >= op::kStepFirst && operation <= op::kStepPrevious) || operation == op::kStepNext;
  if (lock && !lockable) return status::kInvalidOperation;
  switch (operation) {
    case op::kInsert:
      return Insert(key, keyNumber, data);
    case op::kUpdate:
      return Update(key, keyNumber, data);
    case op::kDelete:
      return Delete();
    case op::kGetEqual:
      return ReadByKey(Seek::kEqual, lock, key, keyNumber, data);
    case op::kGetNext:
      return ReadByKey(Seek::kNext, lock, key, keyNumber, data);
    case op::kGetPrevious:
      return ReadByKey(Seek::kPrevious, lock, key, keyNumber, data);
    case op::kGetGreater:
      return ReadByKey(Seek::kGreater, lock, key, keyNumber, data);
    case op::kGetGreaterOrEqual:
      return ReadByKey(Seek::kGreaterOrEqual, lock, key, keyNumber, data);
    case op::kGetLess:
      return ReadByKey(Seek::kLess, lock, key, keyNumber, data);
    case op::kGetLessOrEqual:
      return ReadByKey(Seek::kLessOrEqual, lock, key, keyNumber, data);
    case op::kGetFirst:
      return ReadByKey(Seek::kFirst, lock, key, keyNumber, data);
    case op::kGetLast:
      return ReadByKey(Seek::kLast, lock, key, keyNumber, data);
    case op::kStat:
      return Stat(data);
    case op::kGetPosition:
      return GetPosition(data);
    case op::kGetDirect:
      return GetDirect(lock, key, keyNumber, data);
    case op::kStepNext:
    case op::kStepFirst:
    case op::kStepLast:
    case op::kStepPrevious:
      return Step(operation, lock, data);
    case op::kUnlock:
      return status::kOk;  // the lock goes after every request
    case op::kSetOwner:
      return SetOwner(key, keyNumber, data);
    case op::kClearOwner:
      return ClearOwner();
    default:
      return status::kInvalidOperation;
  }
}

void File::BecomeCurrent(uint32_t position, int64_t version, const std::string& data) {
  current_ = true;
  edge_ = Edge::kNone;
  record_ = position;
  version_ = version;
  data_ = data;
  physical_ = true;
  physicalPosition_ = position;
}

void File::PutRecord(std::string& data, const std::string& record) const {
  std::size_t length = std::min<std::size_t>(record.size(), def_.recordLength);
  data.replace(0, length, record, 0, length);
}

void File::PutKey(std::string& key, const std::string& value) {
  if (key.size() < value.size()) key.resize(value.size(), ' ');
  key.replace(0, value.size(), value);
}

int16_t File::FindOnKey(Seek seek, int keyNumber, const std::string& value, int64_t sequence,
                        Found& found, bool& any) {
  const char* sql = nullptr;
  switch (seek) {
    case Seek::kFirst:
      sql = KST_FIND_ON_KEY " ORDER BY e.value, e.sequence LIMIT 1";
      break;
    case Seek::kLast:
      sql = KST_FIND_ON_KEY " ORDER BY e.value DESC, e.sequence DESC LIMIT 1";
      break;
    case Seek::kEqual:
    case Seek::kGreaterOrEqual:
      sql = KST_FIND_ON_KEY " AND e.value >= ?2 ORDER BY e.value, e.sequence LIMIT 1";
      break;
    case Seek::kGreater:
      sql = KST_FIND_ON_KEY " AND e.value > ?2 ORDER BY e.value, e.sequence LIMIT 1";
      break;
    case Seek::kLessOrEqual:
      sql = KST_FIND_ON_KEY " AND e.value <= ?2 ORDER BY e.value DESC, e.sequence DESC LIMIT 1";
      break;
    case Seek::kLess:
      sql = KST_FIND_ON_KEY " AND e.value < ?2 ORDER BY e.value DESC, e.sequence DESC LIMIT 1";
      break;
    case Seek::kNext:
      sql = KST_FIND_ON_KEY
          " AND (e.value, e.sequence) > (?2, ?3) ORDER BY e.value, e.sequence LIMIT 1";
      break;
    case Seek::kPrevious:
      sql = KST_FIND_ON_KEY
          " AND (e.value, e.sequence) < (?2, ?3) ORDER BY e.value DESC, e.sequence DESC LIMIT 1";
      break;
  }
  Query q(Statement(sql));
  if (!q.Ok()) return StatusOf(sqlite3_errcode(db_));
  q.Bind(1, keyNumber);
  if (seek != Seek::kFirst && seek != Seek::kLast) q.Bind(2, value);
  if (seek == Seek::kNext || seek == Seek::kPrevious) q.Bind(3, sequence);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) {
    found.value = q.Blob(0);
    found.sequence = q.Int(1);
    found.position = static_cast<uint32_t>(q.Int(2));
    found.data = q.Blob(3);
    found.version = q.Int(4);
  }
  return status::kOk;
}

int16_t File::FetchRecord(uint32_t position, std::string& data, int64_t& version, bool& any) {
  Query q(Statement("SELECT data, version FROM record WHERE position = ?1"));
  q.Bind(1, position);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) {
    data = q.Blob(0);
    version = q.Int(1);
  }
  return status::kOk;
}

int16_t File::SequenceOf(int keyNumber, const std::string& value, uint32_t position,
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

int16_t File::KeyExists(int keyNumber, const std::string& value, bool& any) {
  Query q(Statement("SELECT 1 FROM key_entry WHERE key_number = ?1 AND value = ?2 LIMIT 1"));
  q.Bind(1, keyNumber).Bind(2, value);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? status::kOk : StatusOf(rc);
}

int16_t File::NextSequence(int64_t& sequence) {
  Query q(Statement("SELECT next_sequence FROM file WHERE id = 1"));
  int rc = q.Step();
  if (rc != SQLITE_ROW) return StatusOf(rc);
  sequence = q.Int(0);
  return sequence > kLastPosition ? status::kDiskFull : status::kOk;
}

int16_t File::LockFound(uint32_t position, std::string& data, int64_t& version) {
  if (!lock_.Lock(path_, position)) return status::kRecordLocked;
  bool any = false;
  int16_t s = FetchRecord(position, data, version, any);
  if (s == status::kOk && !any) s = status::kRecordLocked;  // deleted meanwhile: read again
  if (s != status::kOk) lock_.Unlock();
  return s;
}

int16_t File::PositionOnKey(int keyNumber) {
  if (onKey_ && keyNumber_ == keyNumber) return status::kOk;
  if (!current_) return status::kNoCurrentRecord;
  std::string data;
  int64_t version = 0, sequence = 0;
  bool any = false;
  int16_t s = FetchRecord(record_, data, version, any);
  if (s != status::kOk) return s;
  if (!any) return status::kNoCurrentRecord;
  std::string value = EncodeKey(def_.keys[keyNumber], ExtractKey(def_.keys[keyNumber], data));
  s = SequenceOf(keyNumber, value, record_, sequence, any);
  if (s != status::kOk) return s;
  if (!any) return status::kNoCurrentRecord;
  onKey_ = true;
  keyNumber_ = keyNumber;
  value_ = value;
  sequence_ = sequence;
  return status::kOk;
}

int16_t File::ReadByKey(Seek seek, bool lock, std::string& key, int keyNumber, std::string& data) {
  if (!ValidKey(keyNumber)) return status::kInvalidKeyNumber;
  if (data.size() < def_.recordLength) return status::kDataBufferTooShort;
  const KeyDef& keyDef = def_.keys[keyNumber];
  std::string value;
  int64_t sequence = 0;
  bool along = seek == Seek::kNext || seek == Seek::kPrevious;
  if (along && onKey_ && keyNumber_ == keyNumber && edge_ != Edge::kNone) {
    // Off one end of the key: the way back starts at that end.
    bool back = (edge_ == Edge::kAfterLast) == (seek == Seek::kPrevious);
    if (!back) return status::kEndOfFile;
    seek = seek == Seek::kPrevious ? Seek::kLast : Seek::kFirst;
  } else if (along) {
    int16_t s = PositionOnKey(keyNumber);
    if (s != status::kOk) return s;
    value = value_;
    sequence = sequence_;
  } else if (seek != Seek::kFirst && seek != Seek::kLast) {
    value = EncodeKey(keyDef, key);
  }
  Found found;
  bool any = false;
  int16_t s = FindOnKey(seek, keyNumber, value, sequence, found, any);
  if (s != status::kOk) return s;
  if (any && seek == Seek::kEqual && found.value != value) any = false;
  if (!any) {
    // A failed read leaves nothing to update; along the key, the place stays
    // for a read in the other direction.
    ForgetCurrent();
    if (along)
      edge_ = seek == Seek::kNext || seek == Seek::kLast ? Edge::kAfterLast : Edge::kBeforeFirst;
    else
      onKey_ = false;
    return seek == Seek::kEqual ? status::kKeyNotFound : status::kEndOfFile;
  }
  if (lock) {
    s = LockFound(found.position, found.data, found.version);
    if (s != status::kOk) return s;
  }
  BecomeCurrent(found.position, found.version, found.data);
  onKey_ = true;
  keyNumber_ = keyNumber;
  value_ = found.value;
  sequence_ = found.sequence;
  PutRecord(data, found.data);
  PutKey(key, ExtractKey(keyDef, found.data));
  return status::kOk;
}

int16_t File::Step(int operation, bool lock, std::string& data) {
  if (data.size() < def_.recordLength) return status::kDataBufferTooShort;
  const char* sql = nullptr;
  int64_t from = 0;
  bool forward = operation == op::kStepFirst || operation == op::kStepNext;
  if (operation == op::kStepNext && physical_) {
    from = physicalPosition_;
  } else if (operation == op::kStepPrevious && physical_) {
    from = physicalPosition_;
  } else {
    from = forward ? 0 : kLastPosition + 1;
  }
  sql = forward ? "SELECT position, data, version FROM record WHERE position > ?1"
                  " ORDER BY position LIMIT 1"
                : "SELECT position, data, version FROM record WHERE position < ?1"
                  " ORDER BY position DESC LIMIT 1";
  Found found;
  bool any = false;
  {
    Query q(Statement(sql));
    q.Bind(1, from);
    int rc = q.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
    any = rc == SQLITE_ROW;
    if (any) {
      found.position = static_cast<uint32_t>(q.Int(0));
      found.data = q.Blob(1);
      found.version = q.Int(2);
    }
  }
  if (!any) {
    ForgetCurrent();
    return status::kEndOfFile;
  }
  if (lock) {
    int16_t s = LockFound(found.position, found.data, found.version);
    if (s != status::kOk) return s;
  }
  BecomeCurrent(found.position, found.version, found.data);
  onKey_ = false;
  PutRecord(data, found.data);
  return status::kOk;
}

int16_t File::GetPosition(std::string& data) {
  if (!current_) return status::kNoCurrentRecord;
  if (data.size() < 4) return status::kDataBufferTooShort;
  PutWord(data, 0, record_, 4);
  return status::kOk;
}

int16_t File::GetDirect(bool lock, std::string& key, int keyNumber, std::string& data) {
  if (!ValidKey(keyNumber)) return status::kInvalidKeyNumber;
  if (data.size() < 4 || data.size() < def_.recordLength) return status::kDataBufferTooShort;
  uint32_t position = GetWord32(data);
  std::string record;
  int64_t version = 0;
  bool any = false;
  int16_t s = FetchRecord(position, record, version, any);
  if (s != status::kOk) return s;
  if (!any) return status::kInvalidRecordAddress;
  if (lock) {
    s = LockFound(position, record, version);
    if (s != status::kOk) return s;
  }
  const KeyDef& keyDef = def_.keys[keyNumber];
  std::string value = EncodeKey(keyDef, ExtractKey(keyDef, record));
  int64_t sequence = 0;
  s = SequenceOf(keyNumber, value, position, sequence, any);
  if (s != status::kOk) return s;
  BecomeCurrent(position, version, record);
  onKey_ = any;
  keyNumber_ = keyNumber;
  value_ = value;
  sequence_ = sequence;
  PutRecord(data, record);
  PutKey(key, ExtractKey(keyDef, record));
  return status::kOk;
}

int16_t File::Insert(std::string& key, int keyNumber, std::string& data) {
  if (readOnly_) return status::kAccessDenied;
  if (data.size() < def_.recordLength) return status::kDataBufferTooShort;
  if (!ValidKey(keyNumber)) return status::kInvalidKeyNumber;
  std::string record = data.substr(0, def_.recordLength);
  std::vector<std::string> values;
  for (const KeyDef& k : def_.keys) values.push_back(EncodeKey(k, ExtractKey(k, record)));

  Transaction t(db_);
  if (int16_t s = t.Begun(); s != status::kOk) return s;
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    if (def_.keys[k].duplicates) continue;
    bool taken = false;
    if (int16_t s = KeyExists(static_cast<int>(k), values[k], taken); s != status::kOk) return s;
    if (taken) return status::kDuplicateKey;
  }
  int64_t sequence = 0;
  if (int16_t s = NextSequence(sequence); s != status::kOk) return s;
  uint32_t position = static_cast<uint32_t>(sequence);
  {
    Query q(Statement("INSERT INTO record(position, data, version) VALUES (?1, ?2, 1)"));
    q.Bind(1, position).Bind(2, record);
    if (int rc = q.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    Query q(Statement(
        "INSERT INTO key_entry(key_number, value, sequence, position) VALUES (?1, ?2, ?3, ?4)"));
    q.Bind(1, static_cast<int64_t>(k)).Bind(2, values[k]).Bind(3, sequence).Bind(4, position);
    if (int rc = q.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  {
    Query q(Statement("UPDATE file SET next_sequence = ?1 WHERE id = 1"));
    q.Bind(1, sequence + 1);
    if (int rc = q.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  if (int16_t s = t.Commit(); s != status::kOk) return s;

  BecomeCurrent(position, 1, record);
  onKey_ = true;
  keyNumber_ = keyNumber;
  value_ = values[keyNumber];
  sequence_ = sequence;
  PutKey(key, ExtractKey(def_.keys[keyNumber], record));
  return status::kOk;
}

int16_t File::Update(std::string& key, int keyNumber, std::string& data) {
  if (readOnly_) return status::kAccessDenied;
  if (!current_) return status::kNoCurrentRecord;
  if (data.size() < def_.recordLength) return status::kDataBufferTooShort;
  if (lock_.LockedByOther(path_, record_)) return status::kRecordLocked;
  std::string record = data.substr(0, def_.recordLength);

  Transaction t(db_);
  if (int16_t s = t.Begun(); s != status::kOk) return s;
  std::string old;
  int64_t version = 0;
  bool any = false;
  if (int16_t s = FetchRecord(record_, old, version, any); s != status::kOk) return s;
  if (!any || version != version_) return status::kConflict;

  std::vector<std::string> oldValues, newValues;
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    const KeyDef& keyDef = def_.keys[k];
    oldValues.push_back(EncodeKey(keyDef, ExtractKey(keyDef, old)));
    newValues.push_back(EncodeKey(keyDef, ExtractKey(keyDef, record)));
    if (oldValues[k] == newValues[k]) continue;
    if (!keyDef.modifiable) return status::kKeyNotModifiable;
    if (keyDef.duplicates) continue;
    bool taken = false;
    if (int16_t s = KeyExists(static_cast<int>(k), newValues[k], taken); s != status::kOk) return s;
    if (taken) return status::kDuplicateKey;
  }
  int64_t sequence = 0;
  bool moved = false;
  std::vector<int64_t> sequences(def_.keys.size(), 0);
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    if (oldValues[k] == newValues[k]) continue;
    // A changed key goes behind its new duplicates.
    if (!moved) {
      if (int16_t s = NextSequence(sequence); s != status::kOk) return s;
      moved = true;
    }
    sequences[k] = sequence;
    Query d(
        Statement("DELETE FROM key_entry WHERE key_number = ?1 AND value = ?2 AND position = ?3"));
    d.Bind(1, static_cast<int64_t>(k)).Bind(2, oldValues[k]).Bind(3, record_);
    if (int rc = d.Step(); rc != SQLITE_DONE) return StatusOf(rc);
    Query i(Statement(
        "INSERT INTO key_entry(key_number, value, sequence, position) VALUES (?1, ?2, ?3, ?4)"));
    i.Bind(1, static_cast<int64_t>(k)).Bind(2, newValues[k]).Bind(3, sequence).Bind(4, record_);
    if (int rc = i.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  {
    Query q(Statement("UPDATE record SET data = ?1, version = ?2 WHERE position = ?3"));
    q.Bind(1, record).Bind(2, version + 1).Bind(3, record_);
    if (int rc = q.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  if (moved) {
    Query q(Statement("UPDATE file SET next_sequence = ?1 WHERE id = 1"));
    q.Bind(1, sequence + 1);
    if (int rc = q.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  if (int16_t s = t.Commit(); s != status::kOk) return s;

  BecomeCurrent(record_, version + 1, record);
  if (onKey_ && oldValues[keyNumber_] != newValues[keyNumber_]) {
    value_ = newValues[keyNumber_];
    sequence_ = sequences[keyNumber_];
  }
  if (ValidKey(keyNumber)) PutKey(key, ExtractKey(def_.keys[keyNumber], record));
  return status::kOk;
}

int16_t File::Delete() {
  if (readOnly_) return status::kAccessDenied;
  if (!current_) return status::kNoCurrentRecord;
  if (lock_.LockedByOther(path_, record_)) return status::kRecordLocked;

  Transaction t(db_);
  if (int16_t s = t.Begun(); s != status::kOk) return s;
  std::string old;
  int64_t version = 0;
  bool any = false;
  if (int16_t s = FetchRecord(record_, old, version, any); s != status::kOk) return s;
  if (!any || version != version_) return status::kConflict;
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    const KeyDef& keyDef = def_.keys[k];
    Query d(
        Statement("DELETE FROM key_entry WHERE key_number = ?1 AND value = ?2 AND position = ?3"));
    d.Bind(1, static_cast<int64_t>(k))
        .Bind(2, EncodeKey(keyDef, ExtractKey(keyDef, old)))
        .Bind(3, record_);
    if (int rc = d.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  {
    Query q(Statement("DELETE FROM record WHERE position = ?1"));
    q.Bind(1, record_);
    if (int rc = q.Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  if (int16_t s = t.Commit(); s != status::kOk) return s;
  // The logical position stays on the deleted entry, so that a get next
  // gives its successor.
  ForgetCurrent();
  return status::kOk;
}

int16_t File::Stat(std::string& data) {
  // Record length, page size, key count, record count (4 bytes), file flags,
  // two reserved words, then 16 bytes per segment: position, length, flags
  // (1 duplicates, 2 modifiable, 16 another segment follows, 256 typed), a
  // reserved count, the type (0 string, 1 signed, 14 unsigned), four reserved.
  std::size_t segments = 0;
  for (const KeyDef& k : def_.keys) segments += k.segments.size();
  if (data.size() < 16 + 16 * segments) return status::kDataBufferTooShort;
  long count = RecordCount();
  if (count < 0) return StatusOf(sqlite3_errcode(db_));
  std::fill(data.begin(), data.begin() + static_cast<long>(16 + 16 * segments), '\0');
  PutWord(data, 0, def_.recordLength, 2);
  PutWord(data, 2, 4096, 2);
  PutWord(data, 4, static_cast<uint32_t>(def_.keys.size()), 2);
  PutWord(data, 6, static_cast<uint32_t>(count), 4);
  std::size_t at = 16;
  for (const KeyDef& k : def_.keys)
    for (std::size_t i = 0; i < k.segments.size(); ++i, at += 16) {
      const Segment& s = k.segments[i];
      uint32_t flags = 0x100 | (k.duplicates ? 1 : 0) | (k.modifiable ? 2 : 0) |
                       (i + 1 < k.segments.size() ? 0x10 : 0);
      PutWord(data, at, s.position, 2);
      PutWord(data, at + 2, s.length, 2);
      PutWord(data, at + 4, flags, 2);
      data[at + 10] = static_cast<char>(s.type == KeyType::kString   ? 0
                                        : s.type == KeyType::kSigned ? 1
                                                                     : 14);
    }
  return status::kOk;
}

int16_t File::SetOwner(const std::string& key, int accessMode, const std::string& data) {
  if (readOnly_) return status::kAccessDenied;
  if (accessMode < 0 || accessMode > 3) return status::kInvalidOperation;
  std::string owner = UpToNul(key);
  if (owner.empty() || owner != UpToNul(data) || hasOwner_) return status::kOwnerError;
  int16_t s = WriteOwner(db_, owner, accessMode);
  if (s != status::kOk) return s;
  hasOwner_ = true;
  accessMode_ = accessMode;
  return status::kOk;
}

int16_t File::ClearOwner() {
  if (readOnly_) return status::kAccessDenied;
  int16_t s = WriteOwner(db_, "", 0);
  if (s != status::kOk) return s;
  hasOwner_ = false;
  accessMode_ = 0;
  return status::kOk;
}

}  // namespace plat::recman
