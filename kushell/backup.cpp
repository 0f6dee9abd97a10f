// Backup and restore: the command line of the save and load programs, and what
// is being saved or restored shown above their output.
#include "kushell/kushell.h"

namespace kushell {

void BackupRestoreCommand(Shell& s, const menufile::MenuItem& item) {
  frame::ProgramFrame& f = s.frame;
  const Text set = item.itemCommand.substr(0, 2);
  const bool backup = item.itemNumber == 601;
  const Text program = backup ? "KUSAVE" : "KULOAD";
  Text title = backup ? "BACKUP" : "RESTORE";
  const Text drive = f.StartDrive(), root = f.common.rootDirectory;
  Text mask;
  if (set == "HN") {
    mask = drive + root + "\\HELP\\*.*";
    title += " KESTRANE HELP & NOTE FILES ";
  } else {
    if (!CheckCompanyCode(s)) return;
    const bool all = set == "LO";
    mask = f.CompanyDirectory(set) + "\\" + (all ? Text("*") : set + "*") + ".*";
    title += " " + (all ? Text("ALL") : item.itemText) + " DATA FILES FOR " + s.companyName + " ";
  }
  const Text command = program + " " + mask + " " + drive + " " + root;
  if (!CommandFits(s, item.itemText, command)) return;
  Rt().DrawScreenHeader(s.headerTitle);
  f.UseReverseColours();
  Call(Rt().PrintAt, 7, frame::CentreOffset(title, 80) + 1, title);
  Call(Rt().SetPosition, 8, 1);
  f.UseNormalColours();
  // The set-up is repeated at the next start, as after every launch.
  LeaveState(s);
  frame::RequestLaunch(command, kReturnHere, 0);
  f.EndWithRequest();
}

}  // namespace kushell
