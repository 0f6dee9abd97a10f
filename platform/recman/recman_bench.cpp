// The record manager beside raw SQLite doing the same work on the same
// machine: insert, get equal and a get-next scan over 100,000 records.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/dos.h"
#include "platform/recman/engine.h"
#include "platform/recman/recman.h"
#include "platform/recman/status.h"

namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;

constexpr int kRecords = 100000;
constexpr int kRecordLength = 100;

std::string Id(uint32_t id) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  return b;
}

std::string Record(uint32_t id) {
  std::string r = Id(id);
  r.resize(kRecordLength, static_cast<char>('A' + id % 26));
  return r;
}

// The big-endian key the raw table orders by, as an application would store it.
std::string RawKey(uint32_t id) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[3 - i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  return b;
}

struct Files {
  fs::path dir;
  std::string ours, raw;
  Files() {
    std::string tmpl = (fs::temp_directory_path() / "recman-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    ours = (dir / "BENCH").string();
    raw = (dir / "raw.db").string();
    rm::FileDef def;
    def.recordLength = kRecordLength;
    rm::KeyDef key;
    rm::ParseKey("1:4:uint", key);
    def.keys = {key};
    std::string error;
    rm::CreateFile(ours, def, false, error);
    std::unique_ptr<rm::File> f;
    rm::File::Open(ours, 0, "", f);
    f->BeginBulk();
    std::string k;
    for (uint32_t id = 0; id < kRecords; ++id) {
      std::string data = Record(id * 2);
      f->Request(rm::op::kInsert, k, 0, data);
    }
    f->EndBulk(true);

    sqlite3* db = nullptr;
    sqlite3_open(raw.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE rec(id INTEGER PRIMARY KEY, k BLOB NOT NULL UNIQUE,"
                 " data BLOB NOT NULL); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rec(k, data) VALUES (?1, ?2)", -1, &s, nullptr);
    for (uint32_t id = 0; id < kRecords; ++id) {
      std::string k2 = RawKey(id * 2), data = Record(id * 2);
      sqlite3_bind_blob(s, 1, k2.data(), 4, SQLITE_TRANSIENT);
      sqlite3_bind_blob(s, 2, data.data(), kRecordLength, SQLITE_TRANSIENT);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    plat::dos::MapDrive('C', dir.string());
  }
  ~Files() { fs::remove_all(dir); }
};

Files& Shared() {
  static Files files;
  return files;
}

// One call of the service, as a program makes it.
int16_t Call(int operation, std::string& key, std::string& data, int fileNumber = 1) {
  int16_t op = static_cast<int16_t>(operation), status = 0, keyNumber = 0,
          fn = static_cast<int16_t>(fileNumber), state = 1;
  rm::Invoke(op, status, key, keyNumber, data, fn, state);
  return status;
}

class Service {
 public:
  Service() {
    Shared();
    std::string key = std::string("C:\\BENCH") + '\0', data(kRecordLength, ' ');
    Call(rm::op::kOpen, key, data);
  }
  ~Service() {
    std::string key(30, ' '), data(kRecordLength, ' ');
    Call(rm::op::kClose, key, data);
  }
};

class Raw {
 public:
  Raw() { sqlite3_open(Shared().raw.c_str(), &db_); }
  ~Raw() {
    sqlite3_finalize(s_);
    sqlite3_close(db_);
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    return s_;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* s_ = nullptr;
};

void BM_GetEqual_RecordManager(benchmark::State& state) {
  Service service;
  std::mt19937 random(1);
  std::string key(30, ' '), data(kRecordLength, ' ');
  for (auto _ : state) {
    key.replace(0, 4, Id(2 * (random() % kRecords)));
    if (Call(rm::op::kGetEqual, key, data) != 0) state.SkipWithError("not found");
  }
}

void BM_GetEqual_RawSqlite(benchmark::State& state) {
  Raw raw;
  sqlite3_stmt* s = raw.Prepare("SELECT data FROM rec WHERE k = ?1");
  std::mt19937 random(1);
  std::string data(kRecordLength, ' ');
  for (auto _ : state) {
    std::string k = RawKey(2 * (random() % kRecords));
    sqlite3_bind_blob(s, 1, k.data(), 4, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("not found");
    data.replace(0, kRecordLength, static_cast<const char*>(sqlite3_column_blob(s, 0)),
                 kRecordLength);
    sqlite3_reset(s);
  }
}

void BM_ScanNext_RecordManager(benchmark::State& state) {
  Service service;
  std::string key(30, ' '), data(kRecordLength, ' ');
  for (auto _ : state) {
    long n = 0;
    for (int16_t s = Call(rm::op::kGetFirst, key, data); s == 0;
         s = Call(rm::op::kGetNext, key, data))
      ++n;
    if (n != kRecords) state.SkipWithError("short scan");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// The same work: one positioned read for every next record.
void BM_ScanNext_RawSqliteSeek(benchmark::State& state) {
  Raw raw;
  sqlite3_stmt* s = raw.Prepare("SELECT k, data FROM rec WHERE k > ?1 ORDER BY k LIMIT 1");
  std::string data(kRecordLength, ' ');
  for (auto _ : state) {
    long n = 0;
    std::string last;  // "" sorts before every key
    for (;;) {
      sqlite3_bind_blob(s, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(s) != SQLITE_ROW) break;
      last.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), 4);
      data.replace(0, kRecordLength, static_cast<const char*>(sqlite3_column_blob(s, 1)),
                   kRecordLength);
      sqlite3_reset(s);
      ++n;
    }
    sqlite3_reset(s);
    if (n != kRecords) state.SkipWithError("short scan");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// For reference: one cursor stepped through the table, which no record call can do.
void BM_ScanNext_RawSqliteCursor(benchmark::State& state) {
  Raw raw;
  sqlite3_stmt* s = raw.Prepare("SELECT k, data FROM rec ORDER BY k");
  std::string data(kRecordLength, ' ');
  for (auto _ : state) {
    long n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      data.replace(0, kRecordLength, static_cast<const char*>(sqlite3_column_blob(s, 1)),
                   kRecordLength);
      ++n;
    }
    sqlite3_reset(s);
    if (n != kRecords) state.SkipWithError("short scan");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Insert_RecordManager(benchmark::State& state) {
  Service service;
  std::string key(30, ' '), data;
  static uint32_t id = 1;  // odd ids are free, across the runs of the benchmark
  for (auto _ : state) {
    data = Record(id);
    id += 2;
    if (int16_t s = Call(rm::op::kInsert, key, data); s != 0)
      state.SkipWithError(("insert status " + std::to_string(s)).c_str());
  }
}

void BM_Insert_RawSqlite(benchmark::State& state) {
  Raw raw;
  sqlite3_stmt* s = raw.Prepare("INSERT INTO rec(k, data) VALUES (?1, ?2)");
  static uint32_t id = 1;
  for (auto _ : state) {
    std::string k = RawKey(id), data = Record(id);
    id += 2;
    sqlite3_bind_blob(s, 1, k.data(), 4, SQLITE_STATIC);
    sqlite3_bind_blob(s, 2, data.data(), kRecordLength, SQLITE_STATIC);
    if (int rc = sqlite3_step(s); rc != SQLITE_DONE) state.SkipWithError(sqlite3_errstr(rc));
    sqlite3_reset(s);
  }
}

BENCHMARK(BM_GetEqual_RecordManager);
BENCHMARK(BM_GetEqual_RawSqlite);
BENCHMARK(BM_ScanNext_RecordManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanNext_RawSqliteSeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanNext_RawSqliteCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_RecordManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert_RawSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
