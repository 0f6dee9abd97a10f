// The storage layer's open and close of a keyed file, and its statement cache.
#include "platform/recman/storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/recman/locks.h"
#include "platform/recman/owner.h"
#include "platform/recman/status.h"
#include "platform/recman/storage_sql.h"
#include "platform/recman/vfs.h"

namespace plat::recman {

constinit thread_local bool committing = false;

namespace {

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

}  // namespace

int Connection::Open(const std::string& path, int flags) {
  Close();
  // A connection serves one thread: SQLite need not lock it against others.
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, FileLayer());
  if (rc == SQLITE_OK) sqlite3_busy_handler(db_, BusyWait, nullptr);
  return rc;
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

int16_t Storage::LastError() const {
  return StatusOf(sqlite3_errcode(db_));
}

int16_t Storage::Run(const char* sql) {
  Query q(Statement(sql));
  int rc = q.Step();
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? status::kOk : StatusOf(rc);
}

}  // namespace plat::recman
