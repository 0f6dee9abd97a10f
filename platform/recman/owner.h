// Owner names are passwords: a file keeps only an Argon2id hash of its owner
// name, each with its own salt (libsodium's string form, which carries its
// limits).
#pragma once

#include <string>

namespace plat::recman {

// The hash of owner with the limits of today; false when it cannot be made.
bool HashOwner(const std::string& owner, std::string& hash);
// Whether owner is the name hash was made of, whatever its limits.
bool IsOwner(const std::string& hash, const std::string& owner);
// Whether hash was made with other limits than today's.
bool OwnerNeedsRehash(const std::string& hash);

}  // namespace plat::recman
