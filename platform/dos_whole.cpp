// Files that appear only whole: written under a work name beside their name
// and renamed into place.
//
// A work file is ".kstwork-PID-N", no DOS name. Its writer holds an exclusive
// lock on it (flock, which goes with the writer's death) from before it writes
// a byte until it is renamed away, so a work file whose lock can be taken is a
// leftover of a process that no longer runs, and may go.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "platform/killpoint.h"

namespace plat::dos {
namespace {

constexpr const char* kWorkPrefix = ".kstwork-";

std::string DirectoryOf(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
}

void ClearHostWorkFiles(const std::string& hostDirectory) {
  DIR* dir = opendir(hostDirectory.c_str());
  if (!dir) return;
  while (dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (!name.starts_with(kWorkPrefix)) continue;
    const std::string path = hostDirectory + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && internal::SameFile(fd, path)) unlink(path.c_str());
    close(fd);
  }
  closedir(dir);
}

// A work file beside a host path, locked, its lock held until it is closed.
class WorkFile {
 public:
  explicit WorkFile(const std::string& beside) {
    static unsigned serial = 0;
    const std::string stem = DirectoryOf(beside) + "/" + kWorkPrefix + std::to_string(getpid());
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
      path_ = stem + "-" + std::to_string(++serial);
      int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) break;
      // A cleaner that took the lock first has removed the name: another one.
      if (flock(fd, LOCK_EX) == 0 && internal::SameFile(fd, path_)) {
        fd_ = fd;
        return;
      }
      close(fd);
    }
    error_ = fd_ < 0 ? errno : 0;
    path_.clear();
  }
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  ~WorkFile() {
    if (!path_.empty()) unlink(path_.c_str());
    if (fd_ >= 0) close(fd_);
  }
  int Fd() const { return fd_; }
  int Error() const { return error_; }
  // Takes the file's mode and group from the one it replaces.
  void Match(const std::string& replaced) {
    struct stat old {};
    if (stat(replaced.c_str(), &old) != 0) return;
    (void)fchmod(fd_, old.st_mode & 07777);
    (void)fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  }
  bool Write(const std::string& content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
      ssize_t n = write(fd_, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // Renamed over target; the lock goes with the descriptor afterwards.
  int Commit(const std::string& target) {
    KillPoint();
    if (std::rename(path_.c_str(), target.c_str()) != 0) return FromErrno(errno);
    path_.clear();
    return kOk;
  }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// The host path of a plain file that may be written, whether or not it exists.
int WritableTarget(const std::string& dosPath, std::string& host, bool& exists) {
  internal::DosPath path = internal::Parse(dosPath);
  if (path.parts.empty() || internal::HasWildcard(path.parts.back())) return kFileNotFound;
  if (int rc = internal::Resolve(path, host, exists); rc != kOk) return rc;
  if (!exists && !IsValidFileName(internal::Upper(path.parts.back()))) return kInvalidName;
  if (internal::LinkLeavesDrive(host, path.drive)) return kAccessDenied;
  struct stat st {};
  if (exists && (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)))
    return kAccessDenied;
  // The rename needs only the directory's write access: a file that this Unix
  // user may not write (another user's, in a shared directory) is not replaced.
  if (exists && faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0) return kAccessDenied;
  return kOk;
}

int WriteHostWhole(const std::string& host, const std::string& content) {
  ClearHostWorkFiles(DirectoryOf(host));
  WorkFile work(host);
  if (work.Fd() < 0) return FromErrno(work.Error());
  KillPoint();
  work.Match(host);
  if (!work.Write(content)) return FromErrno(errno);
  return work.Commit(host);
}

}  // namespace

int WriteWholeFile(const std::string& dosPath, const std::string& content) {
  KillPoint();
  std::string host;
  bool exists = false;
  if (int rc = WritableTarget(dosPath, host, exists); rc != kOk) return rc;
  return WriteHostWhole(host, content);
}

int MoveReplacing(const std::string& from, const std::string& to) {
  KillPoint();
  internal::DosPath source = internal::Parse(from);
  std::string sourceHost, targetHost;
  bool exists = false;
  if (int rc = internal::Resolve(source, sourceHost, exists); rc != kOk) return rc;
  if (!exists) return kFileNotFound;
  if (IsOpenAnywhere(sourceHost) || internal::LinkLeavesDrive(sourceHost, source.drive))
    return kAccessDenied;
  if (int rc = WritableTarget(to, targetHost, exists); rc != kOk) return rc;
  if (std::rename(sourceHost.c_str(), targetHost.c_str()) == 0) return kOk;
  if (errno != EXDEV) return FromErrno(errno);
  // Another file system: a kill between the two steps leaves both copies whole.
  std::string content;
  if (std::FILE* in = std::fopen(sourceHost.c_str(), "rbe")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      content.append(buffer, n);
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (failed) return kAccessDenied;
  } else {
    return kAccessDenied;
  }
  if (int rc = WriteHostWhole(targetHost, content); rc != kOk) return rc;
  return DeleteFiles(from);
}

void ClearWorkFiles(const std::string& dosDirectory) {
  internal::DosPath path = internal::Parse(dosDirectory);
  std::string host;
  if (internal::ResolveDirectory(path, path.parts.size(), host) == kOk) ClearHostWorkFiles(host);
}

}  // namespace plat::dos
