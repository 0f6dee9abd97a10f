// The player: the choice of a macro and the arming of the engine to play it.
#include <algorithm>

#include "kurecord/kurecord.h"
#include "platform/dos.h"

namespace kurecord {

namespace {

using rtm::Call;
using rtm::Rt;
namespace area = plat::macro_area;

constexpr const char* kListHeader = "Macro Description                           Type    ";

// The bytes the engine's key buffer takes, as the launcher set it.
int KeyCapacity() {
  Int areaOffset = Call(Rt().EnvPeekWord, plat::block::kMacroAreaOffset.offset);
  int capacity = static_cast<uint16_t>(
      Call(Rt().EnvPeekWord, static_cast<Int>(areaOffset + area::kCapacity.offset)));
  return std::min(capacity, area::kBufferSize);
}

void ArmPlayback(const Text& name, int kind, const Text& keys) {
  Call(Rt().MacroRecordStart, name, kind);
  Call(Rt().MacroSetRecordMessage, "Ctrl-Q=Quit Record", PadWith255("\x11", 3));
  Call(Rt().MacroSetPlayMessage, "Esc=Abort Macro", PadWith255("\x1B", 3));
  Call(Rt().MacroPlayKeys, keys);
  Call(Rt().MacroSetPauseAllowed, -1);
  Rt().ColourHigh();
  Int attribute = 0;
  Rt().GetAttribute(attribute);
  Call(Rt().MacroSetStatusLayout, 2, 3, 40, attribute, attribute);
  Call(Rt().MacroSetSpeedKeys, rtm::ExtendedKey(0), rtm::ExtendedKey(0));
  Call(Rt().MacroSetDelay, 0);
  Call(Rt().MacroSetPauseKeys, "Abort macro? (Y/N)",
       PadWith255("Y", 3) + PadWith255("N", 3) + Text(6, kPad));
}

}  // namespace

Text PathFileName(const Text& path) {
  std::size_t first = path.find_first_not_of(' ');
  if (first == Text::npos) return {};
  Text trimmed = path.substr(first, path.find_last_not_of(' ') - first + 1);
  std::size_t slash = trimmed.rfind('\\');
  return slash == Text::npos ? trimmed : trimmed.substr(slash + 1);
}

void PlayMacroFile(Player& /*p*/, const Text& path) {
  MacroRecord record;
  if (!ReadMacroRecord(path, record)) {
    uilib::MessageBox("Macro Player:~~  " + path + " could not be read.~");
    return;
  }
  const Text name = PathFileName(path);
  // A playback the engine would refuse is refused here, before the engine is
  // armed: arming first would write the file back empty.
  if (record.keyCount < 1) {
    uilib::MessageBox("Macro Player:~~  " + name + " holds no keys.~");
    return;
  }
  if (record.keyCount > KeyCapacity()) {
    uilib::MessageBox("Macro Player:~~  " + name + " is too long for the macro key buffer.~");
    return;
  }
  const Text keys = PadRight(record.keys, record.keyCount);
  const int kind = path.find("\\RESOURCE\\") != Text::npos ? 0 : 1;
  // A recording still running is saved into its own file, not dropped.
  Rt().MacroSave();
  ArmPlayback(name, kind, keys);
}

void PlayNamedMacro(Player& p, const Text& name) {
  // Only a file name: nothing outside the macro directories, no wildcard.
  if (!plat::dos::IsValidFileName(name)) return;
  for (const Text& directory : {UserMacroDirectory(), GlobalMacroDirectory()}) {
    Int found = 0;
    Call(Rt().FileExists, directory + name, found);
    if (found == 0) {
      PlayMacroFile(p, directory + name);
      return;
    }
  }
}

void SelectAndPlay(Player& p) {
  p.screen.Save();
  Rt().CursorOff();
  p.userDirectory = UserMacroDirectory();
  p.globalDirectory = GlobalMacroDirectory();
  if (!BuildPlayList(p)) return;
  p.listState.clear();
  p.screen.Restore();
  ShowStatusLine(" Macro Player: Select item from bounce menu and press <Enter>, <Esc>=Cancel");
  Int result = 0;
  uilib::BounceMenu(0, 0, 8, -98, kListHeader, p.list, kLineColumn, 0, p.listState, "", result);
  if (result > 0) PlayMacroFile(p, p.list.At(kPathColumn, result));
}

}  // namespace kurecord
