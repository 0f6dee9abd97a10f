// Companion files of a data file (a journal, a lock file, an open mark) serve
// every station of the installation, whichever Unix user runs it: each takes
// the data file's mode and group. A companion is made whole under a name no
// one sees and linked into place with its mode and group already set, so that
// a process killed at any moment never leaves one that shuts other users out.
#pragma once

#include <sys/stat.h>

#include <string>

namespace plat {

// Opens the companion at path with flags (O_RDONLY or O_RDWR, O_CLOEXEC is
// added), making it first when it is missing and flags has O_CREAT. data: the
// data file's status. Returns the descriptor, or -1 with errno set.
int OpenCompanion(const std::string& path, const struct stat& data, int flags);

// Makes the companion at path, if it is missing, as OpenCompanion does;
// false when it is still missing afterwards.
bool MakeCompanion(const std::string& path, const struct stat& data);

// Whether a file this process made plainly (open with O_CREAT, then the
// engine's own fchmod) could lack some of the data file's permissions for a
// moment, or its group: then MakeCompanion makes it first. The umask is read
// once in a process.
bool PlainMakeFallsShort(const struct stat& data);

// Gives an open companion that this process owns (or any, run as root) the
// data file's permissions and group.
void MatchCompanion(int fd, const struct stat& data);

}  // namespace plat
