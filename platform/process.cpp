/*
 * Turns DOS command lines into host programs and runs them, either as a child that is waited for
 * or in place of this process. A line is split into name and tail, the name is looked up in the
 * current directory and then along the master environment's PATH, and the result goes straight to
 * exec. Around a child the terminal calls come in pairs, before the fork and after the wait. The
 * running child's id and the stop request are shared with StopChildren, which may interrupt the
 * wait from a signal handler. A chain saves the common variables in the platform area first,
 * because exec discards this process's own memory.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/block.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/session.h"
#include "platform/terminal.h"

extern char** environ;

namespace plat {
namespace {

// The slash ends a name, so a switch may follow it directly. Backslash, colon and dot are not in
// the list, which keeps C:\BIN\EDIT.EXE whole.
bool IsNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '/' || c == ',' || c == ';' || c == '=' || c == '+' ||
         c == '<' || c == '>' || c == '|';
}

using dos::Upper;

// Only a dot after the last backslash or colon counts: C:\V1.0\EDIT has no extension. A dot at the
// very end does count as one here.
bool HasExtension(const std::string& name) {
  std::size_t slash = name.find_last_of("\\:");
  std::size_t dot = name.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// DOS runs .COM and .EXE files (and batch files, which are refused with a
// message of their own); a name ending in a dot has no extension and names a
// host program as it is.
bool IsProgramName(const std::string& name) {
  if (!HasExtension(name)) return true;
  std::string extension = Upper(name.substr(name.rfind('.')));
  return extension == "." || extension == ".COM" || extension == ".EXE" || extension == ".BAT";
}

// The master environment as the block names it: its segment and its size in
// paragraphs.
std::string MasterEnvironmentBytes() {
  if (!block::Present()) return {};
  uint16_t segment = PeekWord(block::Address(block::kMasterEnvSegment));
  // A paragraph is 16 bytes, so a count of 32 means 512 bytes. The range is checked against
  // conventional memory before anything is copied, and an impossible one gives an empty
  // environment.
  uint32_t size = static_cast<uint32_t>(PeekWord(block::Address(block::kMasterEnvParagraphs))) * 16;
  uint32_t start = Linear(segment, 0);
  if (segment == 0 || size == 0 || start + size > kConventionalSize) return {};
  return std::string(reinterpret_cast<const char*>(Memory() + start), size);
}

// The name must be given in upper case, since only the variable's side is converted. Comparing the
// "=" as well keeps PATH from matching PATHEXT=. An absent variable and an empty one both give "".
std::string MasterValue(const std::string& name) {
  for (const std::string& variable : MasterEnvironment())
    if (Upper(variable.substr(0, name.size() + 1)) == name + "=")
      return variable.substr(name.size() + 1);
  return {};
}

// Quotes have no meaning here: blanks and tabs separate words, and a run of them makes no empty
// word.
std::vector<std::string> SplitTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The environment of a child: the master environment, then what the platform
// needs to go on in the same session (these never come from the DOS side).
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env = MasterEnvironment();
  static const char* const kPlatformVariables[] = {kMemoryVariable, "KST_KEYS", "KST_SCREENS",
                                                   "KST_EVENTS",    "TERM",     "COLORTERM"};
  for (const char* name : kPlatformVariables) {
    if (const char* value = std::getenv(name)) {
      std::string prefix = std::string(name) + "=";
      // The old entry goes first, because with two of the same name it would be open which one the
      // child finds.
      std::erase_if(env, [&](const std::string& v) { return v.rfind(prefix, 0) == 0; });
      env.push_back(prefix + value);
    }
  }
  return env;
}

struct Prepared {
  std::string host;
  std::vector<std::string> argv;
  bool ofTheSuite = false;  // a DOS program (.COM, .EXE): it runs on the platform
};

// Settles everything that can be refused before a fork or exec, so that the caller gets a message
// and not just an exit status.
bool Prepare(const std::string& line, Prepared& prepared, std::string& error) {
  CommandLine command = SplitCommandLine(line);
  if (command.program.empty()) {
    error = "empty command line";
    return false;
  }
  if (!IsProgramName(command.program)) {
    error = "not a program (only .COM and .EXE files run): " + command.program;
    return false;
  }
  std::string dosPath = FindProgram(command.program);
  if (dosPath.empty()) {
    error = "program not found: " + command.program;
    return false;
  }
  // The found path is tested, not the name typed: a bare name gets its .BAT only in the lookup.
  if (Upper(dosPath).ends_with(".BAT")) {
    error = "batch files are not run: " + dosPath;
    return false;
  }
  if (dos::ToHost(dosPath, prepared.host) != dos::kOk) {
    error = "program not found: " + dosPath;
    return false;
  }
  // Without a dot, npos + 1 wraps to 0 and the whole path is taken; the HasExtension test below
  // keeps that from counting as an extension.
  std::string extension = Upper(dosPath.substr(dosPath.rfind('.') + 1));
  prepared.ofTheSuite = HasExtension(dosPath) && (extension == "COM" || extension == "EXE");
  prepared.argv.clear();
  prepared.argv.push_back(Upper(command.program));
  for (std::string& word : SplitTail(command.tail)) prepared.argv.push_back(std::move(word));
  return true;
}

// The pointers lead into the strings given, which must stay alive and unchanged until exec. The
// null at the end is what exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::string CurrentDosDirectory() {
  return std::string(1, dos::CurrentDrive()) + ":" + dos::CurrentDirectory();
}

// The host directory of the current directory; "" when it is gone.
std::string HostCurrentDirectory() {
  std::string host;
  struct stat st {};
  if (dos::ToHost(CurrentDosDirectory(), host) != dos::kOk || stat(host.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode))
    return {};
  return host;
}

}  // namespace

CommandLine SplitCommandLine(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::size_t start = i;
  while (i < line.size() && !IsNameEnd(line[i]) && line[i] != '\r' && line[i] != '\0') ++i;
  CommandLine command;
  command.program = line.substr(start, i - start);
  // The length 2 is needed because the NUL would otherwise end the literal. Text after a carriage
  // return or NUL is dropped; a separator that ended the name stays in the tail, so "EDIT=A" gives
  // the tail "=A".
  std::size_t end = line.find_first_of(std::string("\r\0", 2), i);
  std::string tail = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
  std::size_t first = tail.find_first_not_of(" \t");
  command.tail = first == std::string::npos ? std::string() : tail.substr(first);
  while (!command.tail.empty() && (command.tail.back() == ' ' || command.tail.back() == '\t'))
    command.tail.pop_back();
  return command;
}

std::string FindProgram(const std::string& program) {
  static const char* const kExtensions[] = {".COM", ".EXE", ".BAT"};
  // An empty directory means the name as given. A name with an extension is tried only as it
  // stands.
  auto tryIn = [&](const std::string& directory) -> std::string {
    std::string base = directory.empty() ? program : directory + "\\" + program;
    if (HasExtension(program))
      return IsProgramName(program) && dos::Exists(base) ? dos::FullPath(base) : std::string();
    for (const char* extension : kExtensions)
      if (dos::Exists(base + extension)) return dos::FullPath(base + extension);
    return {};
  };
  // A name with a drive or a directory is not looked for along the PATH.
  if (program.find_first_of("\\:") != std::string::npos) return tryIn("");
  if (std::string found = tryIn(""); !found.empty()) return found;
  std::string path = MasterValue("PATH");
  std::size_t start = 0;
  // Empty entries are skipped. Trailing backslashes are removed before the join adds one, so both
  // "C:\BIN" and "C:\BIN\" lead to C:\BIN\EDIT, and "C:\" leads to C:\EDIT.
  while (start <= path.size()) {
    std::size_t end = path.find(';', start);
    std::string directory =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!directory.empty() && directory.back() == '\\') directory.pop_back();
    if (!directory.empty())
      if (std::string found = tryIn(directory); !found.empty()) return found;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Arguments are joined by one blank each, so a run of blanks in the line that Prepare split comes
// back as a single one.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::vector<std::string> MasterEnvironment() {
  std::vector<std::string> variables;
  std::string bytes = MasterEnvironmentBytes();
  std::size_t i = 0;
  // An empty string ends the list: "A=1", NUL, "B=2", NUL, NUL gives two variables, and whatever
  // follows in the block is ignored.
  while (i < bytes.size() && bytes[i] != '\0') {
    std::size_t end = bytes.find('\0', i);
    if (end == std::string::npos) break;  // a damaged block: stop at what is whole
    variables.push_back(bytes.substr(i, end - i));
    i = end + 1;
  }
  return variables;
}

namespace {

// Both may be used inside a signal handler, hence the type. Once set, the stop request stays set
// for the life of the process.
volatile sig_atomic_t runningChild = 0;
volatile sig_atomic_t stopRequested = 0;

// The signals that stop a session. They are held from the last look at a stop
// request until the child's id is known, so none is lost in between: one that
// comes then is taken when they are let through again, and ends the child.
class HoldStopSignals {
 public:
  HoldStopSignals() {
    sigset_t stop;
    sigemptyset(&stop);
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stop, signo);
    sigprocmask(SIG_BLOCK, &stop, &previous_);
  }
  ~HoldStopSignals() { Release(); }
  // May be called more than once: after an early release the destructor does nothing. The saved
  // mask is restored whole, so a signal that was blocked before stays blocked.
  void Release() {
    if (held_) sigprocmask(SIG_SETMASK, &previous_, nullptr);
    held_ = false;
  }

 private:
  sigset_t previous_;
  bool held_ = true;
};

// Returns -1 when no child was started, the exit status of one that ended by itself, or 128 plus
// the signal number, such as 143 for SIGTERM (15). An error text can therefore come with a result
// other than -1.
int Spawn(const std::string& line, bool handOver, std::string& error) {
  Prepared prepared;
  if (!Prepare(line, prepared, error)) return -1;
  std::vector<std::string> env = ChildEnvironment();
  std::string directory = HostCurrentDirectory();
  if (directory.empty()) {
    error = "cannot start " + prepared.argv[0] + ": the current directory " +
            CurrentDosDirectory() + " is gone";
    return -1;
  }
  HoldStopSignals hold;
  if (stopRequested) {
    error = "stopped before " + prepared.argv[0] + " could start";
    return -1;
  }
  // The terminal stays in the suite's modes for a program of the suite; any
  // other gets it as the session found it.
  bool keep = term::KeepsModes();
  // While the terminal keeps its modes, the kind of program decides and handOver has no effect;
  // otherwise only RunCommand gives the terminal back.
  bool giveBack = keep ? !prepared.ofTheSuite : handOver;
  if (giveBack) {
    term::Suspend();
  } else if (keep) {
    kbd::CarryTypedAhead();  // (keys begun here are the child's to finish)
    term::BeforeChild();
  }
  pid_t child = fork();
  if (child == 0) {
    // A blocked signal mask survives exec, so without this the new program would start with the
    // stop signals held.
    hold.Release();
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv = Pointers(prepared.argv);
    std::vector<char*> envp = Pointers(env);
    execve(prepared.host.c_str(), argv.data(), envp.data());
    // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(127);
  }
  int status = 0;
  if (child < 0) {
    error = std::string("cannot start a process: ") + std::strerror(errno);
  } else {
    // The id must be stored before the release, since a held signal is delivered right there and
    // its handler needs the id to reach the child.
    runningChild = child;
    hold.Release();
    // A handled signal can interrupt the wait; it is repeated so that the child is still reaped
    // and status is valid.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    runningChild = 0;
  }
  // This runs after a failed fork too, so each preparation of the terminal is matched.
  if (giveBack)
    term::Resume();
  else if (keep)
    term::AfterChild(child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (child < 0) return -1;
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 127) error = "cannot run " + prepared.host;
    return WEXITSTATUS(status);
  }
  error = "ended by signal " + std::to_string(WTERMSIG(status));
  return 128 + WTERMSIG(status);
}

}  // namespace

int RunCommand(const std::string& line, std::string& error) {
  return Spawn(line, true, error);
}

int RunHostShell(const std::string& shell, const std::vector<std::string>& environment,
                 const std::string& directory) {
  // A copy is made because exec takes pointers to mutable strings.
  std::vector<std::string> env = environment;
  std::vector<char*> envp = Pointers(env);
  // "/bin/sh" gives "sh"; without a slash, npos + 1 is 0 and the whole name is used.
  std::string argv0 = shell.substr(shell.rfind('/') + 1);
  char* argv[] = {argv0.data(), nullptr};
  term::LogEvent("shell " + shell);
  term::Suspend();
  pid_t child = fork();
  if (child == 0) {
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    execve(shell.c_str(), argv, envp.data());
    _exit(127);
  }
  int status = -1;
  if (child > 0)
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  term::Resume();
  // A shell ended by a signal gives -1 as well, unlike a child of Spawn.
  return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int StartProgram(const std::string& line, std::string& error) {
  return Spawn(line, false, error);
}

int RunningChild() {
  return runningChild;
}

void StopChildren() {
  // A child that does not end when asked is killed at the second request.
  int signo = stopRequested ? SIGKILL : SIGTERM;
  stopRequested = 1;
  // The test for 0 matters: kill with process id 0 would signal this whole process group.
  if (pid_t child = runningChild; child > 0) kill(child, signo);
}

// The program is checked before the common variables are saved, so a name that cannot be run
// leaves the saved ones untouched. execv passes on this process's own environment, not the one
// built for children.
int ChainTo(const std::string& program, const std::string& frameCommon, std::string& error) {
  Prepared prepared;
  if (!Prepare(program, prepared, error)) return -1;
  SaveFrameCommon(frameCommon);
  std::vector<char*> argv = Pointers(prepared.argv);
  kbd::CarryTypedAhead();
  term::BeforeChain();
  execv(prepared.host.c_str(), argv.data());
  error = "cannot start " + prepared.host + ": " + std::strerror(errno);
  return -1;
}

void SaveFrameCommon(const std::string& bytes) {
  PlatformArea& area = Area();
  // Bytes beyond the capacity are cut off without an error; FrameCommonCapacity tells a caller the
  // limit beforehand.
  std::size_t n = std::min(bytes.size(), sizeof(area.frameCommon));
  std::memcpy(area.frameCommon, bytes.data(), n);
  area.frameCommonSize = static_cast<uint32_t>(n);
}

std::size_t FrameCommonCapacity() {
  return sizeof(PlatformArea::frameCommon);
}

std::string LoadFrameCommon() {
  PlatformArea& area = Area();
  // The stored size is limited again here, so that a value larger than the array cannot make the
  // copy read past its end.
  std::size_t n = std::min<std::size_t>(area.frameCommonSize, sizeof(area.frameCommon));
  return std::string(reinterpret_cast<const char*>(area.frameCommon), n);
}

}  // namespace plat
