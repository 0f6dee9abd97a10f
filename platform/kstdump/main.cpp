// KSTDUMP [MEMORY-FILE]: prints the environment block, its macro area header
// and the DOS master environment of a session (the running one by default).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/block.h"
#include "platform/process.h"
#include "platform/session.h"

namespace {

using plat::Byte;
using plat::PeekWord;

// Stays 0 until main has checked the signature; B, W and Show give block data only after that.
uint32_t block = 0;

uint8_t B(uint16_t offset) {
  return Byte(block + offset);
}
uint16_t W(uint16_t offset) {
  return PeekWord(block + offset);
}

// Does not stop at a NUL, so bytes left behind a short text show too. Byte 1B hex becomes \x1B:
// the high nibble 1 picks '1', the low nibble 11 picks 'B'.
std::string Text(uint16_t offset, int width) {
  std::string out;
  for (int i = 0; i < width; ++i) {
    uint8_t c = B(static_cast<uint16_t>(offset + i));
    if (c == 0)
      out += "\\0";
    else if (c == 13)
      out += "\\r";
    else if (c < 32 || c > 126)
      out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
    else
      out += static_cast<char>(c);
  }
  return out;
}

// base is an offset in the block, not a linear address: 0 for the block's own fields, the macro
// area's offset for its header. Printed offsets thus count from the block's start in both cases.
void Show(const plat::block::Field& field, uint16_t base = 0) {
  using plat::block::Shape;
  const uint16_t at = static_cast<uint16_t>(base + field.offset);
  std::printf("  %03X  %-26s", at, field.holds);
  switch (field.shape) {
    case Shape::kText:
      std::printf(" \"%s\"", Text(at, field.width).c_str());
      break;
    case Shape::kWord:
      std::printf(" %u", W(at));
      break;
    case Shape::kWords:
      // width counts bytes, so a field of width 4 prints two words.
      for (uint16_t o = 0; o < field.width; o += 2)
        std::printf(" %04X", W(static_cast<uint16_t>(at + o)));
      break;
    case Shape::kByte:
    case Shape::kBytes:
      for (int i = 0; i < field.width; ++i) std::printf(" %02X", B(static_cast<uint16_t>(at + i)));
      break;
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: KSTDUMP [MEMORY-FILE]\n");
    return 2;
  }
  // InSession needs this variable, so it is set first; the 1 makes the argument replace an
  // inherited value.
  if (argc == 2) setenv(plat::kMemoryVariable, argv[1], 1);
  if (!plat::InSession()) {
    std::fprintf(stderr,
                 "KSTDUMP: no session memory (KST_MEMORY is not set or cannot be mapped)\n");
    return 1;
  }
  std::printf("BIOS 0040:00F1 signature %02X, block %04X:%04X, hook flag %02X, video mode %u\n",
              Byte(plat::bios::kSignature), PeekWord(plat::bios::kBlockSegment),
              PeekWord(plat::bios::kBlockOffset), Byte(plat::bios::kHookFlag),
              Byte(plat::bios::kVideoMode));
  // InitialiseMemory writes the signature after the block and the pointers to it, so a match means
  // they were filled in.
  if (Byte(plat::bios::kSignature) != plat::bios::kSignatureValue) return 1;
  block = plat::block::Address(0);
  std::printf("Environment block\n");
  for (const plat::block::Field& field : plat::block::kFields) Show(field);
  // Read from the block, not from the layout constant, so the dump follows what the memory holds.
  const uint16_t macro = W(plat::block::kMacroAreaOffset.offset);
  std::printf("Macro area at +%03X\n", macro);
  for (const plat::block::Field& field : plat::macro_area::kHeaderFields) Show(field, macro);
  std::printf("Master environment\n");
  for (const std::string& variable : plat::MasterEnvironment())
    std::printf("  %s\n", variable.c_str());
  return 0;
}
