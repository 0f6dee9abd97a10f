// SHA-256 of a byte text: the owner names of the files are kept only as a
// salted digest.
#pragma once

#include <string>

namespace plat::recman {

// The 32-byte digest of data.
std::string Sha256(const std::string& data);

}  // namespace plat::recman
