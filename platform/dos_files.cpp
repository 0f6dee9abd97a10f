// File and directory operations with DOS rules, and the marks of open files.
//
// A file open at any workstation is marked by a shared lock (an open file
// description lock) on a companion file beside it, ".NAME.open", which is no DOS
// name and so never listed. The host file itself is never opened for this: the
// record manager keeps its databases there, and its own locks must not be
// disturbed by descriptors opened and closed beside them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/companion.h"
#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "platform/killpoint.h"

namespace plat::dos {
namespace {

constexpr const char* kAttributeName = "user.kst.attrib";
constexpr std::size_t kMaxDirectory = 64;

bool LockCompanion(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  int rc;
  do rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// Removes the companion while holding it exclusively; a process that opened it
// meanwhile sees that the name no longer holds its file and makes a new one.
void RemoveCompanion(int fd, const std::string& companion) {
  if (LockCompanion(fd, F_WRLCK, false) && internal::SameFile(fd, companion))
    unlink(companion.c_str());
}

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string NameOf(const std::string& host) {
  return host.substr(host.rfind('/') + 1);
}

bool IsCompanionName(const std::string& name) {
  return name.size() > 6 && name[0] == '.' && name.ends_with(".open");
}

// The last part of a path as a name that a new file or directory may take.
bool IsNewName(const internal::DosPath& path) {
  return !path.parts.empty() && IsValidFileName(internal::Upper(path.parts.back()));
}

int ResolveExisting(const internal::DosPath& path, std::string& host) {
  bool exists = false;
  if (int rc = internal::Resolve(path, host, exists); rc != kOk) return rc;
  return exists ? kOk : kFileNotFound;
}

}  // namespace

namespace internal {

bool SameFile(int fd, const std::string& hostPath) {
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && stat(hostPath.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void DropStaleMark(const std::string& hostPath) {
  std::string companion = OpenMarkFile(hostPath);
  int fd = open(companion.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  RemoveCompanion(fd, companion);
  close(fd);
}

}  // namespace internal

std::string OpenMarkFile(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string directory = slash == std::string::npos ? "" : hostPath.substr(0, slash + 1);
  return directory + "." + NameOf(hostPath) + ".open";
}

OpenMark::OpenMark(const std::string& hostPath) : companion_(OpenMarkFile(hostPath)) {
  struct stat file {};
  if (stat(hostPath.c_str(), &file) != 0) {  // not there yet: a mark of this user's
    file.st_mode = 0666;
    file.st_uid = geteuid();
    file.st_gid = getegid();
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Every user who may open the file must be able to open the companion to
    // mark it: it takes the file's mode and group.
    int fd = OpenCompanion(companion_, file, O_RDWR | O_CREAT);
    if (fd < 0) fd = open(companion_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;  // a directory we may not write: the file goes unmarked
    if (LockCompanion(fd, F_RDLCK, true) && internal::SameFile(fd, companion_)) {
      fd_ = fd;
      return;
    }
    close(fd);
  }
}

OpenMark::OpenMark(OpenMark&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), companion_(std::move(other.companion_)) {}

OpenMark& OpenMark::operator=(OpenMark&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    companion_ = std::move(other.companion_);
  }
  return *this;
}

OpenMark::~OpenMark() {
  Release();
}

void OpenMark::Release() {
  if (fd_ < 0) return;
  // The last mark takes its companion with it.
  RemoveCompanion(fd_, companion_);
  close(fd_);
  fd_ = -1;
}

// A companion that cannot be looked at may carry a mark: the file counts as open.
bool IsOpenAnywhere(const std::string& hostPath) {
  int fd = open(OpenMarkFile(hostPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno != ENOENT;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  bool open = fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
  close(fd);
  return open;
}

int MakeDirectory(const std::string& dosPath, bool ownerOnly) {
  KillPoint();
  internal::DosPath path = internal::Parse(dosPath);
  if (path.parts.empty()) return kAccessDenied;
  if (!IsNewName(path)) return kInvalidName;
  if (internal::Join(path).size() - 2 > kMaxDirectory) return kPathNotFound;
  std::string host;
  bool exists = false;
  if (int rc = internal::Resolve(path, host, exists); rc != kOk) return rc;
  if (exists) return kAccessDenied;
  if (mkdir(host.c_str(), ownerOnly ? 0700 : 0777) == 0) return kOk;
  return errno == EEXIST ? kAccessDenied : FromErrno(errno);  // as DOS: made meanwhile
}

int KeepPrivate(const std::string& dosPath) {
  std::string host;
  if (int rc = ResolveExisting(internal::Parse(dosPath), host); rc != kOk) return rc;
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return kAccessDenied;
  if (st.st_uid != geteuid()) return kAccessDenied;
  if ((st.st_mode & 077) == 0) return kOk;
  return chmod(host.c_str(), st.st_mode & 07700) == 0 ? kOk : FromErrno(errno);
}

int RemoveDirectory(const std::string& dosPath) {
  internal::DosPath path = internal::Parse(dosPath);
  std::string host;
  int rc = ResolveExisting(path, host);
  if (rc == kFileNotFound || (rc == kOk && !IsDirectory(host))) return kPathNotFound;
  if (rc != kOk) return rc;
  if (path.parts.empty()) return kAccessDenied;
  if (internal::Upper(internal::Join(path)).substr(2) == CurrentDirectory(path.drive))
    return kCurrentDirectory;
  // Companions left by files no longer open do not keep the directory.
  if (DIR* dir = opendir(host.c_str())) {
    while (dirent* item = readdir(dir)) {
      std::string name = item->d_name;
      if (IsCompanionName(name))
        internal::DropStaleMark(host + "/" + name.substr(1, name.size() - 6));
    }
    closedir(dir);
  }
  if (rmdir(host.c_str()) == 0) return kOk;
  return errno == ENOENT ? kPathNotFound : kAccessDenied;
}

int DeleteFiles(const std::string& dosPattern) {
  KillPoint();
  internal::DosPath path = internal::Parse(dosPattern);
  if (path.parts.empty()) return kFileNotFound;
  std::string directory;
  int rc = internal::ResolveDirectory(path, path.parts.size() - 1, directory);
  if (rc == kInvalidDrive) return kPathNotFound;
  if (rc != kOk) return rc;
  std::string searchTemplate = internal::Template(path.parts.back());
  bool found = false, refused = false;
  for (const internal::Entry& entry :
       internal::List(directory, path.drive, path.parts.size() == 1)) {
    if (!internal::Matches(searchTemplate, entry.fcb) || !internal::Selected(entry.attributes, 0))
      continue;
    found = true;
    // A read-only file stays, and so do a file open at any workstation and a
    // link out of the drive.
    if ((entry.attributes & kAttrReadOnly) || IsOpenAnywhere(entry.hostPath) ||
        internal::LinkLeavesDrive(entry.hostPath, path.drive) ||
        unlink(entry.hostPath.c_str()) != 0) {
      refused = true;
      continue;
    }
    unlink(JournalOf(entry.hostPath).c_str());
    internal::DropStaleMark(entry.hostPath);
  }
  if (!found) return kFileNotFound;
  return refused ? kAccessDenied : kOk;
}

int Rename(const std::string& from, const std::string& to) {
  KillPoint();
  internal::DosPath source = internal::Parse(from), target = internal::Parse(to);
  if (source.drive != target.drive) return kNotSameDevice;
  if (source.parts.empty() || internal::HasWildcard(source.parts.back())) return kFileNotFound;
  std::string sourceHost, targetHost;
  if (int rc = ResolveExisting(source, sourceHost); rc != kOk) return rc;
  if (!IsNewName(target)) return kInvalidName;
  bool exists = false;
  if (int rc = internal::Resolve(target, targetHost, exists); rc != kOk) return rc;
  if (exists) return kFileExists;
  if (IsOpenAnywhere(sourceHost) || internal::LinkLeavesDrive(sourceHost, source.drive))
    return kAccessDenied;
  unlink(JournalOf(targetHost).c_str());  // an orphan: its file is gone
  int rc = renameat2(AT_FDCWD, sourceHost.c_str(), AT_FDCWD, targetHost.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace flag: the target was checked above.
    rc = std::rename(sourceHost.c_str(), targetHost.c_str());
  }
  if (rc != 0) return FromErrno(errno);
  std::rename(JournalOf(sourceHost).c_str(), JournalOf(targetHost).c_str());
  internal::DropStaleMark(sourceHost);
  return kOk;
}

std::string JournalOf(const std::string& hostPath) {
  return hostPath + "-journal";
}

bool Exists(const std::string& dosPath) {
  internal::DosPath path = internal::Parse(dosPath);
  if (!path.parts.empty() && internal::HasWildcard(path.parts.back())) {
    std::string findData;
    return FindFirst(dosPath, kAttrHidden | kAttrSystem | kAttrDirectory, findData) == kOk;
  }
  std::string host;
  return ResolveExisting(path, host) == kOk;
}

int GetAttributes(const std::string& dosPath, uint8_t& attributes) {
  std::string host;
  if (int rc = ResolveExisting(internal::Parse(dosPath), host); rc != kOk) return rc;
  attributes = internal::HostAttributes(host);
  return kOk;
}

int SetAttributes(const std::string& dosPath, uint8_t attributes) {
  internal::DosPath path = internal::Parse(dosPath);
  std::string host;
  if (int rc = ResolveExisting(path, host); rc != kOk) return rc;
  if (internal::LinkLeavesDrive(host, path.drive)) return kAccessDenied;
  if (attributes & (kAttrVolume | kAttrDirectory)) {
    if (((attributes & kAttrDirectory) != 0) != IsDirectory(host)) return kAccessDenied;
  }
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return FromErrno(errno);
  if (!S_ISDIR(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & kAttrReadOnly) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (chmod(host.c_str(), mode) != 0) return FromErrno(errno);
  }
  uint8_t kept = attributes & (kAttrHidden | kAttrSystem | kAttrArchive);
  if (setxattr(host.c_str(), kAttributeName, &kept, 1, 0) != 0) return kAccessDenied;
  return kOk;
}

}  // namespace plat::dos
