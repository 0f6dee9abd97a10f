#include "platform/recman/locks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "platform/companion.h"
#include "platform/recman/status.h"

namespace plat::recman {
namespace {

constexpr int kAttempts = 100;

// A lock request on one byte, or on the whole file for length 0.
bool Request(int fd, int command, struct flock& lock) {
  int rc;
  do rc = fcntl(fd, command, &lock);
  while (rc < 0 && errno == EINTR);
  return rc == 0;
}

struct flock Range(short type, uint32_t position, off_t length = 1) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = length ? static_cast<off_t>(position) : 0;
  lock.l_len = length;
  return lock;
}

// Whether the descriptor still holds the file that the path names: a holder
// that lost the race with a removal makes the companion anew.
bool SameFile(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

std::string RecordLock::CompanionPath(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string dir = slash == std::string::npos ? "" : hostPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  return dir + "." + name + ".lck";
}

void RecordLock::DropStale(const std::string& hostPath) {
  std::string companion = CompanionPath(hostPath);
  int fd = open(companion.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  struct flock all = Range(F_WRLCK, 0, 0);
  if (Request(fd, F_OFD_SETLK, all) && SameFile(fd, companion)) unlink(companion.c_str());
  close(fd);
}

int16_t RecordLock::Lock(const std::string& hostPath, uint32_t position) {
  if (held_ && position_ == position) return status::kOk;
  Unlock();
  companion_ = CompanionPath(hostPath);
  struct stat data {};
  if (stat(hostPath.c_str(), &data) != 0) return status::kFileLocked;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd = OpenCompanion(companion_, data, O_RDWR | O_CREAT);
    if (fd < 0) return status::kFileLocked;
    struct flock lock = Range(F_WRLCK, position);
    if (!Request(fd, F_OFD_SETLK, lock)) {
      // Refused by a removal under way (a whole-file lock): try again.
      struct flock probe = Range(F_WRLCK, position);
      bool removal = Request(fd, F_OFD_GETLK, probe) && probe.l_type != F_UNLCK && probe.l_len == 0;
      close(fd);
      if (removal) continue;
      return status::kRecordLocked;
    }
    if (SameFile(fd, companion_)) {
      fd_ = fd;
      held_ = true;
      position_ = position;
      return status::kOk;
    }
    close(fd);
  }
  return status::kRecordLocked;
}

void RecordLock::Unlock() {
  if (!held_) return;
  struct flock lock = Range(F_UNLCK, position_);
  Request(fd_, F_OFD_SETLK, lock);
  // The last holder takes the companion with it.
  struct flock all = Range(F_WRLCK, 0, 0);
  if (Request(fd_, F_OFD_SETLK, all) && SameFile(fd_, companion_)) unlink(companion_.c_str());
  close(fd_);
  fd_ = -1;
  held_ = false;
}

bool RecordLock::LockedByOther(const std::string& hostPath, uint32_t position) const {
  if (held_ && position_ == position) return false;
  std::string companion = CompanionPath(hostPath);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd = open(companion.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT;  // no companion: nobody holds a lock
    struct flock probe = Range(F_RDLCK, position);
    bool asked = Request(fd, F_OFD_GETLK, probe);
    bool same = SameFile(fd, companion);
    close(fd);
    if (!asked) return false;
    if (probe.l_type == F_UNLCK) return false;
    // A whole-file lock is a removal under way: no record is locked then.
    if (probe.l_len == 0) return false;
    if (same) return true;
  }
  return false;
}

// --- the writers' turn ------------------------------------------------------

// Past the engine's lock bytes (its pending byte, reserved byte and shared
// range, from 1 GiB on), in the page the engine never uses.
constexpr off_t kTurnByte = 0x40000000 + 512;
// The kernel does not queue in order, and a newcomer may take a turn that
// has just been given up before the stations woken for it run. A station that
// has waited this long marks itself on the next byte (a shared lock), and
// newcomers wait while one is marked, so every wait ends soon.
constexpr off_t kLateByte = kTurnByte + 1;
constexpr auto kLateAfter = std::chrono::milliseconds(20);
// Interrupts a wait for the turn at the station's time limit.
const int kWakeSignal = SIGRTMIN + 6;

// One descriptor of each data file for the turns of this process's opens. It
// stays while any of them has the file open: closing a descriptor of a file
// drops every lock the process's engine holds in it.
struct TurnFile {
  int fd = -1;
  int users = 0;
  bool held = false;  // by one of the opens of this process
};

namespace {

struct Registry {
  std::mutex guard;
  pid_t pid = 0;  // a forked process makes descriptors of its own
  std::map<std::pair<dev_t, ino_t>, TurnFile> files;
};

// Never destroyed: files still open at the process's exit are closed after
// every static object has gone.
Registry& Files() {
  alignas(Registry) static unsigned char place[sizeof(Registry)];
  static Registry* registry = ::new (place) Registry();
  return *registry;
}

void Woken(int) {}

// A one-shot timer that interrupts this thread's wait in the kernel.
class WakeTimer {
 public:
  ~WakeTimer() {
    if (pid_ == getpid()) timer_delete(timer_);
  }
  bool Arm(std::chrono::nanoseconds after) {
    if (pid_ != getpid() && !Make()) return false;
    struct itimerspec when {};
    after = std::max(after, std::chrono::nanoseconds(1));
    when.it_value.tv_sec = static_cast<time_t>(after.count() / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(after.count() % 1000000000);
    return timer_settime(timer_, 0, &when, nullptr) == 0;
  }
  void Disarm() {
    struct itimerspec never {};
    timer_settime(timer_, 0, &never, nullptr);
  }

 private:
  bool Make() {
    static const bool installed = [] {
      struct sigaction action {};
      action.sa_handler = Woken;  // without restart: the wait ends with EINTR
      sigemptyset(&action.sa_mask);
      return sigaction(kWakeSignal, &action, nullptr) == 0;
    }();
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = kWakeSignal;
    event._sigev_un._tid = gettid();
    if (!installed || timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return false;
    pid_ = getpid();
    return true;
  }
  timer_t timer_{};
  pid_t pid_ = 0;  // timers are not inherited by a fork
};

bool SetByte(int fd, off_t byte, short type, bool wait) {
  struct flock lock = Range(type, static_cast<uint32_t>(0));
  lock.l_start = byte;
  int rc;
  do rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  while (rc != 0 && errno == EINTR && !wait);
  return rc == 0;
}

bool SetTurn(int fd, short type, bool wait) {
  return SetByte(fd, kTurnByte, type, wait);
}

// Whether a station that waited long is marked.
bool LateOnes(int fd) {
  struct flock probe = Range(F_WRLCK, static_cast<uint32_t>(0));
  probe.l_start = kLateByte;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// A wait in the kernel for a byte, ended by the timer at until; errno EINTR
// when it ended so.
bool WaitFor(int fd, off_t byte, short type, std::chrono::steady_clock::time_point until) {
  thread_local WakeTimer timer;
  if (!timer.Arm(until - std::chrono::steady_clock::now())) {
    errno = ENOTSUP;
    return false;
  }
  bool taken = SetByte(fd, byte, type, true);
  int error = errno;
  timer.Disarm();
  errno = error;
  return taken;
}

}  // namespace

void WriterTurn::Attach(const std::string& hostPath) {
  struct stat st {};
  if (shared_ || stat(hostPath.c_str(), &st) != 0) return;
  int fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
  Registry& r = Files();
  std::lock_guard<std::mutex> hold(r.guard);
  if (r.pid != getpid()) {
    r.files.clear();  // the parent's: their locks are the parent's too
    r.pid = getpid();
  }
  TurnFile& shared = r.files[{st.st_dev, st.st_ino}];
  if (shared.users++ == 0)
    shared.fd = fd;
  else if (fd >= 0)
    close(fd);  // no lock of this process's engine is dropped: it holds one open already
  shared_ = &shared;
  pid_ = getpid();
}

WriterTurn::~WriterTurn() {
  if (!shared_ || pid_ != getpid()) return;  // a fork's copy: the parent's to give
  Give();
  Registry& r = Files();
  std::lock_guard<std::mutex> hold(r.guard);
  if (--shared_->users == 0) {
    if (shared_->fd >= 0) close(shared_->fd);
    for (auto it = r.files.begin(); it != r.files.end(); ++it)
      if (&it->second == shared_) {
        r.files.erase(it);
        break;
      }
  }
}

WriterTurn::Result WriterTurn::Take(std::chrono::nanoseconds limit) {
  using Clock = std::chrono::steady_clock;
  if (held_) return Result::kTaken;
  if (!shared_ || pid_ != getpid() || shared_->fd < 0 || shared_->held) return Result::kWithout;
  int fd = shared_->fd;
  auto end = Clock::now() + limit;
  // A newcomer lets the stations that waited long go first.
  if (LateOnes(fd)) {
    if (!WaitFor(fd, kLateByte, F_WRLCK, end))
      return errno == EINTR ? Result::kTimedOut : Result::kWithout;
    SetByte(fd, kLateByte, F_UNLCK, false);
  }
  bool late = false;
  bool taken = SetTurn(fd, F_WRLCK, false);
  while (!taken) {
    auto until = late ? end : std::min(end, Clock::now() + kLateAfter);
    taken = WaitFor(fd, kTurnByte, F_WRLCK, until);
    if (taken || errno != EINTR || Clock::now() >= end) break;
    late = WaitFor(fd, kLateByte, F_RDLCK, end);
  }
  int error = errno;
  if (late) SetByte(fd, kLateByte, F_UNLCK, false);
  if (!taken) return error == EINTR ? Result::kTimedOut : Result::kWithout;
  held_ = shared_->held = true;
  return Result::kTaken;
}

void WriterTurn::Give() {
  if (!held_ || pid_ != getpid()) return;
  SetTurn(shared_->fd, F_UNLCK, false);
  held_ = shared_->held = false;
}

}  // namespace plat::recman
