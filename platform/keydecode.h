// From what a terminal sends to the keys of the PC keyboard: each key as the
// BIOS gives it (character and scan code, US layout), from the sequences of
// xterm and its relatives, tmux and screen, rxvt and the Linux console.
#pragma once

#include <array>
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

// The terminal's bytes that wait to be decoded, in a buffer of fixed size taken
// from the front by an index: decoding costs the same per byte however long a
// paste is, and nothing more is read while the buffer is well filled (the rest
// waits in the terminal).
class KeyBytes {
 public:
  static constexpr std::size_t kCapacity = 4096;

  // How many bytes may be read now: none while the buffer is more than half
  // full, else at least one.
  std::size_t Room() const;
  // Adds bytes that were read, at most Room() of them.
  void Append(std::string_view bytes);
  std::string_view Waiting() const {
    return std::string_view(bytes_.data() + begin_, end_ - begin_);
  }
  void Consume(std::size_t count);
  bool Empty() const { return begin_ == end_; }
  // The bytes moved to the front so far (no more than were taken).
  std::size_t Moved() const { return moved_; }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t begin_ = 0, end_ = 0, moved_ = 0;
};

// Decodes the first key of the bytes (never empty). With `final` (no more bytes
// came within the Esc timeout) an unfinished sequence is taken as what was
// typed: a lone Esc is the Esc key.
Decoded Decode(std::string_view bytes, bool final);

}  // namespace plat::kbd
