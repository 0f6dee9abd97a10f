// What the storage files share: file marks, SQLite statuses, a statement's use, a connection.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/recman/status.h"

namespace plat::recman {

// "KSTB" in the database header: the mark of a file of this record manager.
inline constexpr int kApplicationId = 0x4B535442;
inline constexpr int kFormatVersion = 2;  // 2: owner names as Argon2id hashes
inline constexpr auto kBusyLimit = std::chrono::seconds(10);

inline int16_t StatusOf(int rc) {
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
extern constinit thread_local bool committing;

// A connection to a database through the storage layer's file layer, with its
// busy wait (storage.cpp); closed when it goes.
class Connection {
 public:
  ~Connection() {
    if (db_) sqlite3_close_v2(db_);
  }
  void Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  int Open(const std::string& path, int flags);
  sqlite3* Get() const { return db_; }
  sqlite3* Release() {
    sqlite3* db = db_;
    db_ = nullptr;
    return db;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The schema of a file as this version makes it (schema.cpp).
int16_t CheckSchema(sqlite3* db);

}  // namespace plat::recman
