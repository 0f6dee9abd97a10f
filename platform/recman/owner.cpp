#include "platform/recman/owner.h"

#include <sodium.h>

#include <set>

namespace plat::recman {
namespace {

// The name is short and checked while the operator waits, at every open of an
// owned file (KUDICT opens eight before its first screen): two passes over
// 512 KiB, a quarter of a millisecond. The limits are kept in the hash, so
// files hashed with other limits still open.
static_assert(crypto_pwhash_ALG_DEFAULT == crypto_pwhash_ALG_ARGON2ID13);
constexpr unsigned long long kOwnerOpsLimit = 2;
constexpr std::size_t kOwnerMemLimit = std::size_t{1} << 19;
static_assert(kOwnerOpsLimit >= crypto_pwhash_OPSLIMIT_MIN &&
              kOwnerMemLimit >= crypto_pwhash_MEMLIMIT_MIN);

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The owners proven in this process, so that a file opened again is not
// verified again: each a digest of the hash and the name under a key of the
// process, so that not even memory holds the names.
class ProvenOwners {
 public:
  ProvenOwners() { crypto_generichash_keygen(key_); }
  bool Has(const std::string& hash, const std::string& owner) const {
    return proven_.count(Digest(hash, owner)) != 0;
  }
  void Add(const std::string& hash, const std::string& owner) {
    if (proven_.size() >= kMost) proven_.clear();
    proven_.insert(Digest(hash, owner));
  }

 private:
  static constexpr std::size_t kMost = 256;
  std::string Digest(const std::string& hash, const std::string& owner) const {
    std::string both = hash + '\0' + owner;
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(both.data()),
                       both.size(), key_, sizeof key_);
    sodium_memzero(both.data(), both.size());
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
  }
  unsigned char key_[crypto_generichash_KEYBYTES];
  std::set<std::string> proven_;
};

}  // namespace

bool HashOwner(const std::string& owner, std::string& hash) {
  char text[crypto_pwhash_STRBYTES] = {};
  if (!SodiumReady() ||
      crypto_pwhash_str(text, owner.data(), owner.size(), kOwnerOpsLimit, kOwnerMemLimit) != 0)
    return false;
  hash = text;
  return true;
}

bool IsOwner(const std::string& hash, const std::string& owner) {
  if (!SodiumReady()) return false;
  static ProvenOwners proven;
  if (proven.Has(hash, owner)) return true;
  if (crypto_pwhash_str_verify(hash.c_str(), owner.data(), owner.size()) != 0) return false;
  proven.Add(hash, owner);
  return true;
}

bool OwnerNeedsRehash(const std::string& hash) {
  return SodiumReady() &&
         crypto_pwhash_str_needs_rehash(hash.c_str(), kOwnerOpsLimit, kOwnerMemLimit) != 0;
}

}  // namespace plat::recman
