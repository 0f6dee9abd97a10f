// The record manager beside raw SQLite doing the same work on the same machine,
// in the same run: files of two keys (a unique number, a name with
// duplicates), reads by key, a scan along the second key, single inserts and
// updates (each its own transaction), and a bulk load in one transaction. Each
// pair's ratio is printed at the end against its goal. The files lie in the
// temporary directory (TMPDIR).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/recman/engine.h"
#include "platform/recman/recman.h"
#include "platform/recman/status.h"

namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;

constexpr int kRecords = 100000;
constexpr int kBulkRecords = 20000;
constexpr int kRecordLength = 100;
constexpr int kNameLength = 10;

std::string Id(uint32_t id) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  return b;
}

// A name shared by a hundred records: the duplicates of the second key.
std::string Name(uint32_t id) {
  std::string name = "NAME" + std::to_string(id % (kRecords / 100));
  name.resize(kNameLength, ' ');
  return name;
}

// Bytes 1-4 the id (key 0), 5-14 the name (key 1), the rest filled.
std::string Record(uint32_t id, char fill = 0) {
  std::string r = Id(id) + Name(id);
  r.resize(kRecordLength, fill ? fill : static_cast<char>('A' + id % 26));
  return r;
}

// The big-endian key the raw table orders by, as an application would store it.
std::string RawKey(uint32_t id) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[3 - i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  return b;
}

rm::FileDef Definition() {
  rm::FileDef def;
  def.recordLength = kRecordLength;
  rm::KeyDef id, name;
  rm::ParseKey("1:4:uint", id);
  rm::ParseKey("5:10:string:dup", name);
  def.keys = {id, name};
  return def;
}

constexpr const char* kRawSchema =
    "CREATE TABLE rec(id INTEGER PRIMARY KEY, k BLOB NOT NULL UNIQUE, name BLOB NOT NULL,"
    " data BLOB NOT NULL); CREATE INDEX rec_name ON rec(name, k);";

class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    statements_.push_back(s);
    return s;
  }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // One insert of the record of id, as the raw peer of a record-manager insert.
  static int Insert(sqlite3_stmt* s, uint32_t id) {
    std::string k = RawKey(id), name = Name(id), data = Record(id);
    sqlite3_bind_blob(s, 1, k.data(), 4, SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 2, name.data(), kNameLength, SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 3, data.data(), kRecordLength, SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

// The record a raw read found, into the program's buffer.
void TakeRecord(sqlite3_stmt* s, int column, std::string& data) {
  data.replace(0, kRecordLength, static_cast<const char*>(sqlite3_column_blob(s, column)),
               kRecordLength);
}

constexpr const char* kRawInsert = "INSERT INTO rec(k, name, data) VALUES (?1, ?2, ?3)";

// Each run of a benchmark (each repetition) on files of its own, made anew:
// the inserts of one run would be duplicates in the next.
struct Files {
  fs::path dir;
  std::string ours, raw;
  Files() {
    std::string tmpl = (fs::temp_directory_path() / "recman-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    ours = (dir / "BENCH").string();
    raw = (dir / "raw.db").string();
    std::string error;
    rm::CreateFile(ours, Definition(), false, error);
    std::unique_ptr<rm::File> f;
    rm::File::Open(ours, 0, "", f);
    f->BeginBulk();
    std::string k(30, ' ');
    for (uint32_t id = 0; id < kRecords; ++id) {
      std::string data = Record(id * 2);
      f->Request(rm::op::kInsert, k, 0, data);
    }
    f->EndBulk(true);

    RawDb db(raw);
    db.Exec(kRawSchema);
    db.Exec("BEGIN");
    sqlite3_stmt* s = db.Prepare(kRawInsert);
    for (uint32_t id = 0; id < kRecords; ++id) RawDb::Insert(s, id * 2);
    db.Exec("COMMIT");
    plat::dos::MapDrive('C', dir.string());
  }
  ~Files() { fs::remove_all(dir); }
};

// One call of the service, as a program makes it.
int16_t Call(int operation, std::string& key, std::string& data, int keyNumber = 0) {
  int16_t op = static_cast<int16_t>(operation), status = 0,
          number = static_cast<int16_t>(keyNumber), fn = 1, state = 1;
  rm::Invoke(op, status, key, number, data, fn, state);
  return status;
}

class Service {
 public:
  Service() {
    std::string key = std::string("C:\\BENCH") + '\0', data(kRecordLength, ' ');
    Call(rm::op::kOpen, key, data);
  }
  ~Service() {
    std::string key(30, ' '), data(kRecordLength, ' ');
    Call(rm::op::kClose, key, data);
  }
};

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the record manager's side and raw SQLite's in turns, batch by batch, so
// that a machine busy with other work slows both alike; the fastest batch of
// each stands for it. Each side does one batch of n and returns the seconds
// its timed part took.
void Pair(benchmark::State& state, int n, const std::function<double(int)>& ours,
          const std::function<double(int)>& raw) {
  double bestOurs = 1e9, bestRaw = 1e9;
  for (auto _ : state) {
    bestOurs = std::min(bestOurs, ours(n) / n);
    bestRaw = std::min(bestRaw, raw(n) / n);
    if (bestOurs == 0 || bestRaw == 0) state.SkipWithError("no time measured");
  }
  state.counters["ours_us"] = bestOurs * 1e6;
  state.counters["raw_us"] = bestRaw * 1e6;
  state.counters["ratio"] = bestOurs / bestRaw;
}

void BM_GetEqual(benchmark::State& state) {
  Files files;
  Service service;
  RawDb raw(files.raw);
  sqlite3_stmt* s = raw.Prepare("SELECT data FROM rec WHERE k = ?1");
  std::mt19937 random(1);
  std::string key(30, ' '), data(kRecordLength, ' ');
  Pair(
      state, 2000,
      [&](int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
          key.replace(0, 4, Id(2 * (random() % kRecords)));
          if (Call(rm::op::kGetEqual, key, data) != 0) state.SkipWithError("not found");
        }
        return Since(start);
      },
      [&](int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
          std::string k = RawKey(2 * (random() % kRecords));
          sqlite3_bind_blob(s, 1, k.data(), 4, SQLITE_STATIC);
          if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("not found");
          TakeRecord(s, 0, data);
          sqlite3_reset(s);
        }
        return Since(start);
      });
}

// Along the second key, names with their duplicates: one positioned read for
// every next record on both sides.
void BM_ScanNext(benchmark::State& state) {
  Files files;
  Service service;
  RawDb raw(files.raw);
  sqlite3_stmt* s = raw.Prepare(
      "SELECT name, k, data FROM rec WHERE (name, k) > (?1, ?2) ORDER BY name, k LIMIT 1");
  std::string key(30, ' '), data(kRecordLength, ' ');
  Pair(
      state, 20000,
      [&](int n) {
        auto start = Clock::now();
        int16_t status = Call(rm::op::kGetFirst, key, data, 1);
        for (int i = 1; i < n && status == 0; ++i) status = Call(rm::op::kGetNext, key, data, 1);
        if (status != 0) state.SkipWithError("short scan");
        return Since(start);
      },
      [&](int n) {
        auto start = Clock::now();
        std::string last, k;  // "" sorts before every name
        for (int i = 0; i < n; ++i) {
          sqlite3_bind_blob(s, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
          sqlite3_bind_blob(s, 2, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
          if (sqlite3_step(s) != SQLITE_ROW) {
            state.SkipWithError("short scan");
            break;
          }
          last.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), kNameLength);
          k.assign(static_cast<const char*>(sqlite3_column_blob(s, 1)), 4);
          TakeRecord(s, 2, data);
          sqlite3_reset(s);
        }
        return Since(start);
      });
}

// Single inserts, each its own transaction: odd ids are free.
void BM_Insert(benchmark::State& state) {
  Files files;
  Service service;
  RawDb raw(files.raw);
  sqlite3_stmt* s = raw.Prepare(kRawInsert);
  uint32_t ourId = 1, rawId = 1;
  std::string key(30, ' '), data;
  Pair(
      state, 20,
      [&](int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i, ourId += 2) {
          data = Record(ourId);
          if (Call(rm::op::kInsert, key, data) != 0) state.SkipWithError("insert");
        }
        return Since(start);
      },
      [&](int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i, rawId += 2)
          if (RawDb::Insert(s, rawId) != SQLITE_DONE) state.SkipWithError("insert");
        return Since(start);
      });
}

// A record read by its key and written back changed, as a program edits one.
void BM_Update(benchmark::State& state) {
  Files files;
  Service service;
  RawDb raw(files.raw);
  sqlite3_stmt* read = raw.Prepare("SELECT id, data FROM rec WHERE k = ?1");
  sqlite3_stmt* write = raw.Prepare("UPDATE rec SET data = ?1 WHERE id = ?2");
  std::mt19937 random(2);
  std::string key(30, ' '), data(kRecordLength, ' ');
  Pair(
      state, 20,
      [&](int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
          uint32_t id = 2 * (random() % kRecords);
          key.replace(0, 4, Id(id));
          if (Call(rm::op::kGetEqual, key, data) != 0) state.SkipWithError("not found");
          data = Record(id, static_cast<char>('a' + random() % 26));
          if (Call(rm::op::kUpdate, key, data) != 0) state.SkipWithError("update");
        }
        return Since(start);
      },
      [&](int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
          uint32_t id = 2 * (random() % kRecords);
          std::string k = RawKey(id);
          sqlite3_bind_blob(read, 1, k.data(), 4, SQLITE_STATIC);
          if (sqlite3_step(read) != SQLITE_ROW) state.SkipWithError("not found");
          int64_t row = sqlite3_column_int64(read, 0);
          TakeRecord(read, 1, data);
          sqlite3_reset(read);
          data = Record(id, static_cast<char>('a' + random() % 26));
          sqlite3_bind_blob(write, 1, data.data(), kRecordLength, SQLITE_STATIC);
          sqlite3_bind_int64(write, 2, row);
          if (sqlite3_step(write) != SQLITE_DONE) state.SkipWithError("update");
          sqlite3_reset(write);
        }
        return Since(start);
      });
}

// A new file filled in one transaction, as the tool loads one; the making of
// the empty file is not timed.
void BM_BulkLoad(benchmark::State& state) {
  Files files;
  std::string ours = (files.dir / "LOAD").string(), raw = (files.dir / "load.db").string();
  Pair(
      state, 20000,
      [&](int n) {
        std::string error, key(30, ' '), data;
        fs::remove(ours);
        rm::CreateFile(ours, Definition(), false, error);
        std::unique_ptr<rm::File> f;
        rm::File::Open(ours, 0, "", f, true);
        auto start = Clock::now();
        f->BeginBulk();
        for (int id = 0; id < n; ++id) {
          data = Record(static_cast<uint32_t>(id));
          if (f->Request(rm::op::kInsert, key, 0, data) != 0) state.SkipWithError("insert");
        }
        if (f->EndBulk(true) != 0) state.SkipWithError("commit");
        return Since(start);
      },
      [&](int n) {
        fs::remove(raw);
        {
          RawDb make(raw);
          make.Exec(kRawSchema);
        }
        RawDb db(raw);
        auto start = Clock::now();
        sqlite3_stmt* s = db.Prepare(kRawInsert);
        db.Exec("BEGIN");
        for (int id = 0; id < n; ++id)
          if (RawDb::Insert(s, static_cast<uint32_t>(id)) != SQLITE_DONE)
            state.SkipWithError("insert");
        db.Exec("COMMIT");
        return Since(start);
      });
}

BENCHMARK(BM_GetEqual)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ScanNext)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->Iterations(25);
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond)->Iterations(25);
BENCHMARK(BM_BulkLoad)->Unit(benchmark::kMillisecond)->Iterations(8);

// Keeps each pair's ratio, to print them together with their goals.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto ratio = run.counters.find("ratio");
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && ratio != run.counters.end())
        ratios_[run.run_name.function_name] = ratio->second;
    }
  }
  void PrintRatios() const {
    struct Goal {
      const char* name;
      double most;
    };
    std::printf("\nrecord manager / raw SQLite, fastest batch of each (same run):\n");
    for (Goal g : {Goal{"BM_GetEqual", 1.1}, Goal{"BM_ScanNext", 1.1}, Goal{"BM_Insert", 1.2},
                   Goal{"BM_Update", 1.2}, Goal{"BM_BulkLoad", 1.5}}) {
      auto found = ratios_.find(g.name);
      if (found == ratios_.end()) continue;
      std::printf("  %-12s %5.2fx  (goal at most %.1fx)%s\n", g.name + 3, found->second, g.most,
                  found->second <= g.most ? "" : "  OVER");
    }
  }

 private:
  std::map<std::string, double> ratios_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
