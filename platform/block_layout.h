// The environment block and its macro area: every field that a program of the
// system or the launcher reads or writes, declared once. Offsets are relative to
// the start of the block (macro fields to the start of the macro area); words
// are 16-bit little-endian; a text field is NUL-padded to its width.
//
// Code names a field here and takes its offset and width from it; KSTDUMP prints
// the block from kFields, so a field added here is shown there too.
#pragma once

#include <cstdint>

namespace plat::block {

enum class Shape : uint8_t {
  kByte,   // one byte
  kWord,   // one 16-bit word
  kBytes,  // bytes shown in hex
  kText,   // text, NUL-padded
  kWords,  // a run of words
};

struct Field {
  uint16_t offset;
  uint16_t width;  // in bytes
  Shape shape;
  const char* holds;
  constexpr uint16_t End() const { return static_cast<uint16_t>(offset + width); }
};

// --- the block ------------------------------------------------------------------
// Month abbreviation (3), day (2), century (2), year (2), month number (2).
inline constexpr Field kProcessingDate{0x00, 11, Shape::kText, "processing date"};
inline constexpr Field kProcessingDay{0x03, 2, Shape::kText, "processing day"};
inline constexpr Field kProcessingYear{0x07, 2, Shape::kText, "processing year"};
inline constexpr Field kProcessingMonth{0x09, 2, Shape::kText, "processing month number"};
inline constexpr Field kMenuGroup{0x0B, 1, Shape::kByte, "current menu group"};
inline constexpr Field kMenuItem{0x0C, 1, Shape::kByte, "current menu item"};
// Colour scheme, part 1: normal foreground, normal background, border, high
// foreground, flash foreground, flash-inverse foreground, underline foreground.
inline constexpr Field kColours1{0x0D, 7, Shape::kBytes, "colours (part 1)"};
inline constexpr Field kNormalForeground{0x0D, 1, Shape::kByte, "normal foreground"};
inline constexpr Field kNormalBackground{0x0E, 1, Shape::kByte, "normal background"};
inline constexpr Field kBorder{0x0F, 1, Shape::kByte, "border"};
inline constexpr Field kHighForeground{0x10, 1, Shape::kByte, "high-intensity foreground"};
inline constexpr Field kFlashForeground{0x11, 1, Shape::kByte, "flash foreground"};
inline constexpr Field kFlashInverseForeground{0x12, 1, Shape::kByte, "flash-inverse foreground"};
inline constexpr Field kUnderlineForeground{0x13, 1, Shape::kByte, "underline foreground"};
// Both 0: the cursor uses lines 6 and 7.
inline constexpr Field kCursorStart{0x14, 1, Shape::kByte, "cursor start line"};
inline constexpr Field kCursorEnd{0x15, 1, Shape::kByte, "cursor end line"};
inline constexpr Field kScreenDelay{0x16, 2, Shape::kWord, "screen delay"};
inline constexpr Field kPrintAddress{0x18, 1, Shape::kByte, "print-address flag"};
// The code also names the company's data directory.
inline constexpr Field kCompanyCode{0x1A, 6, Shape::kText, "company code"};
inline constexpr Field kCompanyName{0x20, 20, Shape::kText, "company name"};
// Two letters per application code in the fixed order UT AR OE IV MF AP PO PR
// JC GL BB FA LO SS: the data drive, then the work drive.
inline constexpr Field kDriveLetters{0x34, 28, Shape::kText, "drive letters"};
// What the menu hands to the program it starts.
inline constexpr Field kMenuParameters{0x50, 6, Shape::kBytes, "menu parameters"};
inline constexpr Field kApplicationNumber{0x50, 1, Shape::kByte, "application number"};
inline constexpr Field kLaunchParameter{0x51, 1, Shape::kByte, "launch parameter"};
inline constexpr Field kItemFlags{0x52, 2, Shape::kBytes, "item flags"};
inline constexpr Field kShellSetup{0x54, 1, Shape::kByte, "shell set-up done"};
inline constexpr Field kSecurityMode{0x55, 1, Shape::kByte, "security mode"};  // 1 = levels, 0 = passwords
// Colour scheme, part 2: help foreground and background, notes and zoom
// foreground and background.
inline constexpr Field kColours2{0x56, 4, Shape::kBytes, "colours (part 2)"};
inline constexpr Field kHelpForeground{0x56, 1, Shape::kByte, "help foreground"};
inline constexpr Field kHelpBackground{0x57, 1, Shape::kByte, "help background"};
inline constexpr Field kZoomForeground{0x58, 1, Shape::kByte, "zoom foreground"};
inline constexpr Field kZoomBackground{0x59, 1, Shape::kByte, "zoom background"};
inline constexpr Field kConfigured{0x5A, 1, Shape::kByte, "configuration flag"};
inline constexpr Field kLockRetries{0x5B, 1, Shape::kByte, "lock retries"};
inline constexpr Field kLockDelay{0x5C, 2, Shape::kWord, "lock retry delay"};
inline constexpr Field kSystemId{0x5F, 2, Shape::kText, "system id"};  // empty means "UT"
inline constexpr Field kScreenPageLength{0x61, 1, Shape::kByte, "screen page length"};
inline constexpr Field kDiskPageLength{0x62, 1, Shape::kByte, "disk page length"};
inline constexpr Field kRetrace{0x63, 1, Shape::kByte, "retrace-wait flag"};
// A hot key is one byte and NUL, or NUL and a scan code.
inline constexpr Field kHotKey1{0x6E, 2, Shape::kBytes, "hot key 1"};
inline constexpr Field kHotKey1Command{0x70, 30, Shape::kText, "hot key 1 command"};
inline constexpr Field kHotKey2{0x8E, 2, Shape::kBytes, "hot key 2"};
inline constexpr Field kHotKey2Command{0x90, 30, Shape::kText, "hot key 2 command"};
inline constexpr Field kScreenTitle{0xAE, 30, Shape::kText, "screen title"};
inline constexpr Field kZoomFile{0xE0, 8, Shape::kText, "zoom file"};
// A suffix "." and three digits names the user's screen group.
inline constexpr Field kUserName{0xF0, 16, Shape::kText, "user name"};
// The launch request: its code, the return program and the command line, the
// texts ended by a carriage return.
inline constexpr Field kLaunchCode{0x100, 3, Shape::kBytes, "launch request code"};
inline constexpr Field kLaunchKind{0x100, 1, Shape::kByte, "launch request kind"};
inline constexpr Field kLaunchMarker{0x101, 1, Shape::kByte, "launch request marker"};  // 1 with kind 0
inline constexpr Field kLaunchMemoryFlag{0x102, 1, Shape::kByte, "launch memory flag"};
inline constexpr Field kReturnProgram{0x104, 80, Shape::kText, "return program"};
inline constexpr Field kCommandLine{0x154, 80, Shape::kText, "command line"};
inline constexpr Field kSystemDirectory{0x1A4, 28, Shape::kText, "system directory"};
inline constexpr Field kStartedByLauncher{0x1C0, 1, Shape::kByte, "started by launcher"};
inline constexpr Field kMenuState1{0x1C1, 1, Shape::kByte, "menu state 1"};
inline constexpr Field kMenuState2{0x1C2, 1, Shape::kByte, "menu state 2"};
inline constexpr Field kWarningFrequency{0x1EC, 2, Shape::kWord, "warning beep frequency"};
inline constexpr Field kWarningDuration{0x1EE, 2, Shape::kWord, "warning beep duration"};
inline constexpr Field kErrorDuration{0x1F0, 2, Shape::kWord, "error beep duration"};
inline constexpr Field kErrorFirst{0x1F2, 2, Shape::kWord, "error beep frequency 1"};
inline constexpr Field kErrorSecond{0x1F4, 2, Shape::kWord, "error beep frequency 2"};
inline constexpr Field kPopUpState{0x1F6, 1, Shape::kByte, "pop-up state"};  // 2 while a pop-up is up
inline constexpr Field kShadowAttribute{0x1F7, 1, Shape::kByte, "shadow attribute"};
inline constexpr Field kMacroAreaOffset{0x1F8, 2, Shape::kWord, "macro area offset"};
inline constexpr Field kMasterEnvSegment{0x1FA, 2, Shape::kWord, "master env segment"};
inline constexpr Field kMasterEnvParagraphs{0x1FC, 2, Shape::kWord, "master env paragraphs"};
// Words naming the launcher's service routines, as offsets in the block's
// segment; the word at kHookPointer names a far pointer instead.
inline constexpr Field kServiceTable{0x204, 0x2E, Shape::kWords, "service table"};
inline constexpr Field kServiceGetHelpContext{0x204, 2, Shape::kWord, "service: get help context"};
inline constexpr Field kServiceCopyFile{0x208, 2, Shape::kWord, "service: copy file"};
inline constexpr Field kServiceRecordManager{0x210, 2, Shape::kWord, "service: record manager"};
inline constexpr Field kService218{0x218, 2, Shape::kWord, "service 218"};
inline constexpr Field kService21A{0x21A, 2, Shape::kWord, "service 21A"};
inline constexpr Field kServiceSetHelpContext{0x222, 2, Shape::kWord, "service: set help context"};
inline constexpr Field kServiceRunCommand{0x224, 2, Shape::kWord, "service: run command"};
inline constexpr Field kHookPointer{0x22C, 2, Shape::kWord, "post-command hook pointer"};
inline constexpr Field kServiceNotify{0x230, 2, Shape::kWord, "service: notify"};

// Every field in block order, the whole fields before their parts.
inline constexpr Field kFields[] = {
    kProcessingDate,  kMenuGroup,        kMenuItem,         kColours1,
    kCursorStart,     kCursorEnd,        kScreenDelay,      kPrintAddress,
    kCompanyCode,     kCompanyName,      kDriveLetters,     kMenuParameters,
    kColours2,        kConfigured,       kLockRetries,      kLockDelay,
    kSystemId,        kScreenPageLength, kDiskPageLength,   kRetrace,
    kHotKey1,         kHotKey1Command,   kHotKey2,          kHotKey2Command,
    kScreenTitle,     kZoomFile,         kUserName,         kLaunchCode,
    kReturnProgram,   kCommandLine,      kSystemDirectory,  kStartedByLauncher,
    kMenuState1,      kMenuState2,       kWarningFrequency, kWarningDuration,
    kErrorDuration,   kErrorFirst,       kErrorSecond,      kPopUpState,
    kShadowAttribute, kMacroAreaOffset,  kMasterEnvSegment, kMasterEnvParagraphs,
    kServiceTable,
};

// The block's fixed fields end with the service table; the macro area lies after.
inline constexpr uint16_t kFixedFieldsEnd = kServiceTable.End();
// Values of fields that have a meaning of their own.
constexpr uint8_t kStartedByLauncherValue = 60;
constexpr uint8_t kPopUpShown = 2;
// Launch request kinds: run the command, then the return program; hand over to
// the named program through the operating system; unload the launcher.
constexpr uint8_t kLaunchRun = 0, kLaunchHandOver = '1', kLaunchUnload = '2';

}  // namespace plat::block

namespace plat::macro_area {

using block::Field;
using block::Shape;

inline constexpr Field kFileName{0x00, 12, Shape::kText, "file name"};
inline constexpr Field kKind{0x0C, 1, Shape::kByte, "kind"};  // 0 global, else user macro
inline constexpr Field kState{0x0D, 1, Shape::kByte, "state"};
inline constexpr Field kPlayPosition{0x0E, 2, Shape::kWord, "play position"};
// Recording: bytes recorded; playback: bytes left to play.
inline constexpr Field kCount{0x10, 2, Shape::kWord, "count"};
inline constexpr Field kCapacity{0x12, 2, Shape::kWord, "capacity"};
inline constexpr Field kDelay{0x14, 2, Shape::kWord, "delay"};  // tenths of a second
inline constexpr Field kStatusWidth{0x16, 2, Shape::kWord, "status width"};
inline constexpr Field kStatusRow{0x18, 2, Shape::kWord, "status row"};
inline constexpr Field kStatusColumn{0x1A, 2, Shape::kWord, "status column"};
inline constexpr Field kPauseAllowed{0x1C, 2, Shape::kWord, "pause allowed"};
inline constexpr Field kSpeedKeys{0x20, 6, Shape::kBytes, "speed keys"};  // slower, faster: 3 bytes each
inline constexpr Field kPauseMessage{0x26, 50, Shape::kText, "pause message"};
// Abort, continue, record from here, single step, no role: 3 bytes each.
inline constexpr Field kPauseKeys{0x58, 15, Shape::kBytes, "pause keys"};
inline constexpr Field kKeyBuffer{0x67, 1000, Shape::kBytes, "key buffer"};
inline constexpr Field kRecordMessage{0x44F, 50, Shape::kText, "record message"};
inline constexpr Field kRecordStopKey{0x481, 3, Shape::kBytes, "record-stop key"};
// A last byte 255 shows the delay after the count.
inline constexpr Field kPlayMessage{0x484, 50, Shape::kText, "play message"};
inline constexpr Field kPlayStopKey{0x4B6, 3, Shape::kBytes, "play-stop key"};
inline constexpr Field kStatusAttribute1{0x4B9, 2, Shape::kWord, "status attribute 1"};
inline constexpr Field kStatusAttribute2{0x4BB, 2, Shape::kWord, "status attribute 2"};

// The header fields KSTDUMP shows (the buffer and the texts it leaves out).
inline constexpr Field kHeaderFields[] = {
    kFileName, kKind,        kState,     kPlayPosition, kCount,        kCapacity,
    kDelay,    kStatusWidth, kStatusRow, kStatusColumn, kPauseAllowed,
};

constexpr uint16_t kSize = kStatusAttribute2.End();
constexpr int kBufferSize = kKeyBuffer.width;
constexpr int kMessageLength = kPauseMessage.width;

// Macro states.
constexpr int kIdle = 0, kPlaying = 1, kRecording = 2, kPaused = 3;
constexpr int kPlayingToo = 4;  // handled as kPlaying; only a launcher could set it

}  // namespace plat::macro_area
