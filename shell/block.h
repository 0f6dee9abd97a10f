// Where a field of the environment block lies in the session's memory: the
// block is found through the BIOS words that the launcher set.
#pragma once

#include <cstdint>

#include "platform/block_layout.h"
#include "platform/session.h"

namespace shell {

inline uint32_t BlockAddress(const plat::block::Field& field) {
  return plat::Linear(plat::PeekWord(plat::bios::kBlockSegment),
                      plat::PeekWord(plat::bios::kBlockOffset)) +
         field.offset;
}

// False when no launcher has set up the block (the signature is missing).
inline bool BlockPresent() {
  return plat::Byte(plat::bios::kSignature) == plat::bios::kSignatureValue;
}

}  // namespace shell
