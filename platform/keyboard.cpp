#include "platform/keyboard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/keydecode.h"
#include "platform/keyscript.h"
#include "platform/session.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace plat::kbd {
namespace {

using SteadyClock = std::chrono::steady_clock;

// --- the BIOS type-ahead buffer (offsets in segment 0x40) --------------------

constexpr uint16_t kBufferStart = bios::kKeyboardBuffer - 0x400;
constexpr uint16_t kBufferEnd = bios::kKeyboardBufferEnd - 0x400;
constexpr int kFullFrequency = 896, kFullDuration = 50;  // the BIOS's short beep

uint16_t Next(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset >= kBufferEnd ? kBufferStart : offset;
}

bool ValidOffset(uint16_t offset) {
  return offset >= kBufferStart && offset < kBufferEnd && (offset & 1) == 0;
}

// A fresh (zeroed) or damaged buffer starts empty.
void CheckBuffer() {
  if (!ValidOffset(PeekWord(bios::kKeyboardHead)) || !ValidOffset(PeekWord(bios::kKeyboardTail))) {
    PokeWord(bios::kKeyboardHead, kBufferStart);
    PokeWord(bios::kKeyboardTail, kBufferStart);
  }
}

bool BufferEmpty() {
  CheckBuffer();
  return PeekWord(bios::kKeyboardHead) == PeekWord(bios::kKeyboardTail);
}

Key BufferFront() {
  uint16_t word = PeekWord(0x400u + PeekWord(bios::kKeyboardHead));
  return Key{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
}

Key TakeFront() {
  Key key = BufferFront();
  PokeWord(bios::kKeyboardHead, Next(PeekWord(bios::kKeyboardHead)));
  return key;
}

// --- the key script of a headless run -----------------------------------------

constexpr int64_t kTickMilliseconds = 55;           // one BIOS timer tick
constexpr int64_t kIdleLimitMilliseconds = 600000;  // polls without a key end the run after this

// Where the run stands, in the session memory: the next program goes on there.
struct PlayerState {
  uint32_t fingerprint;  // of the script this position belongs to
  uint32_t position;     // the next item
  uint8_t armed;         // the last poll found the buffer empty
  uint8_t pausing;       // a <Wait> has begun at waitStart
  uint8_t idle;          // the script has run out; polls without a key since idleStart
  uint8_t reserved;
  int64_t waitStart;  // clock::Elapsed, so that a pause may last past midnight
  int64_t idleStart;
  char scriptFile[1024];  // the compact script the launcher made for the session ("" for none)
};
// The bytes of a key not yet whole when a program of a live session ended (an
// Esc, or part of a sequence, that came with the key that ended it): the next
// program goes on from them.
struct CarriedBytes {
  uint16_t length;
  char bytes[256];
};

struct KeyboardArea {
  PlayerState player;
  CarriedBytes carried;
};
static_assert(sizeof(KeyboardArea) <= sizeof(PlatformArea::keyboard));

PlayerState& Player() {
  return reinterpret_cast<KeyboardArea*>(Area().keyboard)->player;
}
CarriedBytes& Carried() {
  return reinterpret_cast<KeyboardArea*>(Area().keyboard)->carried;
}

ScriptView script;
KeyScript parsedHere;  // a program run without a launcher's script parses KST_KEYS itself
bool scriptLoaded = false;

[[noreturn]] void ScriptFault(const std::string& message) {
  std::fprintf(stderr, "kst: %s\n", message.c_str());
  std::exit(2);
}

// The session's compact script, mapped for the life of the process.
void MapInstalledScript(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  void* bytes = MAP_FAILED;
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0)
    bytes = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (fd >= 0) close(fd);
  uint32_t fingerprint = 0;
  if (bytes == MAP_FAILED ||
      !DecodeKeyScript(bytes, static_cast<std::size_t>(st.st_size), script, fingerprint))
    ScriptFault(std::string("the session's key script ") + path + " cannot be read");
}

void LoadScript() {
  if (scriptLoaded) return;
  PlayerState& player = Player();
  if (player.scriptFile[0]) {
    player.scriptFile[sizeof player.scriptFile - 1] = 0;
    MapInstalledScript(player.scriptFile);
  } else {
    const char* path = std::getenv("KST_KEYS");
    std::string text, error;
    if (!ReadKeyScriptFile(path, text, error))
      ScriptFault(std::string("the key script ") + path + " cannot be read: " + error);
    if (!ParseKeyScript(text, parsedHere, error))
      ScriptFault(std::string("the key script ") + path + ", " + error);
    script = parsedHere.View();
    if (player.fingerprint != parsedHere.fingerprint) {
      std::memset(&player, 0, sizeof player);
      player.fingerprint = parsedHere.fingerprint;
    }
  }
  scriptLoaded = true;
  if (!clock::IsFixed()) clock::Fix(clock::Now());
}

// Milliseconds still to pass before the pause at the current item is over (0: none).
int64_t PauseLeft(int tenths) {
  PlayerState& player = Player();
  if (!player.pausing) {
    player.pausing = 1;
    player.waitStart = clock::Elapsed();
  }
  int64_t left = tenths * 100LL - (clock::Elapsed() - player.waitStart);
  return left > 0 ? left : 0;
}

void Store(const Key& key);

// Moves through what needs no wait or poll: keys typed ahead go into the buffer,
// a pause that is over is passed; dumps are made only where the program waits
// or polls.
void Reach(bool waitOrPoll) {
  PlayerState& player = Player();
  while (player.position < script.Size()) {
    ScriptItem::Kind kind = script.KindAt(player.position);
    if (kind == ScriptItem::kKey) {
      ScriptItem item = script.Item(player.position);
      if (!item.ahead) return;
      Store(item.key);
    } else if (kind == ScriptItem::kWait) {
      if (PauseLeft(script.Item(player.position).tenths) > 0) return;
      player.pausing = 0;
    } else if (waitOrPoll) {
      term::DumpScreen(script.Item(player.position).name);
    } else {
      return;
    }
    ++player.position;
  }
}

bool NextIsKey() {
  PlayerState& player = Player();
  return player.position < script.Size() && script.KindAt(player.position) == ScriptItem::kKey;
}

// The next key of the script reaches the buffer.
void Deliver() {
  PlayerState& player = Player();
  Store(script.Item(player.position).key);
  ++player.position;
  player.armed = 0;
  player.idle = 0;
  Reach(false);
}

[[noreturn]] void EndOfKeys() {
  term::DumpScreen("last");
  term::LogEvent("keys-ended");
  std::fprintf(stderr, "kst: the key script has ended\n");
  std::exit(3);
}

Key WaitHeadless() {
  for (;;) {
    Reach(true);
    if (!BufferEmpty()) return TakeFront();
    PlayerState& player = Player();
    if (player.position >= script.Size()) EndOfKeys();
    if (script.KindAt(player.position) == ScriptItem::kWait) {
      int64_t milliseconds = PauseLeft(script.Item(player.position).tenths);
      clock::Sleep(milliseconds > 0 ? milliseconds : 1);
      continue;
    }
    Deliver();
    return TakeFront();
  }
}

bool PollHeadless(Key& key) {
  Reach(true);
  PlayerState& player = Player();
  if (BufferEmpty() && NextIsKey()) {
    if (player.armed)
      Deliver();
    else
      player.armed = 1;
  }
  if (!BufferEmpty()) {
    player.armed = 0;
    player.idle = 0;
    key = BufferFront();
    return true;
  }
  if (player.position >= script.Size()) {
    if (!player.idle) {
      player.idle = 1;
      player.idleStart = clock::Elapsed();
    } else if (clock::Elapsed() - player.idleStart >=
               kIdleLimitMilliseconds - kTickMilliseconds / 2) {
      EndOfKeys();
    }
  }
  clock::Advance(kTickMilliseconds);
  return false;
}

// --- the terminal's keys in a live run ----------------------------------------

constexpr auto kEscTimeout = std::chrono::milliseconds(50);

KeyBytes pending;  // bytes read, not yet decoded (a sequence not yet complete among them)
SteadyClock::time_point lastByte{};

bool BufferFull() {
  CheckBuffer();
  return Next(PeekWord(bios::kKeyboardTail)) == PeekWord(bios::kKeyboardHead);
}

// Keys wait as the terminal's bytes while the BIOS buffer is full, so that a
// paste is typed whole, as fast as the program takes its keys.
void DecodePending(bool final) {
  while (!pending.Empty() && !BufferFull()) {
    Decoded decoded = Decode(pending.Waiting(), final);
    if (decoded.kind == Decoded::kMore) break;
    if (decoded.kind == Decoded::kKey) Store(decoded.key);
    pending.Consume(decoded.length ? decoded.length : 1);
  }
}

// A flush drops every key that has arrived; only a sequence still coming stays.
void DropPending() {
  while (!pending.Empty()) {
    Decoded decoded = Decode(pending.Waiting(), false);
    if (decoded.kind == Decoded::kMore) break;
    pending.Consume(decoded.length ? decoded.length : 1);
  }
}

void Accept(const std::string& bytes) {
  if (!bytes.empty()) {
    pending.Append(bytes);
    lastByte = SteadyClock::now();
  }
  DecodePending(bytes.empty() && SteadyClock::now() - lastByte >= kEscTimeout);
}

// What the program before (or a child of the suite) left unfinished comes first.
void TakeCarried() {
  CarriedBytes& carried = Carried();
  if (!InSession() || carried.length == 0 || carried.length > sizeof carried.bytes) return;
  pending.Append(std::string_view(carried.bytes, carried.length));
  lastByte = SteadyClock::now();
  carried.length = 0;
}

// Reads what the terminal has sent, as far as there is room for it; whether
// anything came.
bool Take(int timeoutMs) {
  TakeCarried();
  std::size_t room = pending.Room();
  std::string bytes = room ? term::ReadInput(timeoutMs, room) : std::string();
  Accept(bytes);
  return !bytes.empty();
}

int EscTimeLeft() {
  auto left = kEscTimeout - (SteadyClock::now() - lastByte);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

Key WaitLive() {
  DecodePending(false);
  term::RefreshIfDue();  // (keys typed ahead: the screen still moves on)
  while (BufferEmpty()) {
    term::Refresh();
    Take(pending.Empty() ? -1 : EscTimeLeft());
  }
  return TakeFront();
}

// A poll costs no wait: the program may be at work and only look for a key.
// What it has shown reaches the terminal first, keys waiting or not (a message
// shown for a while before the next key is taken).
bool PollLive(Key& key) {
  term::Refresh();
  Take(0);
  if (!BufferEmpty()) {
    key = BufferFront();
    return true;
  }
  return false;
}

void IdleWaitLive(int milliseconds) {
  term::Refresh();
  if (!BufferEmpty()) return;
  Take(pending.Empty() ? milliseconds : std::min(milliseconds, EscTimeLeft()));
}

void Store(const Key& key) {
  if (!Stuff(key)) term::Tone(kFullFrequency, kFullDuration);
}

// --- neither a terminal nor a script -------------------------------------------

// No key can ever come: a program that polls on and on for one ends as a wait
// would, instead of hanging unseen.
constexpr auto kNoKeyboardLimit = std::chrono::seconds(5);
SteadyClock::time_point noKeysSince{};
bool pollingWithoutKeys = false;

[[noreturn]] void NoKeyboard() {
  std::fprintf(stderr,
               "kst: there is no terminal to read keys from (KST_KEYS names a key script)\n");
  std::exit(1);
}

bool PollWithoutKeyboard(Key& key) {
  if (!BufferEmpty()) {
    pollingWithoutKeys = false;
    key = BufferFront();
    return true;
  }
  auto now = SteadyClock::now();
  if (!pollingWithoutKeys) {
    pollingWithoutKeys = true;
    noKeysSince = now;
  } else if (now - noKeysSince >= kNoKeyboardLimit) {
    NoKeyboard();
  }
  return false;
}

void CarryAtExit() {
  CarryTypedAhead();
}
const bool kCarryRegistered = (std::atexit(CarryAtExit), true);

}  // namespace

void CarryTypedAhead() {
  (void)kCarryRegistered;
  if (!term::Live() || !InSession()) return;
  TakeCarried();
  DecodePending(false);
  CarriedBytes& carried = Carried();
  std::string_view waiting = pending.Waiting();
  carried.length = static_cast<uint16_t>(std::min(waiting.size(), sizeof carried.bytes));
  std::memcpy(carried.bytes, waiting.data(), carried.length);
  pending.Consume(waiting.size());
}

bool Stuff(const Key& key) {
  if (key.character == 0xFF || (key.character == 0 && key.scan == 0)) return true;  // never keys
  CheckBuffer();
  uint16_t tail = PeekWord(bios::kKeyboardTail);
  uint16_t next = Next(tail);
  if (next == PeekWord(bios::kKeyboardHead)) return false;
  PokeWord(0x400u + tail, static_cast<uint16_t>(key.character | (key.scan << 8)));
  PokeWord(bios::kKeyboardTail, next);
  return true;
}

Key Wait() {
  if (term::Headless()) {
    LoadScript();
    return WaitHeadless();
  }
  if (!term::Live()) {
    if (!BufferEmpty()) return TakeFront();
    NoKeyboard();
  }
  return WaitLive();
}

bool Peek(Key& key) {
  if (term::Headless()) {
    LoadScript();
    return PollHeadless(key);
  }
  if (term::Live()) return PollLive(key);
  return PollWithoutKeyboard(key);
}

bool ReadNoWait(Key& key) {
  if (!Peek(key)) return false;
  TakeFront();
  return true;
}

void IdleWait(int milliseconds) {
  if (milliseconds <= 0) return;
  if (term::Live() && !term::Headless()) {
    IdleWaitLive(milliseconds);
    if (clock::IsFixed()) clock::Advance(milliseconds);  // (as a sleep would move it)
    return;
  }
  clock::Sleep(milliseconds);
}

void Flush() {
  if (term::Headless()) {
    LoadScript();
    Reach(false);
  } else if (term::Live()) {
    // (What a terminal holds at once; a paste that goes on is not dropped forever.)
    constexpr int kMostReads = 16;
    for (int reads = 0; reads < kMostReads && Take(0); ++reads) DropPending();
    DropPending();
  }
  CheckBuffer();
  PokeWord(bios::kKeyboardHead, PeekWord(bios::kKeyboardTail));
}

std::string KeyText(const Key& key) {
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan)};
}

bool InstallScript(const std::string& path, const std::string& directory, std::string& error) {
  std::string text;
  KeyScript parsed;
  if (!ReadKeyScriptFile(path, text, error)) {
    error = "the key script " + path + " cannot be read: " + error;
    return false;
  }
  if (!ParseKeyScript(text, parsed, error)) {
    error = "the key script " + path + ", " + error;
    return false;
  }
  text = std::string();
  std::string file = directory + "/keys";
  PlayerState& player = Player();
  if (file.size() >= sizeof player.scriptFile) {
    error = "the session directory " + directory + " has too long a name";
    return false;
  }
  if (!WriteKeyScriptFile(parsed, file, error)) return false;
  RestartScript();
  player.fingerprint = parsed.fingerprint;
  std::memcpy(player.scriptFile, file.c_str(), file.size() + 1);
  return true;
}

void RestartScript() {
  scriptLoaded = false;
  std::memset(&Player(), 0, sizeof(PlayerState));
  PokeWord(bios::kKeyboardHead, kBufferStart);
  PokeWord(bios::kKeyboardTail, kBufferStart);
}

}  // namespace plat::kbd
