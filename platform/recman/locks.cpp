#include "platform/recman/locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace plat::recman
