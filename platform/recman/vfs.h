// The file layer under the database engine: SQLite's own, but that the
// rollback journal it makes beside a database takes the database's mode and
// group from the moment its name appears (companion.h), whatever the umask,
// so that a station of any user who may write the file can roll back what a
// killed station of another user left.
#pragma once

namespace plat::recman {

// The name to open databases under; the layer is registered on first use.
// Null when the engine cannot be loaded.
const char* FileLayer();

}  // namespace plat::recman
