// Many stations on one file: each station is a process that reads its own
// record by key and writes it back changed, as fast as it can. Beside it, in
// the same run, a plain program doing the same with SQLite on a table of the
// same rows, in the journal mode and synchronous setting the record manager
// keeps its files in (rollback journal deleted at each commit, full sync),
// waiting for the file with SQLite's own busy timeout. Printed for 1, 8, 32
// and 64 stations: the requests a second of each (a read and an update are
// two requests), their ratio against the goal of at least half the peer's,
// and the longest request of each against its goal of half a second. The
// files lie in /dev/shm where there is one, else in TMPDIR.
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/recman/engine.h"
#include "platform/recman/recman.h"
#include "platform/recman/status.h"

namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;
using Clock = std::chrono::steady_clock;

constexpr int kRecordLength = 100;
constexpr int kMostStations = 64;
constexpr auto kRunTime = std::chrono::milliseconds(1500);
constexpr double kLongestGoal = 0.5;  // seconds

std::string Record(uint32_t id, char fill) {
  std::string r(kRecordLength, fill);
  for (int i = 0; i < 4; ++i) r[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  return r;
}

// What each station reports through memory shared with the runner.
struct Tally {
  std::atomic<long> requests;
  std::atomic<long> longestNs;
  std::atomic<int> failed;  // the status or SQLite code of a request that failed
};

struct Shared {
  std::atomic<int> ready;
  std::atomic<bool> go;
  std::atomic<bool> stop;
  Tally tally[kMostStations];
};

class Timer {
 public:
  explicit Timer(Tally& tally) : tally_(tally) {}
  // One request timed; false when it failed.
  bool Time(const std::function<int()>& request) {
    auto start = Clock::now();
    int rc = request();
    long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    if (ns > tally_.longestNs.load()) tally_.longestNs = ns;
    if (rc != 0) {
      tally_.failed = rc;
      return false;
    }
    ++tally_.requests;
    return true;
  }

 private:
  Tally& tally_;
};

int16_t Call(int operation, std::string& key, std::string& data) {
  int16_t op = static_cast<int16_t>(operation), status = 0, number = 0, fn = 1, state = 1;
  rm::Invoke(op, status, key, number, data, fn, state);
  return status;
}

// A station of the record manager, opening the file as a program does.
void OurStation(Shared& shared, int station) {
  std::string key = std::string("C:\\STATIONS") + '\0', data(kRecordLength, ' ');
  if (int16_t s = Call(rm::op::kOpen, key, data); s != 0) {
    shared.tally[station].failed = s;
    ++shared.ready;
    return;
  }
  Timer timer(shared.tally[station]);
  ++shared.ready;
  while (!shared.go) usleep(100);
  for (long round = 0; !shared.stop; ++round) {
    key = Record(static_cast<uint32_t>(station), ' ').substr(0, 4);
    if (!timer.Time([&] { return Call(rm::op::kGetEqual, key, data); })) break;
    data = Record(static_cast<uint32_t>(station), static_cast<char>('a' + round % 26));
    if (!timer.Time([&] { return Call(rm::op::kUpdate, key, data); })) break;
  }
  Call(rm::op::kClose, key, data);
}

// The same station in plain SQLite.
void RawStation(Shared& shared, int station, const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt *read = nullptr, *write = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(db, 10000);
  sqlite3_exec(db, "PRAGMA synchronous = 2", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(db, "SELECT data FROM rec WHERE id = ?1", -1, &read, nullptr);
  sqlite3_prepare_v2(db, "UPDATE rec SET data = ?1 WHERE id = ?2", -1, &write, nullptr);
  Timer timer(shared.tally[station]);
  ++shared.ready;
  while (!shared.go) usleep(100);
  std::string data;
  for (long round = 0; !shared.stop; ++round) {
    bool ok = timer.Time([&] {
      sqlite3_bind_int64(read, 1, station);
      int rc = sqlite3_step(read);
      if (rc == SQLITE_ROW)
        data.assign(static_cast<const char*>(sqlite3_column_blob(read, 0)), kRecordLength);
      sqlite3_reset(read);
      return rc == SQLITE_ROW ? 0 : rc;
    });
    if (!ok) break;
    data = Record(static_cast<uint32_t>(station), static_cast<char>('a' + round % 26));
    ok = timer.Time([&] {
      sqlite3_bind_blob(write, 1, data.data(), kRecordLength, SQLITE_STATIC);
      sqlite3_bind_int64(write, 2, station);
      int rc = sqlite3_step(write);
      sqlite3_reset(write);
      return rc == SQLITE_DONE ? 0 : rc;
    });
    if (!ok) break;
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  sqlite3_close(db);
}

struct Result {
  double perSecond = 0, longest = 0;
  int failed = 0;
};

// Runs n stations at once for the run time; each forked before the files are
// touched in this process, so that none inherits an open database.
Result Run(int n, const std::function<void(Shared&, int)>& station) {
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  auto* shared = new (memory) Shared{};
  std::vector<pid_t> children;
  for (int i = 0; i < n; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      station(*shared, i);
      _exit(0);
    }
    children.push_back(pid);
  }
  while (shared->ready < n) usleep(1000);
  auto start = Clock::now();
  shared->go = true;
  usleep(static_cast<useconds_t>(std::chrono::microseconds(kRunTime).count()));
  shared->stop = true;
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  Result result;
  long requests = 0;
  for (int i = 0; i < n; ++i) {
    requests += shared->tally[i].requests;
    result.longest = std::max(result.longest, shared->tally[i].longestNs / 1e9);
    if (shared->tally[i].failed) result.failed = shared->tally[i].failed;
  }
  result.perSecond = requests / seconds;
  munmap(memory, sizeof(Shared));
  return result;
}

fs::path Directory() {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "recman-stations-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

// The two files with a record for each station, made anew for each run.
void MakeFiles(const fs::path& dir, std::string& ours, std::string& raw) {
  ours = (dir / "STATIONS").string();
  raw = (dir / "raw.db").string();
  fs::remove(ours);
  fs::remove(raw);
  rm::FileDef def;
  def.recordLength = kRecordLength;
  rm::KeyDef id;
  rm::ParseKey("1:4:uint", id);
  def.keys = {id};
  std::string error;
  if (rm::CreateFile(ours, def, false, error) != 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  {
    std::unique_ptr<rm::File> f;
    rm::File::Open(ours, 0, "", f);
    std::string key(30, ' ');
    for (int i = 0; i < kMostStations; ++i) {
      std::string data = Record(static_cast<uint32_t>(i), ' ');
      f->Request(rm::op::kInsert, key, 0, data);
    }
  }
  sqlite3* db = nullptr;
  sqlite3_open(raw.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = DELETE; CREATE TABLE rec(id INTEGER PRIMARY KEY,"
               " data BLOB NOT NULL); WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1"
               " FROM n WHERE i < 63) INSERT INTO rec SELECT i, zeroblob(100) FROM n",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

// Arguments: the numbers of stations to run, 1 8 32 64 when none.
int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::clamp(std::atoi(argv[i]), 1, kMostStations));
  if (counts.empty()) counts = {1, 8, 32, 64};
  fs::path dir = Directory();
  plat::dos::MapDrive('C', dir.string());
  std::printf("stations on one file in %s, %lld ms a run\n", dir.c_str(),
              static_cast<long long>(kRunTime.count()));
  std::printf("%8s %12s %12s %7s %12s %12s\n", "stations", "ours req/s", "raw req/s", "ratio",
              "ours worst", "raw worst");
  bool failed = false;
  for (int n : counts) {
    std::string ours, raw;
    MakeFiles(dir, ours, raw);
    Result mine = Run(n, [](Shared& s, int i) { OurStation(s, i); });
    Result peer = Run(n, [&](Shared& s, int i) { RawStation(s, i, raw); });
    double ratio = mine.perSecond / peer.perSecond;
    std::printf("%8d %12.0f %12.0f %6.2fx %10.3f s %10.3f s%s%s\n", n, mine.perSecond,
                peer.perSecond, ratio, mine.longest, peer.longest,
                ratio >= 0.5 && mine.longest <= kLongestGoal ? "" : "  SHORT",
                mine.failed ? "  FAILED" : "");
    // The peer's busy timeout may give up on a station that waited ten
    // seconds (SQLITE_BUSY, 5): its count stops there.
    if (mine.failed || peer.failed)
      std::printf("         a request failed: ours status %d, raw code %d\n", mine.failed,
                  peer.failed);
    failed = failed || mine.failed;
  }
  std::printf("goal: ratio at least 0.50x, no request of ours over %.1f s\n", kLongestGoal);
  fs::remove_all(dir);
  return failed ? 1 : 0;
}
