// The suite's and the user's directories on the drives the shell works on,
// and the three ways out of the menu.
#include "platform/dos.h"
#include "kushell/kushell.h"

namespace kushell {
namespace {

// The drives to work on: the work drive, then the start drive when it differs.
std::vector<Text> Drives(Shell& s) {
  std::vector<Text> drives = {WorkDrive(s)};
  const Text start = s.frame.StartDrive();
  if (start != drives[0]) drives.push_back(start);
  return drives;
}

void EnterOrMake(Shell& s, const Text& directory) {
  if (plat::dos::ChangeDirectory(directory) == plat::dos::kOk) return;
  s.frame.fileName = directory;
  s.frame.Step(1300, [&] { frame::CheckDos(plat::dos::MakeDirectory(directory)); });
}

}  // namespace

Text WorkDrive(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  const frame::FileSlot kept = f.common.slots[15];
  const Real slot = f.request.slot;
  f.request.slot = 15;
  f.Slot().fileName = Text(kPrefix) + "UT.TMP";
  f.BuildSlotPath();
  char letter = f.Slot().directory.empty() ? 'C' : f.Slot().directory[0];
  f.common.slots[15] = kept;
  f.request.slot = slot;
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return Text(1, letter) + ":";
}

void MakeWorkDirectories(Shell& s) {
  const Text root = s.frame.common.rootDirectory;
  for (const Text& drive : Drives(s)) {
    EnterOrMake(s, drive + root);
    EnterOrMake(s, drive + root + "\\" + s.UserName());
    plat::dos::ChangeDirectory(drive + root);
  }
}

void CleanWorkDirectories(Shell& s) {
  const Text root = s.frame.common.rootDirectory;
  for (const Text& drive : Drives(s)) {
    const Text user = drive + root + "\\" + s.UserName();
    plat::dos::DeleteFiles(user + "\\*.TMP");
    plat::dos::RemoveDirectory(user);
  }
}

frame::FramePolicy Policy(Shell& s) {
  frame::FramePolicy policy;
  policy.role = frame::FrameRole::kShell;
  policy.exit.transferDisplay = [&s](const Text& text) { ShowTransferStatus(s, text); };
  return policy;
}

void ShowTransferStatus(Shell& s, const Text& text) {
  Rt().DrawScreenHeader(s.headerTitle);
  s.frame.FrameShowStatusLine(1, "");
  s.frame.UseReverseColours();
  Call(Rt().PrintAt, 25, 1, text);
  PrepareLeave(s);
}

void PrepareLeave(Shell& s) {
  Call(Rt().SetPosition, 5, 1);
  Rt().CursorOff();
  s.frame.UseNormalColours();
  LeaveState(s);
}

void LeaveState(Shell& s) {
  s.frame.CloseAllDataFiles();
  menufile::MenuFileClose();
  env::PokeByte(block::kMenuGroup, s.group);
  env::PokeByte(block::kMenuItem, s.item);
  env::PokeByte(block::kShellSetup, 0);
}

void SetDirectoryToRoot(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  f.request.key = f.StartDrive() + f.common.rootDirectory + Text(1, '\0');
  f.request.op = op::kSetDirectory;
  f.CallRecordManager();
}

void LeaveToStartProgram(Shell& s) {
  ShowTransferStatus(s, "TRANSFERRING CONTROL");
  CleanWorkDirectories(s);
  Int missing = 0;
  Call(Rt().FileExists, Text(frame::kStartProgram) + ".EXE", missing);
  SetDirectoryToRoot(s);
  if (missing == 0) s.frame.ChainInPlace(frame::kStartProgram);
  frame::RequestLaunch(frame::kStartProgram, "", 100);
  s.frame.EndWithRequest();
}

void ReturnToOperatingSystem(Shell& s) {
  ShowTransferStatus(s, "RETURNING TO OPERATING SYSTEM");
  CleanWorkDirectories(s);
  Rt().ClearTextScreen();
  Rt().MacroSave();
  frame::RequestRunProgram(kReturnHere);
  s.frame.EndWithRequest();
}

}  // namespace kushell
