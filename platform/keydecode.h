// From what a terminal sends to the keys of the PC keyboard: each key as the
// BIOS gives it (character and scan code, US layout), from the sequences of
// xterm and its relatives, tmux and screen, rxvt and the Linux console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace plat::kbd {

// Scan codes of the keys that have no character.
// The key that types a byte on the US keyboard: "a" is 0x61/0x1E, "A" 0x41/0x1E,
// Ctrl-Q 0x11/0x10, Esc 0x1B/0x01, Enter 0x0D/0x1C, Backspace 0x08/0x0E (0x7F
// too, as terminals send it). Bytes from 128 come with scan code 0, as the
// keypad's Alt-number entry gives them.
Key CharacterKey(uint8_t character);
// Alt with a letter, a digit, "-" or "=": {0, 0} for any other character.
Key AltKey(uint8_t character);
// A key with no character: {0, scan}.
constexpr Key Extended(uint8_t scanCode) {
  return Key{0, scanCode};
}

// Modifiers as the terminals number them (xterm's parameter minus one).
enum Modifier : int { kShift = 1, kAlt = 2, kCtrl = 4 };
// F1-F10 (number 1-10) with modifiers: Alt before Ctrl before Shift, as the BIOS has it.
Key FunctionKey(int number, int modifiers);
// A key of the cursor pad (its plain scan code) with modifiers: the Ctrl forms
// that the BIOS knows (Ctrl-Left, Ctrl-Right, Ctrl-Home, Ctrl-End, Ctrl-PgUp,
// Ctrl-PgDn), otherwise the plain key.
Key PadKey(uint8_t plainScan, int modifiers);

struct Decoded {
  enum Kind {
    kKey,      // `key` is the key of the first `length` bytes
    kNothing,  // the first `length` bytes mean no key of the PC (dropped)
    kMore,     // the bytes begin a sequence: wait for more
  };
  Kind kind = kNothing;
  std::size_t length = 0;
  Key key;
};

// Decodes the first key of the bytes (never empty). With `final` (no more bytes
// came within the Esc timeout) an unfinished sequence is taken as what was
// typed: a lone Esc is the Esc key.
Decoded Decode(std::string_view bytes, bool final);

}  // namespace plat::kbd
