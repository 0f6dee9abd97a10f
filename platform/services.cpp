#include "platform/services.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/block.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/killpoint.h"
#include "platform/process.h"
#include "platform/recman/recman.h"
#include "platform/session.h"
#include "platform/video.h"

namespace plat::services {
namespace {

// The services' state in the session, so that every program sees the help
// context set by the one before and the copy count runs across the session.
struct ServiceState {
  int32_t helpContext;
  uint32_t copies;
};
static_assert(sizeof(ServiceState) <= sizeof(PlatformArea::services));

ServiceState& State() {
  return *reinterpret_cast<ServiceState*>(Area().services);
}

using dos::Upper;

bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}

// Whether copy number `call` to `destination` is one that the test asked to fail.
bool FailOnDemand(uint32_t call, const std::string& destination) {
  const char* setting = std::getenv(kCopyFailVariable);
  if (!setting || !*setting) return false;
  std::string name = Upper(destination.substr(destination.find_last_of("\\:") + 1));
  std::string items = setting;
  std::size_t start = 0;
  while (start <= items.size()) {
    std::size_t end = items.find(',', start);
    std::string item =
        items.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!item.empty()) {
      if (item.find_first_not_of("0123456789") == std::string::npos) {
        if (std::strtoul(item.c_str(), nullptr, 10) == call) return true;
      } else if (Matches(Upper(item).c_str(), name.c_str())) {
        return true;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

constexpr char kCopyPrefix[] = ".kstcopy-";

// Whether the process of pid still runs: a killed one not yet reaped by its
// parent (a zombie) runs no more.
bool Runs(long pid) {
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t end = line.rfind(')');
  return end == std::string::npos || end + 2 >= line.size() ||
         (line[end + 2] != 'Z' && line[end + 2] != 'X');
}

// Whether the process that made a copy's temporary can still be at work on
// it: its maker's pid (in the name) still runs, or a lock on it is held. A
// pid reused by another process or one of another pid namespace only keeps
// a leftover a while longer; the lock, taken right after the file is made,
// covers the moment before it.
bool CopyInProgress(const std::string& path, const std::string& name) {
  const std::size_t from = sizeof kCopyPrefix - 1;
  const std::string digits = name.substr(from, name.find('-', from) - from);
  char* end = nullptr;
  const long pid = std::strtol(digits.c_str(), &end, 10);
  if (!digits.empty() && *end == '\0' && pid > 0 && Runs(pid)) return true;
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Get() < 0) return errno != ENOENT;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd.Get(), F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

// The temporaries of copies into directory whose makers no longer run.
void ClearDeadCopies(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, sizeof kCopyPrefix - 1, kCopyPrefix) != 0) continue;
    const std::string path = directory + "/" + name;
    if (!CopyInProgress(path, name)) unlink(path.c_str());
  }
  closedir(dir);
}

// A temporary file beside the destination, named with the pid of its maker
// and locked while it is written; removed unless it became the destination.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& destination) {
    std::size_t slash = destination.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string(".") : destination.substr(0, slash);
    ClearDeadCopies(directory);
    path_ = directory + "/" + kCopyPrefix + std::to_string(getpid()) + "-XXXXXX";
    fd_ = mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      path_.clear();
      return;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    fcntl(fd_, F_OFD_SETLK, &lock);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  int Fd() const { return fd_; }
  bool Commit(const std::string& destination) {
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(path_.c_str(), destination.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int16_t CopyHostFile(const std::string& from, const std::string& to) {
  KillPoint();
  Descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (source.Get() < 0 || fstat(source.Get(), &info) != 0) return dos::kFileNotFound;
  if (!S_ISREG(info.st_mode)) return dos::kAccessDenied;
  struct stat target {};
  if (stat(to.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) return dos::kAccessDenied;
  if (dos::IsOpenAnywhere(to)) return dos::kAccessDenied;
  TemporaryFile temporary(to);
  if (temporary.Fd() < 0) return dos::kAccessDenied;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(source.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos::kAccessDenied;
    if (n == 0) break;
    if (!WriteAll(temporary.Fd(), buffer, static_cast<std::size_t>(n))) return dos::kAccessDenied;
    KillPoint();
  }
  // DOS copies keep the file's date and time.
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  futimens(temporary.Fd(), times);
  // A copy is always writable: data files are made from read-only templates.
  fchmod(temporary.Fd(), (info.st_mode & 0666) | 0600);
  if (!temporary.Commit(to)) return dos::kAccessDenied;
  unlink(dos::JournalOf(to).c_str());  // a crashed writer's journal belongs to the replaced file
  return 0;
}

}  // namespace

void WriteServiceTable() {
  const struct {
    uint16_t slot, routine;
  } kTable[] = {
      {slot::kGetHelpContext, routine::kGetHelpContext},
      {slot::kCopyFile, routine::kCopyFile},
      {slot::kInvokeRecordManager, routine::kInvokeRecordManager},
      {slot::kService218, routine::kService218},
      {slot::kService21A, routine::kService21A},
      {slot::kSetHelpContext, routine::kSetHelpContext},
      {slot::kRunLauncherCommand, routine::kRunLauncherCommand},
      {slot::kHookPointer, layout::kHookPointerOffset},
      {slot::kNotifyLauncher, routine::kNotifyLauncher},
  };
  for (const auto& entry : kTable) PokeWord(block::Address(entry.slot), entry.routine);
  uint32_t hook = block::InSegment(layout::kHookPointerOffset);
  PokeWord(hook, routine::kRunPostCommandHook);
  PokeWord(hook + 2, block::Find().segment);
  State() = ServiceState{};
}

bool InvokeRecordManager(uint16_t offset, int16_t& operation, int16_t& status, std::string& key,
                         int16_t& keyNumber, std::string& data, int16_t& fileNumber,
                         int16_t& fileState) {
  if (offset != routine::kInvokeRecordManager) return false;
  term::RefreshIfDue();
  recman::Invoke(operation, status, key, keyNumber, data, fileNumber, fileState);
  return true;
}

bool CopyFile(uint16_t offset, const std::string& source, const std::string& destination,
              int16_t& status) {
  if (offset != routine::kCopyFile) return false;
  term::RefreshIfDue();
  uint32_t call = ++State().copies;
  std::string from, to;
  if (int error = dos::ToHost(source, from); error != dos::kOk) {
    status = static_cast<int16_t>(error);
  } else if (int error = dos::ToHost(destination, to); error != dos::kOk) {
    status = static_cast<int16_t>(error);
  } else if (FailOnDemand(call, destination)) {
    status = kCopyRefused;
  } else {
    status = CopyHostFile(from, to);
  }
  return true;
}

bool SetHelpContext(uint16_t offset, int16_t context) {
  if (offset != routine::kSetHelpContext) return false;
  State().helpContext = context;
  term::LogEvent("help " + std::to_string(context));
  return true;
}

bool GetHelpContext(uint16_t offset, int16_t& context) {
  if (offset != routine::kGetHelpContext) return false;
  context = static_cast<int16_t>(State().helpContext);
  return true;
}

bool RunLauncherCommand(uint16_t offset, const std::string& commandLine) {
  if (offset != routine::kRunLauncherCommand) return false;
  std::string line = commandLine.substr(0, commandLine.find('\0'));
  if (line.find_first_not_of(' ') == std::string::npos) return true;
  term::LogEvent("command " + line);
  // The command pops up over its caller, which goes on reading keys: the
  // caller's screen and cursor come back when it ends.
  const uint8_t mode = Byte(bios::kVideoMode);
  const uint8_t* page = Memory() + term::VideoAddress();
  const std::string screen(reinterpret_cast<const char*>(page), kScreenBytes);
  int row = 0, column = 0;
  term::GetCursorPosition(row, column);
  const uint8_t start = Byte(bios::kCursorStartLine), end = Byte(bios::kCursorEndLine);
  std::string error;
  if (RunCommand(line, error) < 0 || !error.empty()) term::LogEvent("command failed: " + error);
  Byte(bios::kVideoMode) = mode;
  std::memcpy(Memory() + term::VideoAddress(), screen.data(), kScreenBytes);
  term::SetCursorPosition(row, column);
  term::SetCursorShape(start, end);
  return true;
}

bool RunPostCommandHook(uint16_t segment, uint16_t offset) {
  if (segment != block::Find().segment || offset != routine::kRunPostCommandHook) return false;
  // The suite leaves the hook's meaning to the launcher; this one only reports it.
  term::LogEvent("hook");
  return true;
}

bool NotifyLauncher(uint16_t offset, int16_t code) {
  if (offset != routine::kNotifyLauncher) return false;
  term::LogEvent("notify " + std::to_string(code));
  return true;
}

bool Service218(uint16_t offset) {
  return offset == routine::kService218;
}

bool Service21A(uint16_t offset) {
  return offset == routine::kService21A;
}

}  // namespace plat::services
