// Drives, current directories and the translation of DOS paths to host paths.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "platform/session.h"

namespace plat::dos {
namespace {

constexpr std::size_t kMaxDirectory = 64;  // DOS keeps at most 64 characters per drive

struct DriveState {
  char root[360];       // host directory, "" when the drive is not mapped
  char directory[240];  // current directory, "\" rooted, "" for the root
};

struct DosState {
  char magic[4];
  char currentDrive;
  char reserved[3];
  DriveState drives[26];
};
static_assert(sizeof(DosState) <= sizeof(PlatformArea::dos));

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char UpperLetter(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void Store(char* field, std::size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// "/a/./b//../c" as "/a/c", lexically. Done here rather than with the C++
// library's paths, which would bring its stream and locale machinery into
// every program start.
std::string LexicallyNormal(const std::string& absolute) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < absolute.size();) {
    std::size_t end = std::min(absolute.find('/', start), absolute.size());
    std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

// The DOS directory of a host directory of drive C standing for "/".
std::string HostToDosDirectory(const std::string& host) {
  std::string dos = internal::Upper(LexicallyNormal(host));
  if (dos == "/") return "";
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

// A process of its own starts with the host's file system as drive C.
void SetUpStandalone(DosState& state) {
  Store(state.drives[2].root, sizeof state.drives[2].root, "/");
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) {
    std::string dir = HostToDosDirectory(cwd);
    if (dir.size() < sizeof state.drives[2].directory)
      Store(state.drives[2].directory, sizeof state.drives[2].directory, dir);
  }
}

DosState& State() {
  auto& state = *reinterpret_cast<DosState*>(Area().dos);
  if (std::memcmp(state.magic, "DOS1", 4) != 0) {
    std::memset(&state, 0, sizeof state);
    std::memcpy(state.magic, "DOS1", 4);
    state.currentDrive = 'C';
    if (!InSession()) SetUpStandalone(state);
  }
  return state;
}

DriveState* Drive(char letter) {
  if (letter == 0) letter = State().currentDrive;
  if (!IsLetter(letter)) return nullptr;
  return &State().drives[UpperLetter(letter) - 'A'];
}

std::string TrimRight(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// One name of a path: blanks before the dot and at the end go, and so does a
// dot with nothing after it.
std::string NormaliseName(const std::string& name) {
  if (name.find_first_not_of('.') == std::string::npos) return name;
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) return TrimRight(name);
  std::string base = TrimRight(name.substr(0, dot));
  std::string extension = TrimRight(name.substr(dot + 1));
  return extension.empty() ? base : base + "." + extension;
}

void AddParts(std::vector<std::string>& parts, const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    std::string part = NormaliseName(text.substr(start, end - start));
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

std::string Append(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a host entry is, links followed (a mode of 0 when it is a link to
// nothing), and whether it is a link: one lstat for all but links.
struct HostEntry {
  mode_t mode = 0;
  bool link = false;
};

bool Describe(const std::string& hostPath, HostEntry& entry) {
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) != 0) return false;
  entry.link = S_ISLNK(st.st_mode);
  entry.mode = st.st_mode;
  if (entry.link) entry.mode = stat(hostPath.c_str(), &st) == 0 ? st.st_mode : 0;
  return true;
}

// The host name of one component: the name as given when it exists, else the one
// name that equals it but for case (the upper-case one first, then the lowest).
bool FindHostName(const std::string& directory, const std::string& name, std::string& found,
                  HostEntry& entry) {
  if (Describe(Append(directory, name), entry) && entry.mode != 0) {
    found = name;
    return true;
  }
  DIR* dir = opendir(directory.c_str());
  if (!dir) return false;
  std::string upper = internal::Upper(name);
  bool any = false;
  while (dirent* item = readdir(dir)) {
    std::string candidate = item->d_name;
    if (!EqualNoCase(candidate, name)) continue;
    if (!any || candidate == upper || (found != upper && candidate < found)) found = candidate;
    any = true;
  }
  closedir(dir);
  if (any && !Describe(Append(directory, found), entry)) entry = {};
  return any;
}

int CheckDrive(char drive, std::string& root) {
  DriveState* state = Drive(drive);
  if (!state || !state->root[0]) return kInvalidDrive;
  root = state->root;
  // A drive whose directory is gone is a drive without a disk.
  if (!IsDirectory(root)) return kCriticalDriveNotReady;
  return kOk;
}

}  // namespace

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

namespace internal {

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

DosPath Parse(const std::string& dosPath) {
  std::string text = dosPath.substr(0, dosPath.find('\0'));
  std::replace(text.begin(), text.end(), '/', '\\');
  DosPath path;
  path.drive = CurrentDrive();
  if (text.size() >= 2 && text[1] == ':' && IsLetter(text[0])) {
    path.drive = UpperLetter(text[0]);
    text.erase(0, 2);
  }
  if (text.empty() || text[0] != '\\') AddParts(path.parts, CurrentDirectory(path.drive));
  AddParts(path.parts, text);
  return path;
}

std::string Join(const DosPath& path, int count) {
  std::size_t n = count < 0 ? path.parts.size() : std::min<std::size_t>(count, path.parts.size());
  std::string text = std::string(1, path.drive) + ":";
  if (n == 0) return text + "\\";
  for (std::size_t i = 0; i < n; ++i) text += "\\" + path.parts[i];
  return text;
}

int Resolve(const DosPath& path, std::string& hostPath, bool& exists) {
  std::string current;
  if (int rc = CheckDrive(path.drive, current); rc != kOk) return rc;
  exists = true;
  for (std::size_t i = 0; i < path.parts.size(); ++i) {
    bool last = i + 1 == path.parts.size();
    std::string name;
    HostEntry entry;
    if (FindHostName(current, path.parts[i], name, entry)) {
      current = Append(current, name);
      bool directory = S_ISDIR(entry.mode);
      if (!last && !directory) return kPathNotFound;
      if (directory && entry.link && LinkLeavesDrive(current, path.drive)) return kPathNotFound;
    } else if (last) {
      current = Append(current, Upper(path.parts[i]));
      exists = false;
    } else {
      return kPathNotFound;
    }
  }
  hostPath = current;
  return kOk;
}

// ".." of a DOS path stops at the drive's root; a host link could still lead out
// of the drive. Links to files are followed wherever they point for reading and
// running (that is how an installation puts its programs in place), never for
// writing; a link to a directory outside would give the programs a foreign tree
// to make, delete and rename in.
bool LinkLeavesDrive(const std::string& hostPath, char drive) {
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  DriveState* state = Drive(drive);
  if (!state || !state->root[0]) return true;
  char target[PATH_MAX], root[PATH_MAX];
  // A link to nothing would make its target outside when written.
  if (!realpath(hostPath.c_str(), target) || !realpath(state->root, root)) return true;
  std::string inside = root;
  if (inside.back() != '/') inside += '/';
  return std::string(target) + "/" != inside && std::string(target).rfind(inside, 0) != 0;
}

bool LeavesDrive(const std::string& hostPath, char drive) {
  return IsDirectory(hostPath) && LinkLeavesDrive(hostPath, drive);
}

int ResolveDirectory(const DosPath& path, std::size_t count, std::string& hostDirectory) {
  DosPath directory{path.drive, {path.parts.begin(), path.parts.begin() + count}};
  for (const auto& part : directory.parts)
    if (HasWildcard(part)) return kPathNotFound;
  bool exists = false;
  if (int rc = Resolve(directory, hostDirectory, exists); rc != kOk) return rc;
  return exists && IsDirectory(hostDirectory) ? kOk : kPathNotFound;
}

}  // namespace internal

int FromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EBADF:
      return kInvalidHandle;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EEXIST:
      return kFileExists;
    case ENOTEMPTY:
      return kAccessDenied;
    case EXDEV:
      return kNotSameDevice;
    case EBUSY:
    case ETXTBSY:
      return kSharingViolation;
    case EIO:
      return kCriticalDriveNotReady;
    default:
      return kAccessDenied;
  }
}

bool MapDrive(char letter, const std::string& hostDirectory) {
  DriveState* drive = IsLetter(letter) ? Drive(letter) : nullptr;
  if (!drive) return false;
  std::string root;
  if (!hostDirectory.empty()) {
    std::string absolute = hostDirectory;
    if (absolute[0] != '/') {
      char cwd[PATH_MAX];
      if (!getcwd(cwd, sizeof cwd)) return false;
      absolute = Append(cwd, absolute);
    }
    root = LexicallyNormal(absolute);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.size() >= sizeof drive->root) return false;
  }
  Store(drive->root, sizeof drive->root, root);
  Store(drive->directory, sizeof drive->directory, "");
  return true;
}

std::string DriveRoot(char letter) {
  DriveState* drive = IsLetter(letter) ? Drive(letter) : nullptr;
  return drive ? drive->root : "";
}

char CurrentDrive() {
  return State().currentDrive;
}

int SetCurrentDrive(char letter) {
  if (!IsLetter(letter) || DriveRoot(letter).empty()) return kInvalidDrive;
  State().currentDrive = UpperLetter(letter);
  return kOk;
}

std::string CurrentDirectory(char drive) {
  DriveState* state = Drive(drive);
  if (!state || !state->directory[0]) return "\\";
  return state->directory;
}

int ChangeDirectory(const std::string& dosPath) {
  internal::DosPath path = internal::Parse(dosPath);
  std::string host;
  if (int rc = internal::ResolveDirectory(path, path.parts.size(), host); rc != kOk) return rc;
  std::string directory = internal::Upper(internal::Join(path).substr(2));
  if (directory == "\\") directory.clear();
  if (directory.size() > kMaxDirectory) return kPathNotFound;
  DriveState* drive = Drive(path.drive);
  Store(drive->directory, sizeof drive->directory, directory);
  return kOk;
}

std::string FullPath(const std::string& dosPath) {
  return internal::Upper(internal::Join(internal::Parse(dosPath)));
}

int ToHost(const std::string& dosPath, std::string& hostPath) {
  bool exists = false;
  return internal::Resolve(internal::Parse(dosPath), hostPath, exists);
}

int ToHostForWriting(const std::string& dosPath, std::string& hostPath) {
  internal::DosPath path = internal::Parse(dosPath);
  bool exists = false;
  if (int rc = internal::Resolve(path, hostPath, exists); rc != kOk) return rc;
  return internal::LinkLeavesDrive(hostPath, path.drive) ? kAccessDenied : kOk;
}

bool IsValidFileName(const std::string& name) {
  static const std::string kAllowedMarks = "!#$%&'()-@^_`{}~";
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string::npos && (extension.empty() || extension.size() > 3)) return false;
  for (char c : base + extension) {
    auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || u >= 128 || kAllowedMarks.find(c) != std::string::npos)) return false;
  }
  static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  std::string upper = internal::Upper(base);
  return std::none_of(std::begin(kDevices), std::end(kDevices),
                      [&](const char* device) { return upper == device; });
}

}  // namespace plat::dos
