#include "runtime/envblock.h"

#include <algorithm>

#include "platform/block.h"
#include "platform/session.h"

namespace rtm {
namespace {

// The block's far pointer as GetEnvironmentPointer read it.
plat::block::Pointer block;

uint8_t& At(Int offset) {
  return plat::Byte(BlockAddress(offset));
}

std::size_t PeekLength(Int n) {
  return static_cast<std::size_t>(std::clamp<int>(n, 0, kMaxPeekLength));
}

}  // namespace

uint32_t BlockAddress(int fieldOffset) {
  return plat::block::Address(block, static_cast<uint16_t>(fieldOffset));
}

void GetEnvironmentPointer(Int& offset, Int& segment) {
  block = plat::block::Find();
  offset = static_cast<Int>(block.offset);
  segment = static_cast<Int>(block.segment);
}

Int EnvPeekByte(Int offset) {
  return At(offset);
}

void EnvPokeByte(Int offset, Int value) {
  At(offset) = static_cast<uint8_t>(value & 0xFF);
}

Int EnvPeekWord(Int offset) {
  return static_cast<Int>(At(offset) | (At(static_cast<Int>(offset + 1)) << 8));
}

void EnvPokeWord(Int offset, Int value) {
  auto word = static_cast<uint16_t>(value);
  At(offset) = static_cast<uint8_t>(word & 0xFF);
  At(static_cast<Int>(offset + 1)) = static_cast<uint8_t>(word >> 8);
}

Text EnvPeekFixed(Int offset, Int n) {
  Text result(PeekLength(n), '\0');
  for (std::size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<char>(At(static_cast<Int>(offset + i)));
  return result;
}

Text EnvPeekText(Int offset, Int n) {
  Text result;
  for (std::size_t i = 0; i < PeekLength(n); ++i) {
    uint8_t byte = At(static_cast<Int>(offset + i));
    if (byte == 0) break;
    result += static_cast<char>(byte);
  }
  return result;
}

void EnvPokeText(Int offset, Int n, const Text& text) {
  for (int i = 0; i < n; ++i) {
    uint8_t byte = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : 0;
    At(static_cast<Int>(offset + i)) = byte;
  }
}

void EnvPeekInto(Int offset, Text& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(At(static_cast<Int>(offset + i)));
}

void GetSystemDirectory(Text& text) {
  text = EnvPeekText(plat::block::kSystemDirectory.offset, plat::block::kSystemDirectory.width);
}

}  // namespace rtm
