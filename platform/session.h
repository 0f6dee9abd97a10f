// The memory of one workstation session: the PC's conventional megabyte at its
// real-mode addresses, followed by an area that only the platform layer uses.
//
// The launcher creates the session file; every program of the session maps it
// shared through the environment variable KST_MEMORY. A process started without
// a session gets a private, zeroed memory of the same shape, so the signature is
// missing and the start-up check refuses to run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr const char* kMemoryVariable = "KST_MEMORY";

constexpr std::size_t kConventionalSize = 0x100000;

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

// BIOS data area and the inter-application area.
namespace bios {
constexpr uint32_t kDataSegmentBase = 0x400;  // offsets in segment 0x40 are from here
constexpr uint32_t kKeyboardHead = 0x41A;     // word: offset in segment 0x40
constexpr uint32_t kKeyboardTail = 0x41C;     // word
constexpr uint32_t kKeyboardBuffer = 0x41E;   // 16 words: character, then scan code
constexpr uint32_t kKeyboardBufferEnd = 0x43E;
constexpr uint32_t kKeyboardBufferStart = 0x480;  // word: where the buffer starts, in segment 0x40
constexpr uint32_t kKeyboardBufferLimit = 0x482;  // word: where it ends
constexpr uint32_t kVideoMode = 0x449;            // byte: 3 colour text, 7 monochrome
constexpr uint32_t kScreenColumns = 0x44A;        // word
constexpr uint32_t kCursorPosition = 0x450;       // page 0: column byte, row byte (from 0)
constexpr uint32_t kCursorEndLine = 0x460;        // byte
constexpr uint32_t kCursorStartLine = 0x461;      // byte; bit 5 set hides the cursor
constexpr uint32_t kActivePage = 0x462;
constexpr uint32_t kSignature = 0x4F1;     // 0x11 while the launcher is resident
constexpr uint32_t kBlockOffset = 0x4F2;   // word
constexpr uint32_t kBlockSegment = 0x4F4;  // word
constexpr uint32_t kHookFlag = 0x4F6;      // 0x12: post-command hook offered
constexpr uint8_t kSignatureValue = 0x11;
constexpr uint8_t kHookFlagValue = 0x12;
}  // namespace bios

// Where the launcher puts what it owns. Programs never rely on these numbers:
// they find the block through the BIOS words, the master environment through
// the block.
namespace layout {
constexpr uint16_t kBlockSegment = 0x9000;
constexpr uint16_t kBlockOffset = 0x0010;
constexpr uint16_t kMacroAreaOffset = 0x0300;    // relative to the block start
constexpr uint16_t kHookPointerOffset = 0x0800;  // in the block's segment
constexpr uint16_t kServiceBase = 0xFE00;        // service routine offsets in the block's segment
constexpr uint16_t kMasterEnvSegment = 0x8000;
constexpr uint16_t kMasterEnvMaxParagraphs = 0x0800;  // 32 KiB
constexpr uint16_t kColourVideoSegment = 0xB800;
constexpr uint16_t kMonoVideoSegment = 0xB000;
}  // namespace layout

constexpr std::size_t kScreenBytes = 4000;

// The platform's own state, after the conventional megabyte. Each module owns a
// fixed region and keeps its own struct there (checked against the size).
struct PlatformArea {
  char magic[8];  // "KSTPLAT1" once the launcher (or a private memory) has set it up
  uint32_t version;
  uint32_t launcherPid;
  char rootDirectory[128];  // DOS path of the suite's root, "C:\KST"
  uint8_t dos[16384];       // drive map, current drive and directories (dos.cpp)
  uint8_t clock[256];       // the session's own date and time (clock.cpp)
  uint8_t keyboard[4096];   // headless key script position and typed-ahead state (keyboard.cpp)
  uint8_t terminal[8192];   // what the terminal shows now, for changed-cell output (terminal.cpp)
  uint8_t services[1024];   // help context, hook state (services.cpp)
  uint8_t recman[1024];     // record-manager session settings (recman)
  uint32_t frameCommonSize;
  uint8_t frameCommon[65536];  // kept across a chain in place
};

constexpr std::size_t kPlatformAreaSize = 0x20000;
static_assert(sizeof(PlatformArea) <= kPlatformAreaSize);
constexpr std::size_t kSessionFileSize = kConventionalSize + kPlatformAreaSize;

// The mapped memory of this process (attached on first use).
uint8_t* Memory();
PlatformArea& Area();
// True when this process runs in a launcher's session.
bool InSession();

inline uint8_t& Byte(uint32_t linear) {
  return Memory()[linear & (kConventionalSize - 1)];
}
uint16_t PeekWord(uint32_t linear);
void PokeWord(uint32_t linear, uint16_t value);

// The launcher's side: creates the session file and maps it in this process.
// Returns false with a message when the file cannot be made.
bool CreateSession(const std::string& path, std::string& error);
// Drops the mapping of this process (the launcher calls it before removing the file).
void DetachSession();

}  // namespace plat
