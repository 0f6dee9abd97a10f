// Running a chosen item: its protection, then a program of this system in the
// shell's place, or a launch request with the shell to come back to.
#include "platform/dos.h"
#include "kushell/kushell.h"
#include "records/records.h"

namespace kushell {
namespace {

bool Contains(const Text& text, const char* part) {
  return text.find(part) != Text::npos;
}

bool FileFound(const Text& name) {
  Int missing = 0;
  Call(Rt().FileExists, name, missing);
  return missing == 0;
}

// The group title without its leading and trailing dashes, rules and blanks.
Text BareTitle(const Text& title) {
  const char* strip = "-\xC4 ";
  std::size_t first = title.find_first_not_of(strip);
  if (first == Text::npos) return "";
  return title.substr(first, title.find_last_not_of(strip) - first + 1);
}

bool CheckProgramFile(Shell& s, const menufile::MenuItem& item) {
  if (FileFound(item.itemCommand + ".EXE")) return true;
  Rt().DrawScreenHeader(s.headerTitle);
  s.frame.UseNormalColours();
  Call(Rt().PrintAt, 9, 1, "SITUATION: Can not access selection: " + item.itemText);
  Call(Rt().PrintAt, 10, 29, "on menu: " + BareTitle(s.Group(s.group).groupTitle) + ".");
  Call(Rt().PrintAt, 14, 1, "CAUSE:     Unable to find program file: " + item.itemCommand + ".EXE");
  Call(Rt().PrintAt, 15, 12, "Most likely, the software is not installed properly.");
  Call(Rt().PrintAt, 19, 1, "SOLUTION:  Re-install software from Master Diskettes.");
  WaitForEsc(s);
  return false;
}

bool CheckApplicationFile(Shell& s, const menufile::MenuItem& item) {
  if (FileFound(item.itemCommand + ".EXE")) return true;
  Rt().DrawScreenHeader(s.headerTitle);
  s.frame.UseNormalColours();
  Call(Rt().PrintAt, 12, 1, "");
  s.frame.PrintCentred("Application Unavailable:", 80);
  Call(Rt().PrintAt, 14, 1, "");
  s.frame.PrintCentred(item.itemText + " is not currently installed.", 80);
  WaitForEsc(s);
  return false;
}

// The six paths an application takes from its command line.
Text PathArguments(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  const Text d = f.StartDrive(), r = f.common.rootDirectory, c = f.common.directoryPiece[0],
             u = "\\" + s.UserName();
  const Text e = f.CompanyDirectory(kPrefix).substr(0, 2);
  return " " + d + r + " " + d + r + u + " " + e + r + c + " " + d + " " + e + " " + r + c;
}

[[noreturn]] void Launch(Shell& s, const Text& command, const Text& title, Int memory) {
  s.headerTitle = title;
  s.frame.title = title;
  frame::SetScreenTitle(title);
  ShowTransferStatus(s, "TRANSFERRING CONTROL");
  frame::RequestLaunch(command, kReturnHere, memory);
  s.frame.EndWithRequest();
}

void LaunchSelection(Shell& s, const menufile::MenuItem& item) {
  Text command = item.itemCommand;
  if (item.itemNumber >= 300 && item.itemNumber <= 599) {
    if (!CheckApplicationFile(s, item)) return;
    env::PokeByte(block::kApplicationNumber, item.itemNumber - 300);
    env::PokeByte(block::kItemFlags, 1);
    Call(Rt().EnvPokeByte, block::kItemFlags.offset + 1, 1);
  }
  if (Contains(command, "~UTCHG")) {
    ChangeCompany(s);
    return;
  }
  if (Contains(command, "~UTXTR")) {
    if (!CheckCompanyCode(s)) return;
    command = QueryToolCommand(s, item.itemText);
    if (command.empty()) return;
    Launch(s, command, item.itemText, 100);
  }
  if (Contains(command, "~UTB")) {
    BackupRestoreCommand(s, item);
    return;
  }
  if (!command.empty()) {
    if (!CheckCompanyCode(s)) return;
    command += PathArguments(s);
    if (!CommandFits(s, item.itemText, command)) return;
  }
  Launch(s, command, item.itemText, 100);
}

}  // namespace

void WaitForEsc(Shell& s) {
  s.frame.FrameShowStatusLine(0, kEscHelp);
  Rt().CursorOff();
  s.frame.FrameWarningBeep();
  s.frame.WaitForKey({fk::Key(fk::kEsc)});
  s.frame.FrameShowStatusLine(1, "");
}

void ShowSituation(Shell& s, int row, const Text& situation, const Text& cause) {
  Rt().DrawScreenHeader(s.headerTitle);
  s.frame.UseNormalColours();
  Call(Rt().PrintAt, row, 1, "SITUATION: " + situation);
  Call(Rt().PrintAt, row + 2, 1, "CAUSE:     " + cause);
  WaitForEsc(s);
}

bool CommandFits(Shell& s, const Text& itemText, const Text& command) {
  if (command.size() < block::kCommandLine.width) return true;
  ShowSituation(s, 12, "Can not access selection: " + itemText,
                "Its command line is longer than " + std::to_string(block::kCommandLine.width - 1) +
                    " characters.");
  return false;
}

void RunSelection(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  const menufile::MenuItem item = s.Current();
  Text level;
  if (!s.securityOn) {
    if (AskSelectionPassword(s, item, s.group) == Access::kRefused) return;
  } else {
    Text access;
    SecurityLookup(s, records::SecurityRecord::Key(item.itemCommand, item.itemNumber), access,
                   level);
    if (access == "N") {
      f.ShowAccessDenied();
      return;
    }
  }
  f.common.statusNote[0] = level;
  f.common.contextNumber = item.itemWord3;
  if (item.itemNumber > 299) {
    LaunchSelection(s, item);
    return;
  }
  menufile::MenuFileClose();
  SetDirectoryToRoot(s);
  if (!CheckProgramFile(s, item)) return;
  if (s.securityOn) {
    f.request.slot = s.securitySlot;
    f.CloseDataFile();
  }
  f.ChainInPlace(item.itemCommand);
}

}  // namespace kushell
