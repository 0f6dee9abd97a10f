// DOS services of the emulated workstation: drives mapped to host directories,
// DOS path names, the current drive and directories, find first / find next,
// file and directory operations with DOS rules, and DOS error codes.
//
// The drive map and the current drive and directories live in the session
// memory, so they pass from program to program as they do on one DOS machine.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace plat::dos {

// Upper case as DOS makes names: the letters a-z, every other byte as it is.
std::string Upper(std::string text);

// DOS error codes (int 21h).
enum Error : int {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,  // the current directory of a drive cannot be removed
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kSharingViolation = 32,
  kLockViolation = 33,
  kDiskFull = 39,
  kFileExists = 80,
  kInvalidName = 123,  // a name that is no DOS file name, where a file is to be made
};

// A critical error (drive not ready and the like) comes back from a guarded call
// as 256 x its critical-error code: drive not ready (code 2) gives 512.
constexpr int kCriticalDriveNotReady = 2 * 256;

// The DOS error for a failed host call (an errno value): an existing name is
// kFileExists, a full disk kDiskFull for every operation (DOS itself says
// kAccessDenied for a full root directory; a host has none), an I/O error a
// drive that is not ready.
int FromErrno(int error);

// A host time as DOS keeps it in find data and file information: the date word
// (year - 1980, month, day) and the time word (hours, minutes, seconds / 2), in
// local time. A time before 1980-01-01 gives 1980-01-01 00:00:00, one after
// 2107-12-31 gives 2107-12-31 23:59:58: the nearest moment a DOS stamp holds.
void DosDateTime(std::time_t when, uint16_t& date, uint16_t& time);

// File attributes of find first.
constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08,
                  kAttrDirectory = 0x10, kAttrArchive = 0x20;

// --- drives and directories -------------------------------------------------

// Maps a drive letter to a host directory ("" unmaps it) and sets the drive's
// current directory to its root. Launcher and tests. False when the letter is no
// drive letter or the host path is too long to be kept.
//
// Without a session the drives start as: C is the host's "/", C is current, and
// its current directory is the host's working directory, so a program started
// on its own can be given host paths.
bool MapDrive(char letter, const std::string& hostDirectory);
// The host directory of a drive, "" when the drive is not mapped.
std::string DriveRoot(char letter);

char CurrentDrive();               // 'A'..'Z'
int SetCurrentDrive(char letter);  // kInvalidDrive for an unmapped drive
// Current directory of a drive (0 = current drive), "\" for its root, else
// "\KST\XTRIEVE": upper case, no trailing backslash.
std::string CurrentDirectory(char drive = 0);
// CHDIR: the path may carry a drive; only that drive's directory changes.
// kPathNotFound when it is no directory or longer than 64 characters.
int ChangeDirectory(const std::string& dosPath);

// The absolute form of a DOS path: drive, colon, "\"-rooted path, upper case,
// "." and ".." resolved, trailing blanks of name parts and a trailing "." dropped.
std::string FullPath(const std::string& dosPath);

// Translates a DOS path to the host path: every existing component is found
// case-insensitively; components that do not exist yet take their upper-case
// DOS form. Returns kOk, kPathNotFound (a directory on the way is missing),
// kInvalidDrive or the critical-error result for a drive whose directory is gone.
int ToHost(const std::string& dosPath, std::string& hostPath);

// ToHost for a file that is to be written: kAccessDenied (the host path still
// set, for reading) when it is a host link that leads out of its drive or to
// nothing, as for a read-only file. Deletes, renames and attribute changes
// refuse such links alike; reading and running follow them.
int ToHostForWriting(const std::string& dosPath, std::string& hostPath);

// True when name is a valid DOS file name (8.3, no wildcard, no path). File
// names typed by an operator are checked with it.
bool IsValidFileName(const std::string& name);

// --- find first / find next ---------------------------------------------------

// The find data as DOS fills it (43 bytes): bytes 0-20 the search state, 21 the
// attribute, 22-23 time, 24-25 date, 26-29 size, 30-42 the name + NUL.
constexpr std::size_t kFindDataSize = 43;
constexpr std::size_t kFindAttribute = 21, kFindTime = 22, kFindDate = 24, kFindSize = 26,
                      kFindName = 30;

// Attribute 0 finds normal files only; hidden, system and directory bits add
// those entries. Names come in a stable order. findData must hold at least 43
// bytes; it is enlarged when shorter. Result kOk, kFileNotFound, kPathNotFound,
// kNoMoreFiles or a critical-error result.
int FindFirst(const std::string& pattern, uint8_t attributes, std::string& findData);
int FindNext(std::string& findData);

// --- files and directories ----------------------------------------------------

// ownerOnly: the directory is made for its owner alone (0700), whatever the
// umask, so that nothing put in it is ever open to other Unix users.
int MakeDirectory(const std::string& dosPath, bool ownerOnly = false);
// Takes the group's and the others' access from a file or directory of this
// Unix user (for files that hold passwords or their hashes).
int KeepPrivate(const std::string& dosPath);
int RemoveDirectory(const std::string& dosPath);
// Deletes the matching normal files; a wildcard is allowed in the last part.
int DeleteFiles(const std::string& dosPattern);
// Fails with kFileExists when the target exists, kAccessDenied when the file is
// open at any workstation, kNotSameDevice across drives, kInvalidName when the
// new name is no DOS file name.
int Rename(const std::string& from, const std::string& to);
// True when the file or directory exists (with a wildcard: when any entry matches).
bool Exists(const std::string& dosPath);

// CHMOD: the attributes of a file or directory. Read-only is the host's write
// permission; hidden, system and archive are kept with the host file (an
// extended attribute), so that other programs see them. A host file without
// them is a normal file with the archive bit.
int GetAttributes(const std::string& dosPath, uint8_t& attributes);
int SetAttributes(const std::string& dosPath, uint8_t attributes);

// Marks a host file as open by this process until the mark is destroyed; any
// process of any session, of any user who may open the file, can see the mark
// (it goes with the process's death). A file whose mark cannot be looked at
// counts as open: a rename or delete is refused rather than risked.
class OpenMark {
 public:
  OpenMark() = default;
  explicit OpenMark(const std::string& hostPath);
  OpenMark(OpenMark&& other) noexcept;
  OpenMark& operator=(OpenMark&& other) noexcept;
  OpenMark(const OpenMark&) = delete;
  OpenMark& operator=(const OpenMark&) = delete;
  ~OpenMark();
  bool Held() const { return fd_ >= 0; }

 private:
  void Release();
  int fd_ = -1;
  std::string companion_;
};
bool IsOpenAnywhere(const std::string& hostPath);

// The record manager's rollback journal beside a host file. It belongs to its
// file: a rename takes it along and a delete removes it, so that a journal
// left by a crashed writer is never played into another file of that name.
std::string JournalOf(const std::string& hostPath);
// The companion file that carries the marks of a host file (not a DOS name).
std::string OpenMarkFile(const std::string& hostPath);

// --- whole files ----------------------------------------------------------------

// Writes content as the whole file at dosPath, replacing a file there: it is
// made under a work name in the same directory (no DOS name, so that no
// listing shows it) and renamed over the name, so that a kill leaves under the
// name the old file or the new one, whole. A replaced file's mode and group
// are kept. kAccessDenied for a read-only file, a directory or a link out of
// the drive.
int WriteWholeFile(const std::string& dosPath, const std::string& content);
// Moves a file to a name that may be taken (the file there is replaced): one
// rename where both lie on one host file system, so that the file is under
// one of its names at every moment; elsewhere a whole copy put in place under
// the new name, then the source deleted. kAccessDenied when the source is open
// at any workstation or either is no plain file that may be written.
int MoveReplacing(const std::string& from, const std::string& to);
// Removes the work files left in a directory by processes that no longer run
// (a running writer holds a lock on its work file for its life).
void ClearWorkFiles(const std::string& dosDirectory);

// A random-access file of fixed records, as BASIC's OPEN ... FOR RANDOM.
class RandomFile {
 public:
  RandomFile() = default;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;
  ~RandomFile();
  // create: make the file when it does not exist (else kFileNotFound). A file
  // that may only be read is opened for reading; writes then give kAccessDenied.
  int Open(const std::string& dosPath, std::size_t recordLength, bool create);
  // Record numbers count from 1 (a lower number: kInvalidFunction). Reading past
  // the end is an error (kNoMoreFiles); a short last record is padded with NULs.
  int Read(long record, std::string& data);
  // Padded with NULs or cut to the record length; written to the file at once.
  int Write(long record, const std::string& data);
  long Records() const;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::size_t length_ = 0;
  OpenMark mark_;
};

// Sequential input that splits items as BASIC's INPUT # did: items end at a
// comma or a line end, leading blanks are skipped, a quoted item runs to its
// closing quote, a Ctrl-Z ends the file.
class SequentialInput {
 public:
  int Open(const std::string& dosPath);
  bool AtEnd() const;
  // The next item; false at the end of the file.
  bool ReadItem(std::string& item);
  // LINE INPUT #: the rest of the line without its CR LF.
  bool ReadLine(std::string& line);

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

// BASIC error numbers that the programs show for DOS errors: 53 file not found,
// 76 path not found, 58 file already exists, 75 path/file access error, 70
// permission denied, 61 disk full, 64 bad file name, 52 bad file number, 62
// input past end, 71 disk not ready, 68 device unavailable, 74 rename across disks.
int BasicErrorFor(int dosError);

}  // namespace plat::dos
