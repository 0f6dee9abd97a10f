#include "platform/recman/locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat::recman {
namespace {

bool Range(int fd, int command, short type, uint32_t position, struct flock* out = nullptr) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(position);
  lock.l_len = 1;
  lock.l_pid = 0;
  int rc;
  do rc = fcntl(fd, command, &lock);
  while (rc < 0 && errno == EINTR);
  if (out) *out = lock;
  return rc == 0;
}

}  // namespace

RecordLock::~RecordLock() {
  if (fd_ >= 0) close(fd_);
}

std::string RecordLock::CompanionPath(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string dir = slash == std::string::npos ? "" : hostPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  return dir + "." + name + ".lck";
}

bool RecordLock::Attach(const std::string& hostPath) {
  if (fd_ >= 0) return true;
  fd_ = open(CompanionPath(hostPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool RecordLock::Lock(const std::string& hostPath, uint32_t position) {
  if (held_ && position_ == position) return true;
  if (!Attach(hostPath)) return false;
  if (!Range(fd_, F_OFD_SETLK, F_WRLCK, position)) return false;
  if (held_) Range(fd_, F_OFD_SETLK, F_UNLCK, position_);
  held_ = true;
  position_ = position;
  return true;
}

void RecordLock::Unlock() {
  if (held_) Range(fd_, F_OFD_SETLK, F_UNLCK, position_);
  held_ = false;
}

bool RecordLock::LockedByOther(const std::string& hostPath, uint32_t position) {
  if (!Attach(hostPath)) return false;
  struct flock probe {};
  if (!Range(fd_, F_OFD_GETLK, F_WRLCK, position, &probe)) return false;
  return probe.l_type != F_UNLCK;
}

}  // namespace plat::recman
