#include "platform/launcher/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/launcher/terminfo.h"
#include "platform/process.h"
#include "platform/services.h"
#include "platform/session.h"
#include "platform/termcaps.h"
#include "platform/terminal.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using plat::Byte;
using plat::Linear;
using plat::PokeWord;

namespace block = plat::block;
constexpr uint16_t kLaunchCode = block::kLaunchCode.offset;
constexpr uint16_t kReturnProgram = block::kReturnProgram.offset;
constexpr uint16_t kCommandLine = block::kCommandLine.offset;
constexpr uint8_t kNoRequest = 0xFF;  // no program writes it: "nothing requested"

volatile sig_atomic_t stopSignal = 0;

// Messages carry settings and the programs' command texts: their control bytes
// are shown escaped (Visible), never sent to the terminal.
void Say(const std::string& message) {
  std::fprintf(stderr, "KST: %s\n", Visible(message).c_str());
}

uint32_t Block(uint16_t offset) {
  return Linear(plat::layout::kBlockSegment, plat::layout::kBlockOffset) + offset;
}

void PokeText(uint32_t linear, std::size_t width, const std::string& text) {
  for (std::size_t i = 0; i < width; ++i)
    Byte(linear + i) = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

// A request text ends at its carriage return (or NUL, or the field's end).
std::string RequestText(uint16_t offset) {
  std::string text;
  for (uint16_t i = 0; i < block::kCommandLine.width; ++i) {
    uint8_t c = Byte(Block(offset + i));
    if (c == 13 || c == 0) break;
    text += static_cast<char>(c);
  }
  return text;
}

void OnSignal(int signo) {
  stopSignal = signo;
  plat::StopChildren();
}

// The session's private directory and memory file, removed however the
// launcher ends (but for SIGKILL): also when a fatal exit skips the stack.
//
// A launcher holds a lock on the directory's lock file for its life (flock:
// it goes with the process, whatever ends it). A launcher that starts removes
// the directories of its own naming, of its own Unix user, whose lock it can
// take: their launchers no longer run. A directory without a lock file is
// left alone while its launcher may be making it still; one that has had none
// for an hour was left by a launcher killed while it made it.
constexpr const char* kSessionPrefix = "kst-";
constexpr std::time_t kLocklessAge = 3600;
constexpr const char* kLockName = "/lock";
std::string sessionDirectory;
int sessionLock = -1;

void RemoveSessionDirectory() {
  if (sessionDirectory.empty()) return;
  std::error_code ec;
  fs::remove_all(sessionDirectory, ec);  // the mapping stays: exit handlers may still read it
  sessionDirectory.clear();
  if (sessionLock >= 0) close(sessionLock);
  sessionLock = -1;
}

bool SameInode(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// mkdtemp's names: the prefix and six letters or digits.
bool IsSessionName(const std::string& name) {
  const std::size_t prefix = std::strlen(kSessionPrefix);
  if (name.size() != prefix + 6 || name.compare(0, prefix, kSessionPrefix) != 0) return false;
  for (std::size_t i = prefix; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void RemoveDeadSessions(const std::string& base) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
    const std::string path = entry.path().string();
    struct stat st {};
    if (!IsSessionName(entry.path().filename().string()) || lstat(path.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
      continue;
    const std::string lock = path + kLockName;
    int fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      if (errno == ENOENT && st.st_mtime < std::time(nullptr) - kLocklessAge)
        fs::remove_all(path, ec);
      continue;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && SameInode(fd, lock)) fs::remove_all(path, ec);
    close(fd);
  }
}

class SessionFiles {
 public:
  bool Create(std::string& error) {
    std::error_code ec;
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    const std::string directory = base && *base && fs::is_directory(base, ec) ? base : "/tmp";
    RemoveDeadSessions(directory);
    // A directory whose lock another start took first (and removed) is given up.
    for (int tries = 0; tries < 10 && sessionLock < 0; ++tries) {
      std::string pattern = directory + "/" + kSessionPrefix + "XXXXXX";
      if (!mkdtemp(pattern.data())) {
        error = "cannot create the session directory: " + std::string(std::strerror(errno));
        return false;
      }
      const std::string lock = pattern + kLockName;
      int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && SameInode(fd, lock)) {
        sessionLock = fd;
        sessionDirectory = pattern;  // mkdtemp makes it mode 0700
      } else if (fd >= 0) {
        close(fd);
      } else {
        fs::remove_all(pattern, ec);  // no lock file: nobody could ever tell it is ours
      }
    }
    if (sessionLock < 0) {
      error = "cannot lock the session directory";
      return false;
    }
    std::atexit(RemoveSessionDirectory);
    memory_ = sessionDirectory + "/memory";
    return true;
  }
  const std::string& Memory() const { return memory_; }
  std::string Directory() const { return sessionDirectory; }
  ~SessionFiles() { RemoveSessionDirectory(); }

 private:
  std::string memory_;
};

class Session {
 public:
  explicit Session(const Settings& settings) : settings_(settings) {}
  int Run(const std::string& first);
  const std::vector<std::string>& Reports() const { return reports_; }

 private:
  int RunProgram(const std::string& command, bool inRoot);
  int ActOnRequest(std::string& program);
  // Reports are printed when the terminal is the shell's again.
  void Report(const std::string& line) { reports_.push_back(line); }
  std::string ContinueFile() const;
  void ClearRequest() { Byte(Block(kLaunchCode)) = kNoRequest; }

  const Settings& settings_;
  int lastExit_ = 0;
  std::vector<std::string> reports_;
};

std::string Session::ContinueFile() const {
  std::string host;
  if (plat::dos::ToHost(settings_.root + "\\KST.NXT", host) != plat::dos::kOk) return {};
  return host;
}

// Runs one program; false-y statuses are reported here. Returns the launcher
// exit status when the session must end, -1 to go on with the request.
int Session::RunProgram(const std::string& command, bool inRoot) {
  if (stopSignal) return kExitSignal;
  if (inRoot) {
    plat::dos::SetCurrentDrive(settings_.root[0]);
    plat::dos::ChangeDirectory(settings_.root);
  }
  ClearRequest();
  Byte(Block(block::kStartedByLauncher.offset)) = block::kStartedByLauncherValue;
  plat::Area().frameCommonSize = 0;  // common variables pass only along a chain
  std::string error;
  int status = plat::StartProgram(command, error);
  lastExit_ = status;
  if (stopSignal) return kExitSignal;
  if (status < 0) {
    Report(error);
    return kExitAbnormal;
  }
  if (!settings_.keys.empty() && status == 3) {
    Report("the key script has ended while " + plat::SplitCommandLine(command).program + " ran");
    return kExitKeysEnded;
  }
  if (!error.empty()) {
    Report(plat::SplitCommandLine(command).program + " ended abnormally: " + error);
    return kExitAbnormal;
  }
  return -1;
}

// Acts on the request that program left. Returns the launcher's exit status
// when the session ends, or -1 when another program ran: its request comes
// next, and program then names it.
int Session::ActOnRequest(std::string& program) {
  uint8_t code = Byte(Block(kLaunchCode));
  ClearRequest();  // each request is acted on once
  switch (code) {
    case '2':
      return kExitDone;
    case '1': {
      std::string next = RequestText(kCommandLine);
      std::string file = ContinueFile();
      std::ofstream out;
      if (!file.empty()) out.open(file);
      if (!(out << next << "\n").flush()) {
        Report("cannot keep the program to continue with (" + next + ") in " + settings_.root +
               "\\KST.NXT");
        return kExitAbnormal;
      }
      Report("Type KST to continue with " + next + ".");
      return kExitDone;
    }
    case 0: {
      std::string command = RequestText(kCommandLine);
      std::string returnProgram = RequestText(kReturnProgram);
      if (!command.empty()) {
        // The command runs where the ending program left the current directory.
        // One that cannot start or ends badly is reported, and the return
        // program still follows, as it did after a bad command at the prompt.
        int end = RunProgram(command, false);
        if (end == kExitSignal || end == kExitKeysEnded || (end >= 0 && returnProgram.empty()))
          return end;
        if (end < 0 && Byte(Block(kLaunchCode)) != kNoRequest) {
          program = plat::SplitCommandLine(command).program;
          return -1;
        }
      }
      if (returnProgram.empty()) {
        Report("no program to continue with after " + (command.empty() ? program : command));
        return kExitAbnormal;
      }
      if (int end = RunProgram(returnProgram, true); end >= 0) return end;
      program = plat::SplitCommandLine(returnProgram).program;
      return -1;
    }
    case kNoRequest:
      Report(program + " ended without a launch request (exit status " + std::to_string(lastExit_) +
             ")");
      return kExitAbnormal;
    default:
      Report(program + " left an unknown launch request code " + std::to_string(code));
      return kExitAbnormal;
  }
}

int Session::Run(const std::string& first) {
  std::string command = first;
  if (command.empty()) {
    command = settings_.start;
    std::error_code ec;
    if (std::string file = ContinueFile(); !file.empty() && fs::is_regular_file(file, ec)) {
      std::ifstream in(file);
      std::string next;
      std::getline(in, next);
      in.close();
      fs::remove(file, ec);
      if (!next.empty()) command = next;
    }
  }
  if (int end = RunProgram(command, true); end >= 0) return end;
  std::string program = plat::SplitCommandLine(command).program;
  int end;
  while ((end = ActOnRequest(program)) < 0) {
  }
  return end;
}

bool WriteMasterEnvironment(const Settings& settings, std::string& error) {
  std::string bytes = "PATH=" + settings.path + '\0';
  for (const std::string& variable : settings.environment) bytes += variable + '\0';
  bytes += '\0';
  std::size_t size = static_cast<std::size_t>(settings.masterEnvironmentParagraphs) * 16;
  if (bytes.size() > size) {
    error = "setting master_environment_size: the variables need " + std::to_string(bytes.size()) +
            " bytes, more than " + std::to_string(size);
    return false;
  }
  PokeText(Linear(plat::layout::kMasterEnvSegment, 0), size, bytes);
  PokeWord(Block(block::kMasterEnvSegment.offset), plat::layout::kMasterEnvSegment);
  PokeWord(Block(block::kMasterEnvParagraphs.offset),
           static_cast<uint16_t>(settings.masterEnvironmentParagraphs));
  return true;
}

}  // namespace

bool InitialiseMemory(const Settings& settings, std::string& error) {
  namespace bios = plat::bios;
  namespace layout = plat::layout;
  Byte(bios::kVideoMode) = settings.monochrome ? 7 : 3;
  PokeWord(bios::kScreenColumns, 80);
  Byte(bios::kCursorEndLine) = 7;
  Byte(bios::kCursorStartLine) = 6;
  PokeWord(bios::kKeyboardHead, bios::kKeyboardBuffer - bios::kDataSegmentBase);
  PokeWord(bios::kKeyboardTail, bios::kKeyboardBuffer - bios::kDataSegmentBase);
  PokeWord(bios::kKeyboardBufferStart, bios::kKeyboardBuffer - bios::kDataSegmentBase);
  PokeWord(bios::kKeyboardBufferLimit, bios::kKeyboardBufferEnd - bios::kDataSegmentBase);

  for (uint32_t i = 0; i < layout::kMacroAreaOffset + plat::macro_area::kSize; ++i)
    Byte(Block(i)) = 0;
  PokeText(Block(block::kUserName.offset), block::kUserName.width, settings.user);
  PokeText(Block(block::kSystemDirectory.offset), block::kSystemDirectory.width,
           settings.systemDirectory);
  Byte(Block(block::kRetrace.offset)) = static_cast<uint8_t>(settings.retrace);
  PokeWord(Block(block::kWarningFrequency.offset),
           static_cast<uint16_t>(settings.warningFrequency));
  PokeWord(Block(block::kWarningDuration.offset), static_cast<uint16_t>(settings.warningDuration));
  PokeWord(Block(block::kErrorDuration.offset), static_cast<uint16_t>(settings.errorDuration));
  PokeWord(Block(block::kErrorFirst.offset), static_cast<uint16_t>(settings.errorFirst));
  PokeWord(Block(block::kErrorSecond.offset), static_cast<uint16_t>(settings.errorSecond));
  Byte(Block(block::kShadowAttribute.offset)) = static_cast<uint8_t>(settings.shadowAttribute);
  PokeWord(Block(block::kMacroAreaOffset.offset), layout::kMacroAreaOffset);
  PokeWord(Block(layout::kMacroAreaOffset + plat::macro_area::kCapacity.offset),
           static_cast<uint16_t>(settings.macroCapacity));
  if (!WriteMasterEnvironment(settings, error)) return false;

  Byte(bios::kHookFlag) = settings.hook ? bios::kHookFlagValue : 0;
  PokeWord(bios::kBlockOffset, layout::kBlockOffset);
  PokeWord(bios::kBlockSegment, layout::kBlockSegment);
  plat::services::WriteServiceTable();
  Byte(bios::kSignature) = bios::kSignatureValue;
  plat::PlatformArea& area = plat::Area();
  area.launcherPid = static_cast<uint32_t>(getpid());
  std::snprintf(area.rootDirectory, sizeof(area.rootDirectory), "%s", settings.root.c_str());
  return true;
}

int RunSession(const Settings& settings, const std::string& first) {
  SessionFiles files;
  std::string error;
  if (!files.Create(error)) {
    Say(error);
    return kExitAbnormal;
  }
  setenv(plat::kMemoryVariable, files.Memory().c_str(), 1);
  auto exportPath = [](const char* variable, const std::string& value) {
    if (value.empty()) return;
    std::error_code ec;
    setenv(variable, fs::absolute(value, ec).c_str(), 1);
  };
  exportPath("KST_KEYS", settings.keys);
  exportPath("KST_SCREENS", settings.screens);
  exportPath("KST_EVENTS", settings.events);
  if (!settings.screens.empty()) {
    std::error_code ec;
    fs::create_directories(settings.screens, ec);
  }
  if (!plat::CreateSession(files.Memory(), error)) {
    Say(error);
    return kExitAbnormal;
  }
  if (!InitialiseMemory(settings, error)) {
    Say(error);
    return kExitSettings;
  }
  for (std::size_t d = 0; d < settings.drives.size(); ++d) {
    auto letter = static_cast<char>('A' + d);
    if (!settings.drives[d].empty() && !plat::dos::MapDrive(letter, settings.drives[d])) {
      Say("setting drive." + std::string(1, letter) + ": the host directory " + settings.drives[d] +
          " has too long a name to be a drive");
      return kExitSettings;
    }
  }
  // The key script is read once, here: its faults come before any program runs.
  if (!settings.keys.empty() &&
      !plat::kbd::InstallScript(settings.keys, files.Directory(), error)) {
    Say("setting keys: " + error);
    return kExitSettings;
  }
  plat::dos::SetCurrentDrive(settings.root[0]);
  if (plat::dos::ChangeDirectory(settings.root) != plat::dos::kOk) {
    Say("setting root: " + settings.root + " does not exist");
    return kExitSettings;
  }
  if (settings.date) {
    if (settings.fixedClock) {
      plat::clock::Fix(*settings.date);
    } else {
      plat::clock::SetDate(settings.date->year, settings.date->month, settings.date->day);
      plat::clock::SetTime(settings.date->hour, settings.date->minute, settings.date->second, 0);
    }
  } else if (settings.fixedClock) {
    plat::clock::Fix(plat::clock::Now());
  }

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signo, &action, nullptr);

  bool live = settings.keys.empty();
  if (live && plat::term::Live())
    plat::term::UseCapabilities(ReadCapabilities(std::getenv("TERM")));
  if (live) plat::term::BeginSession();
  Session session(settings);
  int result = session.Run(first);
  if (live)
    plat::term::EndSession();
  else
    plat::term::DumpScreen("last");
  for (const std::string& line : session.Reports()) Say(line);
  if (stopSignal) std::fprintf(stderr, "KST: stopped by signal %d\n", static_cast<int>(stopSignal));
  return result;
}

}  // namespace kst
