// Where the environment block lies: found through the far pointer that the
// launcher left in the BIOS inter-application area. Beside its layout
// (block_layout.h), the one way every module reaches the block's bytes.
#pragma once

#include <cstdint>

#include "platform/block_layout.h"
#include "platform/session.h"

namespace plat::block {

struct Pointer {
  uint16_t offset = 0;
  uint16_t segment = 0;
};

// False when no launcher has set up the block (the signature is missing).
inline bool Present() {
  return Byte(bios::kSignature) == bios::kSignatureValue;
}

// The block's far pointer as the BIOS words give it now.
inline Pointer Find() {
  return {PeekWord(bios::kBlockOffset), PeekWord(bios::kBlockSegment)};
}

// The linear address of byte `offset` of the block at `block`: the offset wraps
// inside the block's segment, as real-mode addressing does.
inline uint32_t Address(Pointer block, uint16_t offset) {
  return Linear(block.segment, static_cast<uint16_t>(block.offset + offset));
}
// An address in the block's segment that the block names by its offset there
// (the hook pointer, the service routines).
inline uint32_t InSegment(uint16_t offset) {
  return Linear(Find().segment, offset);
}
inline uint32_t Address(uint16_t offset) {
  return Address(Find(), offset);
}
inline uint32_t Address(const Field& field) {
  return Address(field.offset);
}

}  // namespace plat::block
