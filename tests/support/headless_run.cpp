/*
 * Runs the launcher or a single program in a child process with scripted keys and gathers exit
 * code, output, events and screen dumps into a RunResult. NewRunDirectory first lays out a
 * numbered run directory with the keys file and an empty screens directory; Execute then starts
 * the child and reads back what was left there, so the directory has to exist beforehand.
 * Installation::Run hands the paths over in a written KST.CFG, RunInstalled as -s options, and
 * RunAlone goes past the launcher and uses environment variables. Installation owns a temporary
 * tree whose "c" directory serves as drive C.
 */
#include "tests/support/headless_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as the empty string, so a run that logged nothing simply ends
// up with no events.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// A non-empty KST_BIN wins. Otherwise the path comes from the running executable: /b/tests/t gives
// /b/bin.
std::filesystem::path BinDirectory() {
  if (const char* bin = std::getenv("KST_BIN"); bin && *bin) return bin;
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Matches at the start of the event only, so "ktui row 1" also counts "ktui row 12".
int RunResult::Count(const std::string& eventPrefix) const {
  int n = 0;
  for (const std::string& e : events)
    if (e.rfind(eventPrefix, 0) == 0) ++n;
  return n;
}

// An unknown name gives a shared default Screen instead of throwing; being static, it keeps the
// returned reference valid.
const Screen& RunResult::operator[](const std::string& name) const {
  static const Screen none;
  auto it = screens.find(name);
  return it == screens.end() ? none : it->second;
}

Installation::Installation() {
  std::string pattern = (fs::temp_directory_path() / "kst-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, which afterwards holds the real directory
  // name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a test directory");
  dir_ = pattern;
  fs::create_directories(Root());
  for (const auto& entry : fs::directory_iterator(BinDirectory())) {
    std::string name = entry.path().filename().string();
    if (name == "KST") continue;  // the launcher is not part of the installation
    // These are links, so removing the tree deletes the links and leaves the built programs alone.
    fs::create_symlink(entry.path(), Root() / name);
  }
}

Installation::~Installation() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor. The
  // variable preserves the directory even when it is set to an empty value.
  if (!std::getenv("KST_KEEP_TEST_DIRS")) fs::remove_all(dir_, ec);
}

fs::path Installation::DriveC() const {
  return dir_ / "c";
}
fs::path Installation::Root() const {
  return dir_ / "c" / "KST";
}

// Takes effect from the next Run on and stays for all later ones, since the list is never cleared.
void Installation::Set(const std::string& name, const std::string& value) {
  settings_.emplace_back(name, value);
}

void Installation::WriteFile(const std::string& relativeToRoot, const std::string& content) const {
  fs::path path = Root() / relativeToRoot;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string Installation::ReadFile(const std::string& relativeToRoot) const {
  return Slurp(Root() / relativeToRoot);
}

namespace {

// Starts argv with the headless variables of run directory `run`, waits at
// most a minute and gathers what the run left there.
RunResult Execute(std::vector<std::string> args, const fs::path& run, const fs::path& workDirectory,
                  bool alone, const fs::path& memory = {}) {
  RunResult result;
  // Everything the child needs is made before the fork: a test may run two
  // workstations from two threads, and a child of a threaded process may only
  // make async-signal-safe calls (no allocation, no environment lock).
  const std::string output = (run / "output").string(), work = workDirectory.string();
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string variable = *e;
    // Inherited copies of these variables are dropped, so a child sees only the values set below,
    // or none when it goes through the launcher.
    const std::string name = variable.substr(0, variable.find('='));
    if (name != "KST_MEMORY" && name != "KST_KEYS" && name != "KST_SCREENS" &&
        name != "KST_EVENTS" && name != "KST_SETTINGS" && name != "KST_CLOCK")
      environment.push_back(variable);
  }
  if (alone) {
    environment.push_back("KST_KEYS=" + (run / "keys").string());
    environment.push_back("KST_SCREENS=" + (run / "screens").string());
    environment.push_back("KST_EVENTS=" + (run / "events").string());
    if (!memory.empty()) environment.push_back("KST_MEMORY=" + memory.string());
  }
  // These pointers refer into args and environment, so neither may be changed from here until the
  // child has called execve.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // a run that hangs is ended with all it started
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The copies made by dup2 do not carry O_CLOEXEC, so descriptors 1 and 2 survive execve.
    // Sharing one open file keeps both streams in the order written.
    dup2(out, 1);
    dup2(out, 2);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(in, 0);
    // Nothing of the test runner's reaches the run (so a test sees what the
    // launcher itself hands its programs).
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // _exit skips the exit handlers and buffered output inherited from the parent. Code 126 means
    // the work directory could not be entered, 127 that the program could not be started.
    if (chdir(work.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first and the kill below can
  // rely on it.
  setpgid(child, child);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // The negative id addresses the whole process group, which includes programs the launcher
      // started. The waitpid after it reaps the child and fills status, giving exit code 128 + 9 =
      // 137.
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      result.output = "TIMEOUT: the run did not end within 60 seconds\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Appended, so a timeout message stays in front of whatever the run had written.
  result.output += Slurp(run / "output");
  std::istringstream events(Slurp(run / "events"));
  for (std::string line; std::getline(events, line);) result.events.push_back(line);
  for (const auto& entry : fs::directory_iterator(run / "screens"))
    if (entry.path().extension() == ".scr")
      result.screens[entry.path().stem().string()] = Screen::Load(entry.path().string());
  if (auto it = result.screens.find("last"); it != result.screens.end()) result.last = it->second;
  return result;
}

fs::path NewRunDirectory(const fs::path& parent, int number, const std::string& keys) {
  fs::path run = parent / ("run-" + std::to_string(number));
  fs::create_directories(run / "screens");
  std::ofstream(run / "keys", std::ios::binary) << keys;
  return run;
}

}  // namespace

bool InstallDemo(const fs::path& prefix) {
  std::vector<std::string> args = {
      KST_CMAKE_COMMAND, "--install", BinDirectory().parent_path().string(),
      "--component",     "demo",      "--prefix",
      prefix.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // If waitpid stores nothing, -1 does not count as a normal exit and the function returns false.
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Installation::InstallDemo() {
  // Clears the links made by the constructor; the prefix passed next is dir_, the parent of "c".
  fs::remove_all(Root());
  return kst::test::InstallDemo(DriveC().parent_path());
}

RunResult Installation::Run(const std::string& keys, const std::vector<std::string>& arguments) {
  fs::path run = NewRunDirectory(dir_, ++runs_, keys);
  {
    // The inner block closes the stream, so the configuration is fully on disk before the launcher
    // starts.
    std::ofstream cfg(run / "KST.CFG");
    cfg << "drive.C=" << DriveC().string() << "\n"
        << "keys=" << (run / "keys").string() << "\n"
        << "screens=" << (run / "screens").string() << "\n"
        << "events=" << (run / "events").string() << "\n"
        << "date=1991-01-05\ntime=09:00:00\n";
    // Written after the defaults, so a name such as "date" given to Set appears a second time,
    // further down.
    for (const auto& [name, value] : settings_) cfg << name << "=" << value << "\n";
  }
  std::vector<std::string> args = {(BinDirectory() / "KST").string(), "-c",
                                   (run / "KST.CFG").string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return Execute(args, run, dir_, false);
}

RunResult RunInstalled(const fs::path& prefix, const std::string& keys,
                       const fs::path& workDirectory) {
  // The counter lasts for the whole process, so repeated calls with the same work directory get
  // run-1, run-2 and so on.
  static int runs = 0;
  fs::path run = NewRunDirectory(workDirectory, ++runs, keys);
  std::vector<std::string> args = {
      (prefix / "bin" / "KST").string(),    "-c", (prefix / "KST.CFG").string(),           "-s",
      "keys=" + (run / "keys").string(),    "-s", "screens=" + (run / "screens").string(), "-s",
      "events=" + (run / "events").string()};
  return Execute(args, run, run, false);
}

RunResult RunAlone(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& keys, const fs::path& workDirectory, const fs::path& memory) {
  static int runs = 0;
  fs::path run = NewRunDirectory(workDirectory, ++runs, keys);
  std::vector<std::string> args = {(BinDirectory() / program).string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // The program works in workDirectory itself, while its keys, screens, events and output stay in
  // the run directory. KST_MEMORY is passed only for a non-empty path.
  return Execute(args, run, workDirectory, true, memory);
}

}  // namespace kst::test
