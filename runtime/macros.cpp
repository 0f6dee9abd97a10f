/*
 * Records keys into a macro and plays them back, with state, count, position and key buffer held
 * in an area of the environment block. LoadMacroSettings must run first: it checks where that area
 * lies and copies the settings, and without a valid area the state reads as idle. GetKey drives
 * the rest, calling MacroNextKey while a macro plays and MacroRecordKey for keyboard keys. The
 * area's count has two meanings: bytes recorded so far while recording, bytes still to play while
 * playing. A recording reaches its file through MacroSave, which MacroStop also calls.
 */
#include "runtime/macros.h"

#include <algorithm>

#include "basic/basic.h"
#include "platform/block.h"
#include "platform/dos.h"
#include "platform/session.h"
#include "runtime/console.h"
#include "runtime/envblock.h"
#include "runtime/keys.h"
#include "runtime/screens.h"
#include "runtime/texthelp.h"

namespace rtm {
namespace {

using namespace macro;

constexpr int kAreaOffsetWord = plat::block::kMacroAreaOffset.offset;
constexpr int kLongestDelay = 32767;
constexpr char kShowDelayMark = '\xFF';
// A key field of three bytes 255 holds no key.
const Text kNoKey(3, '\xFF');

// The module's copy of the settings; `valid` is false while the area's offset
// does not fit the block, and the engine then stays idle.
struct MacroSettings {
  bool valid = false;
  int area = 0;
  Int width = 0, row = 0, column = 0, attribute1 = 0, attribute2 = 0;
  Int delay = 0;
  int capacity = 0;
  Text speedKeys, pauseKeys, recordStopKey, playStopKey;
  Text pauseMessage, recordMessage, playMessage;
  bool showDelay = false;
};

MacroSettings& Settings() {
  static MacroSettings settings;
  return settings;
}

// --- the macro area, through the block routines -------------------------------

Int At(int field) {
  // Turns a field's place in the area into an offset in the block; it has meaning only while the
  // settings are valid.
  return static_cast<Int>(Settings().area + field);
}

int AreaByte(int field) {
  return EnvPeekByte(At(field)) & 0xFF;
}

void SetAreaByte(int field, int value) {
  EnvPokeByte(At(field), static_cast<Int>(value));
}

Int AreaWord(int field) {
  return EnvPeekWord(At(field));
}

// Counts and offsets are read without a sign, so a word of 0xFFFF is 65535 and gets cut by the
// callers' upper limits instead of passing as -1.
int AreaUnsigned(int field) {
  return static_cast<uint16_t>(AreaWord(field));
}

void SetAreaWord(int field, int value) {
  EnvPokeWord(At(field), static_cast<Int>(value));
}

// A single peek is limited to kMaxPeekLength bytes, so longer fields such as the key buffer are
// gathered in pieces. A length of 0 gives an empty text.
Text AreaFixed(int field, int n) {
  Text bytes;
  for (int done = 0; done < n;) {
    Int chunk = static_cast<Int>(std::min(n - done, kMaxPeekLength));
    bytes += EnvPeekFixed(At(field + done), chunk);
    done += chunk;
  }
  return bytes;
}

Text AreaText(int field, int n) {
  return EnvPeekText(At(field), static_cast<Int>(n));
}

void StoreText(int field, int n, const Text& text) {
  EnvPokeText(At(field), static_cast<Int>(n), text);
}

// Counts and positions come from the block; none may reach past the buffer.
int BufferWord(int field) {
  return std::min(AreaUnsigned(field), kBufferSize);
}

void SetState(int state) {
  SetAreaByte(kState.offset, state);
}

// --- texts ---------------------------------------------------------------------

using basic::Str;

// The delay in seconds as BASIC prints a tenth: 5 is .5, 15 is 1.5, 10 is 1.
Text DelaySeconds(int tenths) {
  Text text = tenths >= 10 ? std::to_string(tenths / 10) : Text();
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text.empty() ? "0" : text;
}

Text PlayStatus(int left) {
  const MacroSettings& s = Settings();
  Text text = s.playMessage + ":" + Str(left);
  if (s.delay > 0 && s.showDelay) text += "  (" + DelaySeconds(s.delay) + " sec)";
  return text;
}

Text Upper(Text key) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
  return key;
}

Text ThreeBytes(const Text& key) {
  return PadWith255(key, 3);
}

// The 3-byte form of a typed key, a letter in upper case, against a key field.
bool IsKey(const Text& typed, const Text& field) {
  // A typed q becomes Q followed by two bytes 255, so a letter in the field has to be stored in
  // upper case to match. The test against kNoKey keeps an unused field from matching.
  return field != kNoKey && ThreeBytes(Upper(typed)) == field;
}

// --- the macro file ------------------------------------------------------------

Text MacroPath(const Text& name, int kind) {
  // A kind other than 0 is a macro in the user's own directory. Kind 0 goes to RESOURCE on the LOW
  // data drive: from a system directory C:\KST the first two characters are dropped, and \KST is
  // put after that drive.
  Text systemDirectory;
  GetSystemDirectory(systemDirectory);
  if (kind != 0) {
    Text user;
    GetUserName(user);
    return systemDirectory + "\\" + user + "\\" + name;
  }
  Text drive;
  GetDataDrive("LOW", drive);
  return drive + (systemDirectory.size() > 2 ? systemDirectory.substr(2) : Text()) +
         "\\RESOURCE\\" + name;
}

// Read, changed and written back whole under the name: a kill leaves the file
// as it was or as saved.
bool WriteMacroFile(const Text& name, int kind, const Text& keys) {
  if (!plat::dos::IsValidFileName(name)) return false;
  const Text path = MacroPath(name, kind);
  Text record;
  {
    plat::dos::RandomFile file;
    // A file that went missing while recording is made again rather than lost.
    if (file.Open(path, macrofile::kRecordLength, false) != plat::dos::kOk ||
        file.Read(1, record) != plat::dos::kOk)
      record = "01" + Text(macrofile::kDescriptionLength, ' ');
  }
  // Brings a short record to full length before bytes are set at fixed places in it. The
  // description is left as it was read.
  record.resize(macrofile::kRecordLength, ' ');
  // The count is stored low byte first: 300 keys bytes give 44 and then 1.
  record[macrofile::kKeyCount] = static_cast<char>(keys.size() & 0xFF);
  record[macrofile::kKeyCount + 1] = static_cast<char>(keys.size() >> 8);
  // Blanks fill the rest of the buffer, so no keys of a longer earlier macro remain behind the new
  // ones.
  Text data = keys;
  data.resize(kBufferSize, ' ');
  record.replace(macrofile::kKeyData, kBufferSize, data);
  return plat::dos::WriteWholeFile(path, record) == plat::dos::kOk;
}

// --- pause -----------------------------------------------------------------------

enum class PauseAnswer { kPlayOne, kPlay, kRecordFromHere, kAbort };

// Waits with WaitKey, because GetKey would ask the paused macro for a key and end up here again.
// Other keys beep and the wait goes on.
PauseAnswer AskPause(int left) {
  const MacroSettings& s = Settings();
  ShowMacroStatus(s.pauseMessage + ":" + Str(left));
  // The keys lie three bytes apart: key 1 at offset 0, key 4 at offset 9.
  auto pauseKey = [&](int n) { return s.pauseKeys.substr(static_cast<std::size_t>(n - 1) * 3, 3); };
  for (;;) {
    Text key;
    WaitKey(key);
    if (IsKey(key, pauseKey(4))) return PauseAnswer::kPlayOne;
    if (IsKey(key, pauseKey(3))) return PauseAnswer::kRecordFromHere;
    if (IsKey(key, pauseKey(2))) return PauseAnswer::kPlay;
    if (IsKey(key, pauseKey(1))) return PauseAnswer::kAbort;
    ErrorBeep();
  }
}

}  // namespace

void LoadMacroSettings() {
  MacroSettings& s = Settings();
  // Starting from the defaults leaves nothing of earlier settings when the area is refused, and
  // the width of 0 then also silences ShowMacroStatus.
  s = MacroSettings{};
  s.area = static_cast<uint16_t>(EnvPeekWord(kAreaOffsetWord));
  int blockOffset = plat::block::Find().offset;
  // The whole area must end below 0x7FFF, so that offsets within it stay positive as Int, and must
  // not pass 0x10000 counted from where the block itself begins.
  s.valid = s.area >= kFirstAreaOffset && s.area + kSize <= 0x7FFF &&
            blockOffset + s.area + kSize <= 0x10000;
  if (!s.valid) return;
  s.width = AreaWord(kStatusWidth.offset);
  s.row = AreaWord(kStatusRow.offset);
  s.column = AreaWord(kStatusColumn.offset);
  s.attribute1 = AreaWord(kStatusAttribute1.offset);
  s.attribute2 = AreaWord(kStatusAttribute2.offset);
  s.delay = AreaWord(kDelay.offset);
  s.capacity = std::min(AreaUnsigned(kCapacity.offset), kBufferSize);
  s.speedKeys = AreaFixed(kSpeedKeys.offset, kSpeedKeys.width);
  s.pauseKeys = AreaFixed(kPauseKeys.offset, kPauseKeys.width);
  s.recordStopKey = AreaFixed(kRecordStopKey.offset, kRecordStopKey.width);
  s.playStopKey = AreaFixed(kPlayStopKey.offset, kPlayStopKey.width);
  s.pauseMessage = AreaText(kPauseMessage.offset, kPauseMessage.width);
  s.recordMessage = AreaText(kRecordMessage.offset, kRecordMessage.width);
  s.playMessage = AreaText(kPlayMessage.offset, kPlayMessage.width);
  s.showDelay = !s.playMessage.empty() && s.playMessage.back() == kShowDelayMark;
  // The trailing mark is a switch and not part of the message, so it is taken off before the text
  // is shown.
  if (s.showDelay) s.playMessage.pop_back();
}

Int MacroState() {
  return Settings().valid ? static_cast<Int>(AreaByte(kState.offset)) : kMacroIdle;
}

// A state of 0 changes nothing and just asks; the answer is read back from the block.
Int GetSetMacroState(Int state) {
  if (!Settings().valid) return kMacroIdle;
  if (state != 0) SetState(state & 0xFF);
  return MacroState();
}

void MacroPause() {
  if (Settings().valid) SetState(kMacroPaused);
}

void MacroSetPauseAllowed(Int flag) {
  if (Settings().valid) SetAreaWord(kPauseAllowed.offset, flag);
}

// Changes the copy and the block together, so the new speed holds for the key being played and
// survives a reload.
void MacroSetDelay(Int tenths) {
  if (!Settings().valid) return;
  Settings().delay = tenths;
  SetAreaWord(kDelay.offset, tenths);
}

// The slower key goes into the first three bytes and the faster one into the next three, which is
// the order MacroSpeedKey relies on.
void MacroSetSpeedKeys(const Text& slower, const Text& faster) {
  if (!Settings().valid) return;
  StoreText(kSpeedKeys.offset, kSpeedKeys.width, ThreeBytes(slower) + ThreeBytes(faster));
  LoadMacroSettings();
}

void MacroSetPauseKeys(const Text& message, const Text& keys) {
  if (!Settings().valid) return;
  StoreText(kPauseKeys.offset, kPauseKeys.width, keys);
  StoreText(kPauseMessage.offset, kPauseMessage.width, message);
  LoadMacroSettings();
}

void MacroSetStatusLayout(Int row, Int column, Int width, Int attribute1, Int attribute2) {
  if (!Settings().valid) return;
  SetAreaWord(kStatusRow.offset, row);
  SetAreaWord(kStatusColumn.offset, column);
  SetAreaWord(kStatusWidth.offset, width);
  SetAreaWord(kStatusAttribute1.offset, attribute1);
  SetAreaWord(kStatusAttribute2.offset, attribute2);
  LoadMacroSettings();
}

// Moves the status line in the module's copy alone; the next LoadMacroSettings brings back the
// block's position.
void MacroSetStatusPos(Int row, Int column) {
  Settings().row = row;
  Settings().column = column;
}

void MacroSetPlayMessage(const Text& message, const Text& playStopKey) {
  if (!Settings().valid) return;
  StoreText(kPlayStopKey.offset, kPlayStopKey.width, playStopKey);
  StoreText(kPlayMessage.offset, kPlayMessage.width, message);
}

void MacroSetRecordMessage(const Text& message, const Text& recordStopKey) {
  if (!Settings().valid) return;
  StoreText(kRecordStopKey.offset, kRecordStopKey.width, recordStopKey);
  StoreText(kRecordMessage.offset, kRecordMessage.width, message);
}

void ShowMacroStatus(const Text& text) {
  MacroSettings& s = Settings();
  if (s.width <= 0) return;
  // Status texts appear while the program is reading keys, so its own print position is kept.
  SavePosition();
  Text shown = " " + text;
  PrintMarkedText(s.row, s.column, s.width, s.attribute1, s.attribute2, shown);
  RestorePosition();
}

void ShowRecordStatus() {
  if (Settings().valid)
    ShowMacroStatus(Settings().recordMessage + ":" + Str(BufferWord(kCount.offset)));
}

// Prepares the area and remembers the name and kind; the file is not touched before MacroSave.
void MacroRecordStart(const Text& fileName, Int kind) {
  if (!Settings().valid) return;
  SetState(kMacroRecording);
  StoreText(kFileName.offset, kFileName.width, fileName);
  SetAreaByte(kKind.offset, kind);
  SetAreaWord(kPlayPosition.offset, 0);
  SetAreaWord(kCount.offset, 0);
}

void MacroPlayKeys(const Text& keys) {
  if (!Settings().valid) return;
  // Keys that do not fit are refused whole, not cut. A macro in progress is stopped in that case
  // too, and a recording is saved by it.
  if (keys.empty() || static_cast<int>(keys.size()) > Settings().capacity) {
    MacroStop();
    return;
  }
  SetState(kMacroPlaying);
  SetAreaWord(kPlayPosition.offset, 0);
  SetAreaWord(kCount.offset, static_cast<int>(keys.size()));
  StoreText(kKeyBuffer.offset, static_cast<int>(keys.size()), keys);
  // Pausing is off for a newly started macro until MacroSetPauseAllowed turns it on.
  SetAreaWord(kPauseAllowed.offset, 0);
}

void MacroSave() {
  if (MacroState() != kMacroRecording) return;
  SetState(kMacroIdle);
  ShowMacroStatus("Saving Macro");
  Text name = AreaText(kFileName.offset, kFileName.width);
  int kind = AreaByte(kKind.offset);
  // Takes the keys from the block, where MacroRecordKey put them one by one.
  Text keys = AreaFixed(kKeyBuffer.offset, BufferWord(kCount.offset));
  // A macro that did not reach its file must not look saved.
  if (!WriteMacroFile(name, kind, keys)) {
    WarningBeep();
    ShowMacroStatus("Macro Not Saved");
    return;
  }
  ShowMacroStatus("Recorder Off");
}

void MacroStop() {
  // Has to come before the state is set to idle, since MacroSave writes nothing unless a recording
  // is on.
  MacroSave();
  if (Settings().valid) SetState(kMacroIdle);
}

// Called by GetKey with a key just typed. The key that stops the recording is emptied so that the
// program does not see it; others stay as they are, even one that no longer fits.
void MacroRecordKey(Text& key) {
  if (MacroState() != kMacroRecording) return;
  MacroSettings& s = Settings();
  if (IsKey(key, s.recordStopKey)) {
    MacroSave();
    key.clear();
    return;
  }
  int count = AreaUnsigned(kCount.offset);
  int length = static_cast<int>(key.size());
  // The total stays below the capacity: with 100, a one-byte key is taken at count 98 and refused
  // at 99.
  if (count + length < s.capacity) {
    StoreText(kKeyBuffer.offset + count, length, key);
    SetAreaWord(kCount.offset, count + length);
    ShowRecordStatus();
    return;
  }
  ErrorBeep();
  ShowMacroStatus("Macro too long");
  // The keys recorded before the refused one are still saved.
  MacroStop();
}

void MacroSpeedKey(const Text& key) {
  MacroSettings& s = Settings();
  // A match at 0 is the slower key and lengthens the delay by a tenth; one at 3 is the faster key
  // and shortens it, down to 0. Matches at other places straddle the two fields and are ignored.
  std::size_t found = s.speedKeys.find(ThreeBytes(key));
  Int delay = s.delay;
  if (found == 0 && delay < kLongestDelay) {
    ++delay;
  } else if (found == 3 && delay > 0) {
    --delay;
  } else {
    return;
  }
  MacroSetDelay(delay);
}

// Returns the next key, or an empty text when the state has changed or nothing is left; GetKey
// then looks at the state again. In the paused state the operator is asked before each key.
Text MacroNextKey() {
  MacroSettings& s = Settings();
  // The position is the next byte to play: after 4 of 10 bytes the position is 4 and 6 are left.
  // The second limit keeps the two together inside the buffer.
  int position = BufferWord(kPlayPosition.offset);
  int left = std::min(AreaUnsigned(kCount.offset), kBufferSize - position);
  if (MacroState() == kMacroPaused) {
    switch (AskPause(left)) {
      case PauseAnswer::kPlayOne:
        // The state stays paused, so this one key is played and the next call asks again.
        break;
      case PauseAnswer::kRecordFromHere:
        // The part already played becomes the start of the recording: at position 4 the count is
        // 4, and the next typed key is stored behind those bytes.
        SetAreaWord(kCount.offset, position);
        SetAreaWord(kPlayPosition.offset, 0);
        SetState(kMacroRecording);
        ShowRecordStatus();
        return {};
      case PauseAnswer::kPlay:
        SetState(kMacroPlaying);
        break;
      case PauseAnswer::kAbort:
        MacroStop();
        ShowMacroStatus("Macro Aborted");
        return {};
    }
  }
  bool pauseAllowed = AreaWord(kPauseAllowed.offset) != 0;
  // Takes what was typed during play off the keyboard before a key is played. These keys do not
  // reach the program; they can pause the macro or change its speed.
  for (Text typed;;) {
    ReadKeyNoWait(typed);
    if (typed.empty()) break;
    if (IsKey(typed, s.playStopKey)) {
      // Where pausing is not allowed, the stop key is dropped without effect.
      if (!pauseAllowed) continue;
      MacroPause();
      return {};
    }
    MacroSpeedKey(typed);
  }
  if (left <= 0) {
    MacroStop();
    ShowMacroStatus("Play Finished");
    return {};
  }
  ShowMacroStatus(PlayStatus(left));
  // Reads the delay after the loop above, so a speed key counts at once. A single step from the
  // pause is played without waiting.
  if (s.delay > 0 && MacroState() != kMacroPaused) {
    DelayTenths(s.delay);
  }
  std::size_t length =
      AreaByte(kKeyBuffer.offset + position) == 0 && position + 1 < kBufferSize ? 2 : 1;
  Text key = AreaFixed(kKeyBuffer.offset + position, static_cast<int>(length));
  left -= static_cast<int>(length);
  SetAreaWord(kPlayPosition.offset, position + static_cast<int>(length));
  SetAreaWord(kCount.offset, std::max(left, 0));
  if (left < 1) {
    // The last key is still returned although the macro is now idle, so GetKey hands it on and
    // turns to the keyboard with its next call.
    MacroStop();
    ShowMacroStatus("Play Finished");
    return key;
  }
  if (MacroState() != kMacroPaused) ShowMacroStatus(PlayStatus(left));
  return key;
}

}  // namespace rtm
