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

#include <cstddef>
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

// A parsed script in its compact form, four bytes an item, which the launcher
// keeps for its session in a file that every program maps and reads by
// position (a script of millions of keys is parsed once, and costs only the
// pages a program reaches).
class ScriptView {
 public:
  ScriptView() = default;
  ScriptView(const uint32_t* items, std::size_t count, const char* names, std::size_t namesSize)
      : items_(items), count_(count), names_(names), namesSize_(namesSize) {}
  std::size_t Size() const { return count_; }
  ScriptItem Item(std::size_t i) const;
  ScriptItem::Kind KindAt(std::size_t i) const;

 private:
  const uint32_t* items_ = nullptr;
  std::size_t count_ = 0;
  const char* names_ = nullptr;  // the dump names, each ended by NUL
  std::size_t namesSize_ = 0;
};

struct KeyScript {
  std::vector<uint32_t> items;  // compact items (ScriptView)
  std::string names;            // the dumps' names, each ended by NUL
  uint32_t fingerprint = 0;     // of the text, so that a session notices another script
  ScriptView View() const { return {items.data(), items.size(), names.data(), names.size()}; }
};

// The key of a name of the notation ("Enter", "ShiftF1", "Ctrl-Q", "Alt-Minus");
// false when the name is none.
bool NamedKey(const std::string& name, Key& key);

// Parses a script. On a fault: false, with the line and the reason in error.
bool ParseKeyScript(const std::string& text, KeyScript& script, std::string& error);

// Reads a script file whole; false with the reason (no such file, a directory...).
bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error);

// Writes the compact file of a parsed script (a new file: false when it exists).
bool WriteKeyScriptFile(const KeyScript& script, const std::string& path, std::string& error);
// The view of the bytes of such a file; false when they are not one.
bool DecodeKeyScript(const void* bytes, std::size_t size, ScriptView& view, uint32_t& fingerprint);

}  // namespace plat::kbd
