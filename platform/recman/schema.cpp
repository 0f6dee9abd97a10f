// The layout inside a keyed file: its tables and their check, CreateFile and ResetOwner.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "platform/dos.h"
#include "platform/recman/locks.h"
#include "platform/recman/status.h"
#include "platform/recman/storage.h"
#include "platform/recman/storage_sql.h"

namespace plat::recman {
namespace {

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

}  // namespace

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

}  // namespace plat::recman
