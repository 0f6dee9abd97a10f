// The key script of a headless run (KST_KEYS): the keys an operator would type,
// in a readable notation, with marks for screen dumps, keys typed ahead and
// pauses.
//
//   plain characters are typed as themselves (the text is UTF-8: a character
//   of code page 437 types its byte); line breaks are ignored; a line whose
//   first character is "#" is a comment;
//   <Enter> <Esc> <F1> <Ctrl-Q> <Alt-X> ... named keys; <lt> types "<";
//   <Key:C:S> a raw BIOS pair (character, scan code) in decimal;
//   <Dump> or <Dump:NAME> dumps the screen when the program next waits or polls;
//   <Ahead> ... </Ahead> keys typed ahead: into the BIOS buffer at once;
//   <Wait:N> N tenths of a second pass before the next key arrives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace plat::kbd {

struct ScriptItem {
  enum Kind { kKey, kDump, kWait };
  Kind kind = kKey;
  Key key;             // kKey
  bool ahead = false;  // kKey: typed ahead
  std::string name;    // kDump: the dump's name (unnamed ones are numbered 001, 002, ...)
  int tenths = 0;      // kWait
};

struct KeyScript {
  std::vector<ScriptItem> items;
  uint32_t fingerprint = 0;  // of the text, so that a session notices another script
};

// The key of a name of the notation ("Enter", "ShiftF1", "Ctrl-Q", "Alt-Minus");
// false when the name is none.
bool NamedKey(const std::string& name, Key& key);

// Parses a script. On a fault: false, with the line and the reason in error.
bool ParseKeyScript(const std::string& text, KeyScript& script, std::string& error);

}  // namespace plat::kbd
