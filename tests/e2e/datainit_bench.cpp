// KUBUILD's recovery of the demo company's customers (DEMO\ARCUST) filled
// with many records, beside a raw SQLite load of the same rows into the same
// schema in one transaction, measured in the same run. The recovery's time is
// a headless run of the whole recovery less the same run left at the
// confirmation (the start of the launcher and programs). The ratio is printed
// against its goal.
//
//   datainit_bench [records]   (20000 by default)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/recman/engine.h"
#include "platform/recman/keys.h"
#include "platform/recman/status.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;
using Clock = std::chrono::steady_clock;
using kst::test::Installation;
using kst::test::RunResult;

// The smallest of three times is kept for the base run, the recovery and the raw load, so one slow
// repetition does not spoil the ratio.
constexpr int kRepetitions = 3;
constexpr double kGoal = 3.0;

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Customer n: code C + six digits (key 0), a name (key 1, shared by ten).
std::string Customer(int n, std::size_t length) {
  // For n = 42 the record starts "000042", then "CUSTOMER 4" padded to 30 characters, then Q (42 %
  // 26 = 16) up to the record length. Codes stay distinct up to n = 999999; beyond that the cut to
  // six digits repeats them.
  char text[64];
  std::snprintf(text, sizeof text, "%06d", n);
  std::string record = std::string(text).substr(0, 6);
  std::snprintf(text, sizeof text, "CUSTOMER %-21d", n / 10);
  record += text;
  record.resize(length, static_cast<char>('A' + n % 26));
  return record;
}

// Inserts the customers through the record manager between BeginBulk and EndBulk. The record
// length comes from the file's own definition, so the rows fit the template. The file closes when
// the function returns, before main copies it.
bool Fill(const fs::path& path, int count) {
  std::unique_ptr<rm::File> file;
  if (rm::File::Open(path.string(), 0, "", file, true) != 0) return false;
  const std::size_t length = file->Definition().recordLength;
  if (file->BeginBulk() != 0) return false;
  std::string key(30, ' ');
  for (int n = 0; n < count; ++n) {
    std::string record = Customer(n, length);
    if (file->Request(rm::op::kInsert, key, 0, record) != 0) return false;
  }
  return file->EndBulk(true) == 0;
}

// The same rows into a copy of the template, by SQLite alone, in one
// transaction: the rows of the record table and each key's entry.
double RawLoad(const fs::path& templ, const fs::path& path, int count) {
  // copy_file throws when its target exists, and the later repetitions find the raw.db of the one
  // before.
  fs::remove(path);
  fs::copy_file(templ, path);
  std::unique_ptr<rm::File> file;
  if (rm::File::Open(templ.string(), -2, "", file, true) != 0) return -1;
  // A copy by value, since the definition is still needed after the file is closed on the next
  // line.
  const rm::FileDef def = file->Definition();
  file.reset();
  sqlite3* db = nullptr;
  if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) return -1;
  // The clock covers preparing, inserting, committing and finalizing; opening and closing the
  // database stay outside it.
  const auto start = Clock::now();
  sqlite3_stmt *record = nullptr, *entry = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO record(position, data, version) VALUES (?1, ?2, 1)", -1,
                     &record, nullptr);
  sqlite3_prepare_v2(
      db, "INSERT INTO key_entry(key_number, value, sequence, position) VALUES (?1, ?2, ?3, ?4)",
      -1, &entry, nullptr);
  bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (int n = 0; ok && n < count; ++n) {
    const std::string data = Customer(n, def.recordLength);
    const int position = n + 1;
    sqlite3_bind_int(record, 1, position);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so data has to live until the
    // step below has run. The next round binds again before it steps.
    sqlite3_bind_blob(record, 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    ok = sqlite3_step(record) == SQLITE_DONE;
    sqlite3_reset(record);
    for (std::size_t k = 0; ok && k < def.keys.size(); ++k) {
      const std::string value = rm::EncodeKey(def.keys[k], rm::ExtractKey(def.keys[k], data));
      sqlite3_bind_int(entry, 1, static_cast<int>(k));
      sqlite3_bind_blob(entry, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
      // Entries with an equal value are told apart by the position: customers 0 to 9 share one
      // name and get sequences 1 to 10. A key without duplicates has 0.
      sqlite3_bind_int(entry, 3, def.keys[k].duplicates ? position : 0);
      sqlite3_bind_int(entry, 4, position);
      ok = sqlite3_step(entry) == SQLITE_DONE;
      sqlite3_reset(entry);
    }
  }
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_finalize(record);
  sqlite3_finalize(entry);
  const double elapsed = Since(start);
  sqlite3_close(db);
  return ok ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  Installation kst;
  fs::remove_all(kst.Root());
  if (!kst::test::InstallDemo(kst.DriveC().parent_path())) {
    std::fprintf(stderr, "the demo installation failed\n");
    return 1;
  }
  // KTFRAME takes the menu's name, so a program that returns to the menu ends the run.
  fs::remove(kst.Root() / "KUSHELL.EXE");
  fs::create_symlink(kst::test::BinDirectory() / "KTFRAME.EXE", kst.Root() / "KUSHELL.EXE");
  fs::create_symlink(kst::test::BinDirectory() / "KTFRAME.EXE", kst.Root() / "KTFRAME.EXE");
  fs::create_directories(kst.Root() / "USER1");
  const fs::path templ = kst.Root() / "DATA" / "ARCUST", customers = kst.Root() / "DEMO" / "ARCUST";
  const fs::path filled = kst.DriveC() / "ARCUST.FULL";
  // The demo's own customers give way to a copy of the template, so that the file holds just the
  // count records the expected message names.
  fs::remove(customers);
  fs::copy_file(templ, customers);
  if (!Fill(customers, count)) {
    std::fprintf(stderr, "the customers could not be made\n");
    return 1;
  }
  fs::copy_file(customers, filled);

  const auto command = kst::test::SplitWords("KTFRAME BUILD LAUNCH=2 COMPANY=DEMO CHAINTO KUBUILD");
  const std::string done = "All " + std::to_string(count) + " records recovered successfully.";
  double best = 1e300, bestBase = 1e300, bestRaw = 1e300;
  for (int i = 0; i < kRepetitions; ++i) {
    // Both runs of a repetition work on the same filled file, put back here from the copy kept
    // aside.
    fs::copy_file(filled, customers, fs::copy_options::overwrite_existing);
    auto start = Clock::now();
    // Three Enters lead to the confirmation and Esc leaves it. The second run has two Enters more,
    // which carry it through the recovery to the final screen.
    RunResult base = kst.Run("<Enter><Enter><Enter><Esc><Esc><Esc>", command);
    bestBase = std::min(bestBase, Since(start));
    start = Clock::now();
    RunResult r =
        kst.Run("<Enter><Enter><Enter><Enter><Enter><Dump:final><Esc><Esc><Esc>", command);
    best = std::min(best, Since(start));
    // A run that ended early or recovered fewer records would give a meaningless time, so the
    // final screen must name the full count.
    if (base.exitCode != 0 || r.exitCode != 0 ||
        r["final"].Row(15).find(done) == std::string::npos) {
      std::fprintf(stderr, "the recovery did not end as it should:\n%s\n%s\n", r.output.c_str(),
                   r["final"].Show().c_str());
      return 1;
    }
    bestRaw = std::min(bestRaw, RawLoad(templ, kst.DriveC() / "raw.db", count));
  }
  // The two minima may come from different repetitions.
  const double recovery = best - bestBase;
  std::printf("recovery of %d records: %.1f ms (run %.1f ms less %.1f ms to the confirmation)\n",
              count, recovery, best, bestBase);
  std::printf("raw SQLite load of the same rows, one transaction: %.1f ms\n", bestRaw);
  // With 150 ms against 50 ms the ratio is 3.00x and meets the goal; a higher one adds OVER to the
  // line but leaves the exit code at 0.
  std::printf("recovery / raw load: %.2fx  (goal at most %.1fx)%s\n", recovery / bestRaw, kGoal,
              recovery / bestRaw <= kGoal ? "" : "  OVER");
  return 0;
}
