// Entering a program from the menu, as an operator meets it in a terminal: the
// demo installation in a pseudo-terminal, Enter on "Initialize Data Files" until
// KUBUILD's first screen has arrived, against its floor in the same run: the
// launcher's session starting a trivial program in the same way (KTSCREEN
// starting itself in its own place) until its screen has arrived. Each is the
// best of several rounds, interleaved; the longest silence (no byte from the
// terminal) while KUBUILD starts is printed too.
//
//   handover_bench [ROUNDS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A program in a pseudo-terminal of 80 x 25, its output collected.
class Pty {
 public:
  explicit Pty(std::vector<std::string> args) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Pty() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void Type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::fprintf(stderr, "handover_bench: a key was not typed\n");
  }
  // Reads until the text appears after `from`; false when it does not come. The
  // longest pause between two reads goes to `silence`.
  bool Await(const std::string& text, std::size_t from, double* silence = nullptr) {
    auto end = Clock::now() + 10s;
    auto last = Clock::now();
    while (output_.find(text, from) == std::string::npos) {
      if (Clock::now() > end) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[8192];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      auto now = Clock::now();
      if (silence) *silence = std::max(*silence, Milliseconds(now - last));
      last = now;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Reads what comes until nothing more does for a moment.
  void Quiet() {
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) return;
      char buffer[8192];
      if (read(master_, buffer, sizeof buffer) <= 0) return;
    }
  }
  std::size_t Size() const { return output_.size(); }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
};

struct Best {
  double best = 1e9, silence = 0;
  void Add(double ms) { best = std::min(best, ms); }
};

// KUBUILD from the menu's Data Files sub-menu: Enter, its first screen, Esc back.
bool KubuildRounds(const fs::path& kst, const fs::path& cfg, int rounds, Best& result) {
  Pty pty({kst.string(), "-c", cfg.string()});
  if (!pty.Await("Accept Date", 0)) return false;
  pty.Type("\r");
  if (!pty.Await("UTILITIES MENU", 0)) return false;
  pty.Type("\x1b[B\x1b[B\x1b[B\r");
  for (int i = 0; i < rounds; ++i) {
    if (!pty.Await("Dictionary Initialization", 0)) return false;
    pty.Quiet();
    std::size_t from = pty.Size();
    auto start = Clock::now();
    pty.Type("\r");
    double silence = 0;
    if (!pty.Await("=Continue", from, &silence)) return false;
    result.Add(Milliseconds(Clock::now() - start));
    result.silence = std::max(result.silence, silence);
    pty.Quiet();
    from = pty.Size();
    pty.Type("\x1b");
    if (!pty.Await("Dictionary Initialization", from)) return false;
  }
  return true;
}

// KTSCREEN starting itself in its place: its first screen shows the hop's number.
bool FloorRounds(const fs::path& kst, const fs::path& cfg, const fs::path& report, int rounds,
                 Best& result) {
  Pty pty({kst.string(), "-c", cfg.string(), "KTSCREEN", report.string()});
  if (!pty.Await("KT", 0)) return false;
  for (int i = 0; i < rounds; ++i) {
    pty.Quiet();
    std::size_t from = pty.Size();
    auto start = Clock::now();
    pty.Type("C");
    // (Only the number's changed cells come, then the cursor back in its place.)
    if (!pty.Await("\x1b[22;6H", from)) return false;
    result.Add(Milliseconds(Clock::now() - start));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: handover_bench [ROUNDS]\n");
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "kst-handover-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  fs::path dir = pattern;
  bool ok = kst::test::InstallDemo(dir);
  fs::path bin = kst::test::BinDirectory();
  std::error_code ec;
  fs::create_symlink(bin / "KTSCREEN.EXE", dir / "c" / "KST" / "KTSCREEN.EXE", ec);
  std::ofstream(dir / "KST.CFG") << "drive.C=" << (dir / "c").string() << "\n"
                                 << "root=C:\\KST\nuser=USER1\nstart=KUSTART\n";
  Best kubuild, floor;
  // Interleaved, so that both meet the machine in the same states.
  for (int i = 0; i < 3 && ok; ++i)
    ok = FloorRounds(bin / "KST", dir / "KST.CFG", dir / "report", rounds, floor) &&
         KubuildRounds(bin / "KST", dir / "KST.CFG", rounds, kubuild);
  fs::remove_all(dir, ec);
  if (!ok) {
    std::fprintf(stderr, "handover_bench: a run failed\n");
    return 1;
  }
  std::printf("KUBUILD's first screen after Enter:   %.3f ms\n", kubuild.best);
  std::printf("the longest silence meanwhile:        %.3f ms\n", kubuild.silence);
  std::printf("floor (KTSCREEN in its own place):    %.3f ms\n", floor.best);
  std::printf("ratio to the floor:                   %.2f\n", kubuild.best / floor.best);
  return 0;
}
