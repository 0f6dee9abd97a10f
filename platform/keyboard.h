// The BIOS keyboard of the emulated workstation: every key as its scan code and
// character (US layout), through the BIOS type-ahead buffer in the session
// memory (0040:001A-003D), so keys typed ahead pass from program to program.
//
// Keys come from the terminal, decoded from the sequences of the common
// terminals, or in a headless run from the key script named by KST_KEYS.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scancodes.h"

namespace plat::kbd {

struct Key {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// int 16h function 0: waits for a key; the screen is brought up to date first.
Key Wait();
// int 16h function 1: whether a key waits, without taking it.
bool Peek(Key& key);
// Peek and take: the waiting key, or false when none waits.
bool ReadNoWait(Key& key);
// Waits up to `milliseconds`, or until a key comes (which stays in the buffer):
// what a program that polls for keys does while it has nothing else to do. A
// poll itself never waits. In a headless run the session's clock moves on.
void IdleWait(int milliseconds);
// Discards every key waiting in the buffer.
void Flush();
// Before this process ends or is replaced by the next program of a live
// session (done at exit by itself): the keys it has read from the terminal but
// not yet decoded (a sequence not yet whole, keys beyond a full buffer) are
// kept for the next program.
void CarryTypedAhead();

// The BIOS key text of a key: the character, or NUL + scan code.
std::string KeyText(const Key& key);

// Puts a key into the BIOS buffer as if it had been typed (int 16h function 5);
// false when the buffer is full (15 keys). Byte 255 and NUL NUL are no keys and
// are dropped.
bool Stuff(const Key& key);

// A headless run: starts the key script named by KST_KEYS again from its
// beginning, with an empty buffer (tests; a new session starts there anyway).
void RestartScript();
// The launcher's side of a headless run: reads and parses the key script at
// path once for the whole session, into a compact file in the session's
// directory that every program reads by position. False with the reason (the
// file, the line of a fault).
bool InstallScript(const std::string& path, const std::string& directory, std::string& error);

}  // namespace plat::kbd
