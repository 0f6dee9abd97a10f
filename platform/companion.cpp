#include "platform/companion.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

constexpr mode_t kModeBits = 0666;

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The umask, from the process's status: reading it with umask() would change
// it for a moment under other threads. -1 when it cannot be read.
int ReadUmask() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return -1;
  char line[128];
  int mask = -1;
  while (mask < 0 && std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "Umask:", 6) == 0)
      mask = static_cast<int>(std::strtol(line + 6, nullptr, 8));
  std::fclose(status);
  return mask;
}

}  // namespace

bool PlainMakeFallsShort(const struct stat& data) {
  static std::atomic<pid_t> readBy = 0;
  static std::atomic<int> known = -1;
  if (readBy != getpid()) {
    known = ReadUmask();
    readBy = getpid();
  }
  int mask = known;
  if (mask < 0 || (data.st_mode & kModeBits & static_cast<mode_t>(mask)) != 0) return true;
  return geteuid() != 0 && getegid() != data.st_gid;  // root's: the engine gives the group
}

void MatchCompanion(int fd, const struct stat& data) {
  struct stat held {};
  if (fstat(fd, &held) != 0) return;
  bool root = geteuid() == 0;
  if (held.st_gid != data.st_gid || (root && held.st_uid != data.st_uid))
    // A user may give a file of its own any group it belongs to; root gives
    // the data file's owner too.
    (void)fchown(fd, root ? data.st_uid : static_cast<uid_t>(-1), data.st_gid);
  mode_t mode = data.st_mode & kModeBits;
  if ((held.st_mode & 07777) != mode) (void)fchmod(fd, mode);  // fails unless ours: as made
}

bool MakeCompanion(const std::string& path, const struct stat& data) {
  if (access(path.c_str(), F_OK) == 0) return true;
  // Unnamed until its mode and group are right, then linked in whole; a kill
  // before the link leaves nothing.
  int fd = open(DirectoryOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, data.st_mode & 0600);
  if (fd >= 0) {
    MatchCompanion(fd, data);
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    int rc = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    int error = errno;
    close(fd);
    if (rc == 0 || error == EEXIST) return true;
  }
  // A file system without unnamed files: made empty and matched at once.
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, data.st_mode & kModeBits);
  if (fd < 0) return errno == EEXIST;
  MatchCompanion(fd, data);
  close(fd);
  return true;
}

int OpenCompanion(const std::string& path, const struct stat& data, int flags) {
  if ((flags & O_CREAT) && !MakeCompanion(path, data)) return -1;
  int fd = open(path.c_str(), (flags & ~O_CREAT) | O_CLOEXEC);
  if (fd < 0 && (flags & O_CREAT) && errno == ENOENT) {
    // Removed by its last holder meanwhile: made anew.
    if (!MakeCompanion(path, data)) return -1;
    fd = open(path.c_str(), (flags & ~O_CREAT) | O_CLOEXEC);
  }
  if (fd >= 0) MatchCompanion(fd, data);
  return fd;
}

}  // namespace plat
