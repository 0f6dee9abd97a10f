// The recorder's list loop and the arming of the engine for a new macro.
#include "kurecord/kurecord.h"
#include "platform/dos.h"

namespace kurecord {

namespace {

using rtm::Call;
using rtm::Rt;

constexpr const char* kListHeader =
    "Macro Description                           Filename  Type    ";

void Rebuild(Recorder& r) {
  BuildMacroList(r);
  r.listState.clear();
}

// The keys typed from now on, in whatever program runs next, go into the file.
void ArmRecording(const Text& name, const Text& type) {
  Call(Rt().MacroRecordStart, name, type == "User" ? 1 : 0);
  Call(Rt().MacroSetRecordMessage, "Ctrl-Q=Quit Record", PadWith255("\x11", 3));
  Rt().ColourHigh();
  Int attribute = 0;
  Rt().GetAttribute(attribute);
  Call(Rt().MacroSetStatusLayout, 2, 3, 25, attribute, attribute);
}

// True when the engine was armed and the program is to end.
bool NewMacro(Recorder& r) {
  Text description, fileName, type = "User";
  EditMacro(r, description, fileName, type);
  if (TrimPad255(fileName).empty()) return false;
  // A recording still running is saved into its own file, not dropped.
  Rt().MacroSave();
  const Text name = TrimPad255(fileName) + r.extension;
  if (!CreateMacroFile(r, name, TrimPad255(description), TrimPad255(type))) {
    Rebuild(r);
    return false;
  }
  ArmRecording(name, TrimPad255(type));
  return true;
}

void ExistingMacro(Recorder& r, int row) {
  const Text line = r.list.At(kLineColumn, row);
  Text description = line.substr(0, 40), fileName = line.substr(44, 8), type = line.substr(54, 6);
  const Text oldName = TrimPad255(fileName), oldType = TrimPad255(type);
  EditMacro(r, description, fileName, type);
  if (TrimPad255(fileName).empty()) return;
  if (type == kDeleteItem) {
    Int result = 0;
    DeleteMacroFile(fileName, result);
    if (result == 0) Rebuild(r);
    return;
  }
  MoveMacroFile(r, oldType, oldName, TrimPad255(description), TrimPad255(type),
                TrimPad255(fileName));
  Rebuild(r);
}

}  // namespace

void RecorderMain(Recorder& r) {
  r.screen.Save();
  Rt().CursorOff();
  r.userDirectory = UserMacroDirectory();
  r.globalDirectory = GlobalMacroDirectory();
  // What a killed save left half-made goes before the list is read.
  for (const Text& directory : {r.userDirectory, r.globalDirectory})
    plat::dos::ClearWorkFiles(directory);
  Rebuild(r);
  for (;;) {
    r.screen.Restore();
    ShowStatusLine(" Macro Recorder: Select item from bounce menu and press <Enter>, <Esc>=Cancel");
    Int result = 0;
    uilib::BounceMenu(0, 0, 8, -98, kListHeader, r.list, kLineColumn, 0, r.listState, "", result);
    if (result == 0) return;
    if (result == 2) {
      Rt().ErrorBeep();
    } else if (result == 1) {
      if (NewMacro(r)) return;
    } else if (result > 2) {
      ExistingMacro(r, result);
    }
  }
}

}  // namespace kurecord
