// KSTDUMP [MEMORY-FILE]: prints the environment block, its macro area header
// and the DOS master environment of a session (the running one by default).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process.h"
#include "platform/session.h"

namespace {

using plat::Byte;
using plat::PeekWord;

uint32_t block = 0;

uint8_t B(uint16_t offset) {
  return Byte(block + offset);
}
uint16_t W(uint16_t offset) {
  return PeekWord(block + offset);
}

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

void Field(const char* name, uint16_t offset, int width) {
  std::printf("  %03X  %-26s \"%s\"\n", offset, name, Text(offset, width).c_str());
}

void Word(const char* name, uint16_t offset) {
  std::printf("  %03X  %-26s %u\n", offset, name, W(offset));
}

void Bytes(const char* name, uint16_t offset, int count) {
  std::printf("  %03X  %-26s", offset, name);
  for (int i = 0; i < count; ++i) std::printf(" %02X", B(static_cast<uint16_t>(offset + i)));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: KSTDUMP [MEMORY-FILE]\n");
    return 2;
  }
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
  if (Byte(plat::bios::kSignature) != plat::bios::kSignatureValue) return 1;
  block = plat::Linear(PeekWord(plat::bios::kBlockSegment), PeekWord(plat::bios::kBlockOffset));
  std::printf("Environment block\n");
  Field("processing date", 0x00, 11);
  Bytes("menu group, item", 0x0B, 2);
  Bytes("colours 1", 0x0D, 7);
  Bytes("cursor lines", 0x14, 2);
  Field("company code", 0x1A, 6);
  Field("company name", 0x20, 20);
  Field("drive letters", 0x34, 28);
  Bytes("menu parameters", 0x50, 6);
  Bytes("colours 2", 0x56, 4);
  Field("system id", 0x5F, 2);
  Bytes("retrace flag", 0x63, 1);
  Field("hot key 1", 0x6E, 32);
  Field("hot key 2", 0x8E, 32);
  Field("screen title", 0xAE, 30);
  Field("zoom file", 0xE0, 8);
  Field("user name", 0xF0, 16);
  Bytes("launch request code", 0x100, 3);
  Field("return program", 0x104, 80);
  Field("command line", 0x154, 80);
  Field("system directory", 0x1A4, 28);
  Bytes("started by launcher", 0x1C0, 1);
  Bytes("menu state", 0x1C1, 2);
  Word("warning beep frequency", 0x1EC);
  Word("warning beep duration", 0x1EE);
  Word("error beep duration", 0x1F0);
  Word("error beep frequency 1", 0x1F2);
  Word("error beep frequency 2", 0x1F4);
  Bytes("pop-up state, shadow", 0x1F6, 2);
  Word("macro area offset", 0x1F8);
  Word("master env segment", 0x1FA);
  Word("master env paragraphs", 0x1FC);
  std::printf("  204  service table             ");
  for (uint16_t o = 0x204; o <= 0x230; o += 2) std::printf(" %04X", W(o));
  std::printf("\n");
  uint16_t macro = W(0x1F8);
  std::printf("Macro area at +%03X\n", macro);
  Field("file name", static_cast<uint16_t>(macro), 12);
  Bytes("kind, state", static_cast<uint16_t>(macro + 0x0C), 2);
  Word("play position", static_cast<uint16_t>(macro + 0x0E));
  Word("count", static_cast<uint16_t>(macro + 0x10));
  Word("capacity", static_cast<uint16_t>(macro + 0x12));
  Word("delay", static_cast<uint16_t>(macro + 0x14));
  std::printf("Master environment\n");
  for (const std::string& variable : plat::MasterEnvironment())
    std::printf("  %s\n", variable.c_str());
  return 0;
}
