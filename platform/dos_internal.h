// What the DOS modules share among themselves: parsed DOS paths, the look-up of
// host names, directory listings as DOS sees them, and errno translation.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace plat::dos::internal {

// A DOS path taken apart: its drive and its components from the root, "." and
// ".." resolved, trailing blanks and a trailing "." of each name dropped. The
// case is kept as given; FullPath upper-cases.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> parts;
};

DosPath Parse(const std::string& dosPath);
using dos::Upper;
bool HasWildcard(const std::string& text);
// "C:\A\B" from the drive and the first count parts (all parts when count < 0).
std::string Join(const DosPath& path, int count = -1);

// The host path of a parsed path. exists tells whether the last part is there.
int Resolve(const DosPath& path, std::string& hostPath, bool& exists);
// The host directory of the first count parts; it must exist.
int ResolveDirectory(const DosPath& path, std::size_t count, std::string& hostDirectory);
// True when a host entry of the drive is a link to a directory outside the
// drive's host directory: a DOS path never goes through it.
bool LeavesDrive(const std::string& hostPath, char drive);
// True when a host entry of the drive is a link to anything outside it, or to
// nothing: it may be read and run, never written, deleted or renamed through.
bool LinkLeavesDrive(const std::string& hostPath, char drive);

// A directory entry as DOS sees it.
struct Entry {
  std::string fcb;       // name and extension blank-padded to 8 + 3: the sort key
  std::string dosName;   // "NAME.EXT", upper case
  std::string hostPath;  // "" for "." and ".."
  uint8_t attributes = 0;
  uint32_t size = 0;
  std::time_t modified = 0;
};

// The visible entries of a host directory of a drive in name order, "." and
// ".." first when the directory is not the root of its drive.
std::vector<Entry> List(const std::string& hostDirectory, char drive, bool isRoot);
// The 11-character search template of a pattern ("*.UTM" is "????????UTM").
std::string Template(const std::string& pattern);
bool Matches(const std::string& searchTemplate, const std::string& fcb);
// Attribute 0 selects normal files; hidden, system and directory bits add those.
bool Selected(uint8_t entryAttributes, uint8_t searchAttributes);
uint8_t HostAttributes(const std::string& hostPath);

// Whether the descriptor still holds the file that the host path names: a
// holder that lost the race with a removal must make the file anew.
bool SameFile(int fd, const std::string& hostPath);
// Removes the companion of a host file when no process holds a mark on it.
void DropStaleMark(const std::string& hostPath);

}  // namespace plat::dos::internal
