/*
 * Hands keys to the program and keeps what that needs in one KeyReader: the queue, the live hot
 * keys, the clock's place and the cursor lines. A key from the keyboard passes the hot-key test
 * and then MacroRecordKey, and either may swallow it and send GetKey round again; queued and macro
 * keys skip both. The macro engine in turn calls back into WaitKey, ReadKeyNoWait and DelayTenths,
 * which therefore must not go through GetKey.
 */
#include "runtime/keys.h"

#include <algorithm>

#include "platform/block_layout.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "runtime/colours.h"
#include "runtime/console.h"
#include "runtime/envblock.h"
#include "runtime/macros.h"
#include "runtime/services.h"

namespace rtm {
namespace {

namespace block = plat::block;
// Set in the start line of the cursor shape, this bit hides the cursor and leaves the line numbers
// intact.
constexpr uint8_t kCursorHidden = 0x20;

struct KeyReader {
  Text typeAhead;
  Text hotKey1, hotKey2;
  bool clockOn = false;
  Int clockRow = 0, clockColumn = 0;
  int cursorStart = 6, cursorEnd = 7;
};

KeyReader& Reader() {
  static KeyReader reader;
  return reader;
}

// Needs a queue that is not empty. A NUL and the byte after it form one key, so T, NUL, semicolon
// comes out as T and then a two-byte key; a NUL at the very end comes out alone.
Text TakeTypeAhead() {
  Text& buffer = Reader().typeAhead;
  std::size_t length = buffer[0] == '\0' && buffer.size() > 1 ? 2 : 1;
  Text key = buffer.substr(0, length);
  buffer.erase(0, length);
  return key;
}

bool IsPlaying(Int state) {
  return state == kMacroPlaying || state == kMacroPaused || state == kMacroPlayingToo;
}

Text TwoDigits(int n) {
  return Text(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace

void GetKey(Text& key) {
  if (!Reader().typeAhead.empty()) {
    key = TakeTypeAhead();
    return;
  }
  if (MacroState() == kMacroRecording) ShowRecordStatus();
  for (;;) {
    // A playing macro answers first; the keyboard only when none plays.
    if (IsPlaying(MacroState())) {
      key = MacroNextKey();
      if (!key.empty()) return;
      // An empty answer means the macro paused, stopped or began recording, so the state is read
      // afresh.
      continue;
    }
    for (;;) {
      WaitKey(key);
      if (key == Reader().hotKey1 || key == Reader().hotKey2) {
        RunHotKeyCommand(key == Reader().hotKey1 ? block::kHotKey1Command.offset
                                                 : block::kHotKey2Command.offset);
        break;  // the command may have started or stopped a macro
      }
      // Comes after the hot-key test, so hot keys are not recorded. It empties the key that ends a
      // recording, and the loop then waits for another.
      MacroRecordKey(key);
      if (!key.empty()) return;
    }
  }
}

void PushKeys(const Text& keys, Int& value) {
  Reader().typeAhead += keys;
  value = 0;
}

void FlushKeys() {
  plat::kbd::Flush();
  Reader().typeAhead.clear();
}

void ReadKeyNoWait(Text& key) {
  plat::kbd::Key pressed;
  key = plat::kbd::ReadNoWait(pressed) ? plat::kbd::KeyText(pressed) : Text();
}

void WaitKey(Text& key) {
  if (!Reader().clockOn) {
    key = plat::kbd::KeyText(plat::kbd::Wait());
    return;
  }
  for (;;) {
    ShowClock(Reader().clockRow, Reader().clockColumn);
    ReadKeyNoWait(key);
    if (!key.empty()) return;
    plat::kbd::IdleWait(kPollMilliseconds);
  }
}

// Writes the block, from which the next program loads its hot keys, and the live copy that GetKey
// compares. Numbers other than 1 and 2 change nothing.
void SetHotKey(Int number, const Text& key, const Text& command) {
  if (number != 1 && number != 2) return;
  const block::Field& keyField = number == 1 ? block::kHotKey1 : block::kHotKey2;
  const block::Field& commandField = number == 1 ? block::kHotKey1Command : block::kHotKey2Command;
  EnvPokeText(keyField.offset, keyField.width, key);
  EnvPokeText(commandField.offset, commandField.width, command);
  LoadHotKey(number, key);
}

void LoadHotKey(int number, const Text& key) {
  (number == 1 ? Reader().hotKey1 : Reader().hotKey2) = key;
}

void SetCursorLines(int start, int end) {
  Reader().cursorStart = start;
  Reader().cursorEnd = end;
}

void ClockOn(Int row, Int column) {
  Reader().clockRow = row;
  Reader().clockColumn = column;
  Reader().clockOn = true;
}

void ClockOff() {
  Reader().clockOn = false;
}

void ShowClock(Int row, Int column) {
  plat::clock::DateTime now = plat::clock::Now();
  const char* suffix = now.hour > 11 ? "pm" : "am";
  // Hour 0 shows as 12 am, 12 as 12 pm and 13 as 1 pm.
  int hour = now.hour == 0 ? 12 : now.hour > 12 ? now.hour - 12 : now.hour;
  // The clock may be drawn between two outputs of the program, which must continue in their own
  // colour and place.
  SaveAttribute();
  SavePosition();
  ColourNormal();
  Text hourText = hour < 10 ? Text(" ") + static_cast<char>('0' + hour) : TwoDigits(hour);
  PrintAt(row, column, hourText);
  ColourFlash();
  PrintAt(row, static_cast<Int>(column + 2), ":");
  ColourNormal();
  PrintAt(row, static_cast<Int>(column + 3), TwoDigits(now.minute) + suffix);
  RestoreAttribute();
  RestorePosition();
}

void CursorOn(Int row, Int column) {
  plat::term::SetCursorPosition(std::clamp<int>(row, 1, 25) - 1,
                                std::clamp<int>(column, 1, 80) - 1);
  plat::term::SetCursorShape(static_cast<uint8_t>(Reader().cursorStart),
                             static_cast<uint8_t>(Reader().cursorEnd));
}

void CursorOff() {
  plat::term::SetCursorShape(static_cast<uint8_t>(Reader().cursorStart | kCursorHidden),
                             static_cast<uint8_t>(Reader().cursorEnd));
}

void DelayTenths(Int n) {
  if (n <= 0) return;
  plat::term::Refresh();  // a pause shows what was drawn before it
  double start = plat::clock::Timer();
  double wanted = n * 0.1;
  for (;;) {
    double elapsed = plat::clock::Timer() - start;
    // A negative time means the timer passed midnight: the wait ends there.
    if (elapsed < 0 || elapsed >= wanted) return;
    double rest = (wanted - elapsed) * 1000;
    // Rounds up to whole milliseconds and sleeps at least 1, so a tiny rest cannot spin; the cap
    // of 50 makes the loop look at the timer again soon, which is how it notices midnight.
    plat::clock::Sleep(std::clamp<int64_t>(static_cast<int64_t>(rest + 0.999), 1, 50));
  }
}

}  // namespace rtm
