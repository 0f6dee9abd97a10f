#include "runtime/startup.h"

#include <cstdlib>

#include "platform/block.h"
#include "platform/session.h"
#include "platform/video.h"
#include "runtime/colours.h"
#include "runtime/console.h"
#include "runtime/envblock.h"
#include "runtime/keys.h"
#include "runtime/macros.h"

namespace rtm {
namespace {

bool started = false;

constexpr const char* kNotInitialized = "Kestrane Environment not initialized.";
constexpr const char* kNotDirect = "May not be executed directly. Type KST <ENTER> to execute.";

// Ends the program with a message in colour 7 on 0 on a line of its own. The
// line is written by teletype at the BIOS cursor, so that a program started on
// its own leaves the message readable in the terminal it was started from.
[[noreturn]] void Refuse(const char* message, bool clearScreen) {
  if (clearScreen) {
    ClearTextScreen();
    plat::term::SetCursorPosition(0, 0);
  }
  SetColour(7, 0);
  int row = 0, column = 0;
  plat::term::GetCursorPosition(row, column);
  if (column != 0) {
    plat::term::Teletype("\r\n");
    plat::term::GetCursorPosition(row, column);
  }
  SetPosition(static_cast<Int>(row + 1), 1);
  PrintText(Text(kScreenColumns, ' '), 1);
  plat::term::Teletype(std::string(message) + "\r\n");
  plat::term::Refresh();
  std::exit(1);
}

}  // namespace

Text HotKeyField(Int offset) {
  Text key = EnvPeekFixed(offset, 2);
  if (key[1] == '\0') key.resize(1);
  return key;
}

void StartupCheck(Real& offset, Real& segment) {
  if (started) return;
  started = true;
  if (!plat::block::Present()) Refuse(kNotInitialized, true);
  const plat::block::Pointer block = plat::block::Find();
  offset = block.offset;
  segment = block.segment;
  InitEnvironment(0, 0);
  if (EnvPeekByte(plat::block::kStartedByLauncher.offset) == plat::block::kStartedByLauncherValue)
    return;
  Refuse(kNotDirect, false);
}

void StartupCheckAlias(Real& offset, Real& segment) {
  StartupCheck(offset, segment);
}

void StartupCheckSimple(Int& value) {
  value = 0;
  Real offset = 0, segment = 0;
  StartupCheck(offset, segment);
}

void InitEnvironment(Int /*a*/, Int /*b*/) {
  Int offset = 0, segment = 0;
  GetEnvironmentPointer(offset, segment);
  LoadColourScheme();
  LoadMacroSettings();
  int start = EnvPeekByte(plat::block::kCursorStart.offset),
      end = EnvPeekByte(plat::block::kCursorEnd.offset);
  if (start == 0 && end == 0) {
    start = 6;
    end = 7;
  }
  SetCursorLines(start, end);
  LoadHotKey(1, HotKeyField(plat::block::kHotKey1.offset));
  LoadHotKey(2, HotKeyField(plat::block::kHotKey2.offset));
}

void PrepareChain() {}

void CanDefineZoom(Int& answer) {
  answer = 0;
}

void CanDefineZoomAlias(Int& answer) {
  answer = 0;
}

// Reached only when CanDefineZoom allows the zoom definer, which it never does.
void StartZoomDefiner(const Text& /*commandLine*/) {}

void ResetFileHandle(Int /*slot*/, Int& state) {
  state = kResetFileState;
}

void ReservedEntry17() {}

void ReservedEntry30(Int /*any*/) {}

void ReservedEntry34() {}

}  // namespace rtm
