// The tests' real terminal: a program run in a pseudo-terminal, its output read
// back, keys typed to it; KTSCREEN (tests/programs/ktscreen) as the program, alone
// or in a session of the launcher.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/session.h"

namespace plat::term {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened gives an empty string, so Reports finds no lines as long as the
// program has not written its report.
inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A non-empty KST_BIN names the directory. Otherwise it is derived from the running test binary,
// links resolved: /b/tests/run gives /b/bin/KTSCREEN.EXE.
inline fs::path Program() {
  if (const char* bin = std::getenv("KST_BIN"); bin && *bin) return fs::path(bin) / "KTSCREEN.EXE";
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "KTSCREEN.EXE";
}

// Owns the child process and both ends of its pseudo-terminal. Output gathers in output_ whichever
// method reads it, so a predicate sees all of it since the start, not just the latest chunk.
class Terminal {
 public:
  Terminal(const std::vector<std::string>& arguments, int rows, int columns,
           const std::function<void()>& inChild = {}, const fs::path& executable = Program()) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // The test's own values of these variables must not reach the program. inChild runs after
      // this, so a test can still set the ones it wants.
      for (const char* name : {"KST_KEYS", "KST_SCREENS", "KST_EVENTS", kMemoryVariable})
        unsetenv(name);
      setenv("TERM", "xterm", 1);
      if (inChild) inChild();
      std::vector<char*> argv;
      std::string program = executable.string();
      argv.push_back(program.data());
      // argv only points into program and copies, so both must live until execv.
      std::vector<std::string> copies = arguments;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers the child
      // copied from the test process.
      _exit(127);
    }
    // With the slave side held open, Cooked can read the modes after the program has gone, and on
    // Linux reads of the master do not fail when the child closes its side. O_NOCTTY keeps it from
    // becoming the test's controlling terminal.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    // A child already reaped by WaitExit must not be signalled: its process number may belong to
    // another process by then.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads until the predicate holds on all output so far, or the time is up.
  bool ReadUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds limit = 3000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done(output_)) {
      // The time left is worked out anew for each poll, so output that trickles in cannot stretch
      // the limit.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return done(output_);
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Reads until nothing more comes for a moment.
  void ReadQuiet(std::chrono::milliseconds quiet = 150ms) {
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      // The quiet time starts again after each chunk, so this returns only after a full interval
      // without output.
      if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Types as much of the bytes as the terminal takes, until it takes no more
  // for a while; how many it took.
  std::size_t TypeWhatFits(const std::string& bytes) {
    int flags = fcntl(master_, F_GETFL);
    // With O_NONBLOCK a full input queue refuses the write instead of blocking the test.
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    std::size_t taken = 0;
    for (int refused = 0; taken < bytes.size() && refused < 20;) {
      ssize_t n =
          write(master_, bytes.data() + taken, std::min<std::size_t>(4096, bytes.size() - taken));
      if (n > 0) {
        taken += static_cast<std::size_t>(n);
        refused = 0;
      } else {
        // Twenty refusals in a row end the typing, about 200 ms at 10 ms each. Reading meanwhile
        // lets a program that is stuck writing output get back to its keys.
        ++refused;
        ReadQuiet(10ms);
      }
    }
    fcntl(master_, F_SETFL, flags);
    return taken;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Gives the raw wait status, so exit code 3 comes back as 768; -1 means the time ran out. Output
  // is drained between the checks because a program blocked on a full terminal could not exit.
  int WaitExit(std::chrono::milliseconds limit = 3000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      ReadQuiet(20ms);
      if (std::chrono::steady_clock::now() > end) return -1;
    }
    exited_ = true;
    ReadQuiet(20ms);
    return status;
  }
  bool Cooked() const {
    termios modes{};
    if (tcgetattr(slave_, &modes) != 0) return false;
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_lflag & ISIG) &&
           (modes.c_iflag & ICRNL);
  }
  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  // The terminal's window closes: the program's terminal is hung up.
  void Close() {
    close(master_);
    // poll ignores a negative descriptor, so WaitExit still works after this, and the destructor
    // does not close the number twice.
    master_ = -1;
  }
  const std::string& Output() const { return output_; }
  pid_t Pid() const { return pid_; }
  int Slave() const { return slave_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1, slave_ = -1;
  bool exited_ = false;
  std::string output_;
};

class RealTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program())) GTEST_SKIP() << Program() << " is not built";
    report_ = fs::temp_directory_path() / ("kst_ktscreen_" + std::to_string(getpid()));
    fs::remove(report_);
  }
  void TearDown() override { fs::remove(report_); }

  std::vector<std::string> Reports() const {
    std::istringstream in(ReadAll(report_));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Types the bytes and waits for the program to report one more key.
  std::string KeyOf(Terminal& terminal, const std::string& bytes) {
    // With 3 lines before, this waits for a fourth and returns lines[3].
    std::size_t before = Reports().size();
    terminal.Type(bytes);
    auto end = std::chrono::steady_clock::now() + 2s;
    while (Reports().size() <= before && std::chrono::steady_clock::now() < end) {
      terminal.ReadQuiet(5ms);
    }
    std::vector<std::string> lines = Reports();
    return lines.size() > before ? lines[before] : "(none)";
  }
  static bool Rendered(const std::string& output) {
    // The cursor is placed at row 22, column 6 and then shown.
    return output.find("\x1b[22;6H\x1b[?25h") != std::string::npos;
  }

  fs::path report_;
};

// --- the launcher in a real terminal -------------------------------------------

class LiveSession : public RealTerminal {
 protected:
  void SetUp() override {
    RealTerminal::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here.
    if (IsSkipped()) return;
    if (!fs::exists(Launcher())) GTEST_SKIP() << Launcher() << " is not built";
    dir_ = fs::temp_directory_path() / ("kst_live_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "c" / "KST");
    fs::create_symlink(Program(), dir_ / "c" / "KST" / "KTSCREEN.EXE");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    RealTerminal::TearDown();
  }
  static fs::path Launcher() { return Program().parent_path() / "KST"; }
  // KST in a terminal, with drive C: and these further settings.
  std::unique_ptr<Terminal> Launch(const std::string& settings,
                                   const std::vector<std::string>& arguments,
                                   const std::function<void()>& inChild = {}) {
    // The temporary stream is closed at the end of this statement, so the settings are written out
    // before the launcher starts.
    std::ofstream(dir_ / "KST.CFG") << "drive.C=" << (dir_ / "c").string() << "\n" << settings;
    std::vector<std::string> all = {"-c", (dir_ / "KST.CFG").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return std::make_unique<Terminal>(all, 25, 80, inChild, Launcher());
  }
  fs::path dir_;
};

}  // namespace plat::term
