// The environment block: the launcher's resident block, found through the BIOS
// inter-application area, and the routines that read and write its fields.
#pragma once

#include <cstdint>

#include "runtime/rtm_table.h"

namespace rtm {

void GetEnvironmentPointer(Int& offset, Int& segment);
Int EnvPeekByte(Int offset);
void EnvPokeByte(Int offset, Int value);
Int EnvPeekWord(Int offset);
void EnvPokeWord(Int offset, Int value);
Text EnvPeekFixed(Int offset, Int n);
Text EnvPeekText(Int offset, Int n);
void EnvPokeText(Int offset, Int n, const Text& text);
void EnvPeekInto(Int offset, Text& text);
void GetSystemDirectory(Text& text);

// The longest text that EnvPeekFixed and EnvPeekText give.
constexpr int kMaxPeekLength = 128;

// The linear address of a field of the block, through the pointer that
// GetEnvironmentPointer kept.
uint32_t BlockAddress(int fieldOffset);

}  // namespace rtm
