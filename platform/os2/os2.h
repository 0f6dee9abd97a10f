// The OS/2 family calls that the text file viewer makes, stood in over the
// workstation's own layers: files through the DOS layer (DOS paths, handles on
// host files), keys by scan code from the BIOS keyboard, the speaker, the
// session clock. Only what the viewer relies on is given; every call returns 0
// or a DOS error code, as the family interface does.
#pragma once

#include <cstdint>
#include <string>

namespace plat::os2 {

// --- machine mode -------------------------------------------------------------

constexpr uint8_t kModeReal = 0, kModeProtected = 1;
// The workstation is a DOS machine: always real mode.
uint16_t DosGetMachineMode(uint8_t& mode);

// --- signals ------------------------------------------------------------------

constexpr uint16_t kSigCtrlC = 1;
// Actions of DosSetSigHandler.
constexpr uint16_t kSigActionDefault = 0, kSigActionIgnore = 1, kSigActionHandler = 2;
using SignalHandler = void (*)(uint16_t argument, uint16_t signal);

// Gives the Ctrl-C signal (an interrupt sent to the process) to a handler, to
// the default action or to nothing; the previous handler and action come back.
// Ctrl-C typed on the keyboard is a key, not a signal.
uint16_t DosSetSigHandler(SignalHandler handler, SignalHandler& previousHandler,
                          uint16_t& previousAction, uint16_t action, uint16_t signal);
// 1 holds the signals until 0 releases them (a held signal comes at the release).
uint16_t DosHoldSignal(uint16_t hold);

// --- files --------------------------------------------------------------------

using HFILE = int;

// Open flag: open the file when it exists, fail when it does not (creating and
// replacing files is not stood in).
constexpr uint16_t kOpenIfExists = 0x0001;
// Open mode: access, sharing and inheritance.
constexpr uint16_t kAccessReadOnly = 0x0000, kAccessWriteOnly = 0x0001, kAccessReadWrite = 0x0002,
                   kShareDenyNone = 0x0040, kNoInherit = 0x0080;
// Action taken, as DosOpen reports it.
constexpr uint16_t kFileExisted = 1;

// Opens a file that exists by its DOS path. Only regular files open: a
// directory, a pipe or a device gives kAccessDenied.
uint16_t DosOpen(const std::string& name, HFILE& file, uint16_t& action, uint16_t openFlag,
                 uint16_t openMode);
uint16_t DosClose(HFILE file);
uint16_t DosRead(HFILE file, void* buffer, uint16_t count, uint16_t& bytesRead);

// Move methods of DosChgFilePtr.
constexpr uint16_t kFileBegin = 0, kFileCurrent = 1, kFileEnd = 2;
uint16_t DosChgFilePtr(HFILE file, int64_t distance, uint16_t method, uint64_t& newPointer);

// Level 1 of DosQFileInfo: the standard file information.
struct FileStatus {
  uint16_t dateCreation = 0, timeCreation = 0;
  uint16_t dateLastAccess = 0, timeLastAccess = 0;
  uint16_t dateLastWrite = 0, timeLastWrite = 0;
  // 64-bit, as in the large-file forms of the interface: a file of any length
  // can be viewed to its end.
  uint64_t fileSize = 0;   // bytes
  uint64_t allocated = 0;  // bytes in whole clusters of 4096
  uint16_t attributes = 0;
};
constexpr uint16_t kFileInfoStandard = 1;
uint16_t DosQFileInfo(HFILE file, uint16_t level, FileStatus& status);

// --- speaker, clock, process --------------------------------------------------

// A tone of the speaker for a duration in milliseconds; returns when it is over.
uint16_t DosBeep(uint16_t frequency, uint16_t milliseconds);
// Gives up the processor for a time (on a fixed session clock, time moves on).
uint16_t DosSleep(uint32_t milliseconds);

struct DateTime {
  uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  uint8_t day = 1, month = 1;
  uint16_t year = 1980;
  int16_t timezone = -1;  // not known
  uint8_t weekday = 0;    // 0 = Sunday
};
uint16_t DosGetDateTime(DateTime& moment);

// Ends the process: action 1 ends all its threads (the only one stood in). A
// Linux parent sees the low byte of the code.
[[noreturn]] void DosExit(uint16_t action, uint16_t code);

// --- keyboard -----------------------------------------------------------------

// KbdGetStatus / KbdSetStatus: the echo mode bits of the mask.
constexpr uint16_t kKbdEchoOn = 0x0001, kKbdEchoOff = 0x0002, kKbdRawMode = 0x0004,
                   kKbdCookedMode = 0x0008;
struct KbdInfo {
  uint16_t size = 10;
  uint16_t mask = kKbdEchoOn | kKbdCookedMode;
  uint16_t turnAround = 0x000D;
  uint16_t interim = 0;
  uint16_t shiftState = 0;
};
uint16_t KbdGetStatus(KbdInfo& info, uint16_t handle);
uint16_t KbdSetStatus(const KbdInfo& info, uint16_t handle);

struct KbdKeyInfo {
  uint8_t character = 0;  // 0 (or 0xE0) for an extended key
  uint8_t scan = 0;
  uint8_t status = 0;  // kKeyReceived when a key came
  uint16_t shiftState = 0;
  uint32_t time = 0;  // milliseconds since midnight when the key was taken
};
constexpr uint8_t kKeyReceived = 0x40;
constexpr uint16_t kIoWait = 0, kIoNoWait = 1;

// A key from the BIOS keyboard: with kIoWait the screen is brought up to date
// and the call waits; with kIoNoWait it looks once (status 0 when none waits).
uint16_t KbdCharIn(KbdKeyInfo& key, uint16_t wait, uint16_t handle);
// The waiting key without taking it (status 0 when none waits).
uint16_t KbdPeek(KbdKeyInfo& key, uint16_t handle);
uint16_t KbdFlushBuffer(uint16_t handle);

}  // namespace plat::os2
