// Random-access and sequential files as BASIC gave them, and BASIC's error numbers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/killpoint.h"
#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace plat::dos {
namespace {

// Serves fixed-length records straight from a descriptor, and items or lines from a copy of a file
// in memory. Each random read or write computes its own offset from the record number, so no file
// position is kept between calls. Sequential input loads the whole file at Open, and ReadItem and
// ReadLine then advance the same pos_, so a caller can mix them. Failures come back as DOS codes;
// turning them into BASIC numbers is a separate step, BasicErrorFor.
constexpr char kCtrlZ = '\x1A';

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

// --- random files ---------------------------------------------------------------

RandomFile::~RandomFile() {
  Close();
}

// The old file is closed before anything is checked, so a failed Open leaves the object closed and
// not on its former file.
int RandomFile::Open(const std::string& dosPath, std::size_t recordLength, bool create) {
  Close();
  // Records divides by length_, so a zero must not get past this point.
  if (recordLength == 0) return kInvalidFunction;
  internal::DosPath path = internal::Parse(dosPath);
  std::string host;
  bool exists = false;
  if (int rc = internal::Resolve(path, host, exists); rc != kOk) return rc;
  if (path.parts.empty()) return kAccessDenied;
  if (!exists) {
    if (!create) return kFileNotFound;
    KillPoint();
    // Only a name about to be created is checked: an existing host file with a longer name still
    // opens.
    if (!IsValidFileName(internal::Upper(path.parts.back()))) return kInvalidName;
  }
  struct stat st {};
  if (exists && (stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))) return kAccessDenied;
  // A read-only file is opened for reading, whoever runs the program, and so is
  // a link out of the drive.
  bool readOnly =
      exists && (!(st.st_mode & S_IWUSR) || internal::LinkLeavesDrive(host, path.drive));
  // For a read-only file the -1 stands in for a failed open and leads to the second, read-only
  // one; readOnly is tested before errno, which no call has set in that case.
  int fd = readOnly ? -1 : open(host.c_str(), O_RDWR | O_CLOEXEC | (exists ? 0 : O_CREAT), 0666);
  if (fd < 0 && exists && (readOnly || errno == EACCES || errno == EROFS))
    fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  fd_ = fd;
  length_ = recordLength;
  mark_ = OpenMark(host);
  return kOk;
}

long RandomFile::Records() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
  // Rounds up so that a short last record counts: 68 bytes at length 64 give (68 + 63) / 64 = 2.
  return static_cast<long>((static_cast<std::size_t>(st.st_size) + length_ - 1) / length_);
}

int RandomFile::Read(long record, std::string& data) {
  if (fd_ < 0) return kInvalidHandle;
  if (record < 1) return kInvalidFunction;
  if (record > Records()) return kNoMoreFiles;
  data.assign(length_, '\0');
  off_t at = static_cast<off_t>(record - 1) * static_cast<off_t>(length_);
  std::size_t done = 0;
  while (done < length_) {
    // pread may deliver less than asked, so the loop goes on from done until the record is full or
    // the file ends.
    ssize_t n = pread(fd_, data.data() + done, length_ - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FromErrno(errno);
    if (n == 0) break;  // the short last record keeps its NULs
    done += static_cast<std::size_t>(n);
  }
  return kOk;
}

// Each write covers one whole record: longer data is cut, shorter data padded with NULs. A record
// past the end is allowed, and the gap before it reads back as NULs.
int RandomFile::Write(long record, const std::string& data) {
  KillPoint();
  if (fd_ < 0) return kInvalidHandle;
  if (record < 1) return kInvalidFunction;
  std::string buffer = data.substr(0, length_);
  buffer.resize(length_, '\0');
  off_t at = static_cast<off_t>(record - 1) * static_cast<off_t>(length_);
  std::size_t done = 0;
  while (done < length_) {
    ssize_t n = pwrite(fd_, buffer.data() + done, length_ - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // pwrite reports EBADF on a descriptor opened for reading only. FromErrno would make that
    // kInvalidHandle, though the handle is open and merely not writable.
    if (n < 0) return errno == EBADF ? kAccessDenied : FromErrno(errno);
    if (n == 0) return kDiskFull;
    done += static_cast<std::size_t>(n);
  }
  return kOk;
}

void RandomFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // Assigning an empty mark gives up the old one, so IsOpenAnywhere no longer counts this file.
  mark_ = OpenMark();
}

// --- sequential input -------------------------------------------------------------

int SequentialInput::Open(const std::string& dosPath) {
  // Cleared before the look-up, so that after a failed Open AtEnd is true and no text of the
  // previous file remains.
  data_.clear();
  pos_ = 0;
  std::string host;
  bool exists = false;
  if (int rc = internal::Resolve(internal::Parse(dosPath), host, exists); rc != kOk) return rc;
  if (!exists) return kFileNotFound;
  struct stat st {};
  if (stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return kAccessDenied;
  // Read with stdio rather than a file stream: the platform library then
  // carries no stream or locale machinery to set up at every program start.
  std::FILE* in = std::fopen(host.c_str(), "rbe");
  if (!in) return kAccessDenied;
  char buffer[16384];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, in)) data_.append(buffer, n);
  std::fclose(in);
  // Without a Ctrl-Z find gives npos, the largest value, and min keeps the full size.
  data_.resize(std::min(data_.size(), data_.find(kCtrlZ)));
  return kOk;
}

bool SequentialInput::AtEnd() const {
  return pos_ >= data_.size();
}

// False means that only blanks and line ends were left. An empty item between two commas is still
// an item and returns true.
bool SequentialInput::ReadItem(std::string& item) {
  item.clear();
  // Blanks and line ends before an item are not part of it.
  while (pos_ < data_.size() && (data_[pos_] == ' ' || IsLineEnd(data_[pos_]))) ++pos_;
  if (AtEnd()) return false;
  if (data_[pos_] == '"') {
    std::size_t close = data_.find('"', pos_ + 1);
    // A quote that is never closed takes the rest of the data, line ends included; the min below
    // then keeps pos_ within the data.
    if (close == std::string::npos) close = data_.size();
    item = data_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = std::min(close + 1, data_.size());
    // What stands between the closing quote and the delimiter is dropped.
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
  } else {
    std::size_t end = pos_;
    while (end < data_.size() && data_[end] != ',' && !IsLineEnd(data_[end])) ++end;
    item = data_.substr(pos_, end - pos_);
    pos_ = end;
  }
  // Takes one delimiter only: a comma, or a line end as CR, LF or CR LF. In "a,\r\nb" the comma
  // goes here and the line end is skipped by the next call, so no empty item appears between them.
  if (pos_ < data_.size() && data_[pos_] == ',') {
    ++pos_;
  } else if (pos_ < data_.size()) {
    if (data_[pos_] == '\r') ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  }
  return true;
}

// Unlike ReadItem this skips nothing at the start: an empty line gives an empty text and true.
bool SequentialInput::ReadLine(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  std::size_t end = pos_;
  while (end < data_.size() && !IsLineEnd(data_[end])) ++end;
  line = data_.substr(pos_, end - pos_);
  pos_ = end;
  if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  return true;
}

// --- BASIC errors -----------------------------------------------------------------

int BasicErrorFor(int dosError) {
  switch (dosError) {
    case kOk:
      return 0;
    case kInvalidFunction:
      return 5;  // illegal function call
    case kFileNotFound:
      return 53;
    case kPathNotFound:
      return 76;
    case kTooManyOpenFiles:
      return 67;
    case kAccessDenied:
    case kCurrentDirectory:
      return 75;
    case kInvalidHandle:
      return 52;
    case kInvalidDrive:
      return 68;  // device unavailable
    case kNotSameDevice:
      return 74;
    case kNoMoreFiles:
      return 62;  // input past end of file
    case kSharingViolation:
    case kLockViolation:
      return 70;
    case kDiskFull:
      return 61;
    case kFileExists:
      return 58;
    case kInvalidName:
      return 64;
    case kCriticalDriveNotReady:
      return 71;
    default:
      return dosError >= 256 ? 57 : 75;  // device I/O error, path/file access error
  }
}

}  // namespace plat::dos
