// The waits of owned files beside their floor, measured in the same run on the
// demo installation, headless through the launcher:
//   floor     a trivial program (KTCHAIN) started in the running one's place,
//             a hop of a chain of N;
//   KUDICT    started in a frame program's place as the menu starts it, up to
//             its first key wait: it opens the eight dictionary files, each
//             with its owner name; less the same start of KTCHAIN, plus a hop;
//   password  KUGUARD's check of the security password typed, up to the next
//             prompt, less the same run that stops at the password prompt.
// Each run is timed by the processor time (user and system) of the launcher and
// all it started, steadier than the wall clock on a busy machine; each figure
// is the best of several rounds.
//
//   e2e_owned_files_bench [ROUNDS]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/recman/storage.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr int kHops = 50;
constexpr const char* kPassword = "OLDPW";

double ChildSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The processor milliseconds of one run.
double Timed(const std::function<void()>& run) {
  double before = ChildSeconds();
  run();
  return (ChildSeconds() - before) * 1000.0;
}

struct Best {
  double value = 1e9;
  void Take(double v) { value = std::min(value, v); }
};

int Bench(int rounds) {
  Installation kst;
  fs::remove_all(kst.Root());
  if (!InstallDemo(kst.DriveC().parent_path())) {
    std::fprintf(stderr, "owned_files_bench: cmake --install failed\n");
    return 1;
  }
  for (const char* name : {"KTFRAME.EXE", "KTCHAIN.EXE"})
    fs::create_symlink(BinDirectory() / name, kst.Root() / name);
  fs::create_directories(kst.Root() / "USER1");
  fs::copy_file(kst.Root() / "DATA" / "UTSEC", kst.Root() / "USER1" / "UTSEC");
  std::string error;
  if (plat::recman::ResetOwner((kst.Root() / "USER1" / "UTSEC").string(), kPassword, 3, error) !=
      0) {
    std::fprintf(stderr, "owned_files_bench: %s\n", error.c_str());
    return 1;
  }

  const auto chain = SplitWords("KTCHAIN " + std::to_string(kHops));
  const auto none = SplitWords("KTCHAIN 0");
  const auto toTrivial = SplitWords("KTFRAME BUILD COMPANY=DEMO CHAINTO KTCHAIN");
  const auto toDictionary = SplitWords("KTFRAME BUILD COMPANY=DEMO CHAINTO KUDICT");
  const auto toGuard = SplitWords("KTFRAME BUILD LAUNCH=99 CHAINTO KUGUARD");
  Best hops, noHops, trivial, dictionary, prompt, checked;
  bool ok = true;
  RunResult shown, accepted;
  // Interleaved, so that all meet the machine in the same states.
  for (int i = 0; i < rounds && ok; ++i) {
    hops.Take(Timed([&] { ok = ok && kst.Run("", chain).exitCode == 0; }));
    noHops.Take(Timed([&] { ok = ok && kst.Run("", none).exitCode == 0; }));
    trivial.Take(Timed([&] { ok = ok && kst.Run("", toTrivial).exitCode == 0; }));
    dictionary.Take(Timed([&] { shown = kst.Run("", toDictionary); }));
    prompt.Take(Timed([&] { kst.Run("", toGuard); }));
    checked.Take(Timed([&] { accepted = kst.Run(std::string(kPassword) + "<Enter>", toGuard); }));
  }
  // The runs that end at a key wait must have reached the screens they time.
  if (ok && shown.last.Show().find("DDF FILE INITIALIZATION") == std::string::npos) ok = false;
  if (ok && accepted.last.Show().find("Enter NEW Password") == std::string::npos) ok = false;
  if (!ok) {
    std::fprintf(stderr, "owned_files_bench: a run failed\n%s\n%s\n", shown.last.Show().c_str(),
                 accepted.last.Show().c_str());
    return 1;
  }
  const double floor = (hops.value - noHops.value) / kHops;
  const double start = dictionary.value - trivial.value + floor;
  const double check = checked.value - prompt.value;
  std::printf("floor (a trivial program started in place):  %.3f ms\n", floor);
  std::printf("KUDICT to its first screen:                   %.3f ms  ratio %.2f\n", start,
              start / floor);
  std::printf("KUGUARD's password check:                     %.3f ms  ratio %.2f\n", check,
              check / floor);
  return 0;
}

}  // namespace
}  // namespace kst::test

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: e2e_owned_files_bench [ROUNDS]\n");
    return 2;
  }
  return kst::test::Bench(rounds);
}
