#include "platform/recman/vfs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/companion.h"

namespace plat::recman {
namespace {

constexpr const char* kLayerName = "kst";

sqlite3_vfs* Real() {
  static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  return real;
}

// The journal (or write-ahead log) is made here first, with the database's
// mode and group, where the engine's own making would fall short of them (it
// gives the database's mode only after the umask's, and the group only as
// root); the engine then opens it as one that is there. The file objects and
// every other call are the engine's own.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (name && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) &&
      (flags & SQLITE_OPEN_CREATE)) {
    struct stat data {};
    if (stat(sqlite3_filename_database(name), &data) == 0 && PlainMakeFallsShort(data))
      MakeCompanion(name, data);
  }
  return Real()->xOpen(Real(), name, file, flags, outFlags);
}

sqlite3_vfs* Layer() {
  static sqlite3_vfs* layer = []() -> sqlite3_vfs* {
    if (!Real()) return nullptr;  // no engine: no file opens
    static sqlite3_vfs vfs = *Real();
    vfs.zName = kLayerName;
    vfs.xOpen = Open;
    vfs.pNext = nullptr;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? &vfs : nullptr;
  }();
  return layer;
}

}  // namespace

const char* FileLayer() {
  return Layer() ? Layer()->zName : nullptr;
}

}  // namespace plat::recman
