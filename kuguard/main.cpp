// KUGUARD: started by the menu shell in its place. Launch parameter 0 to 13
// edits the security levels of that application's menu, 99 changes the
// security password; both after the password dialogue.
#include "frame/envfields.h"
#include "kuguard/kuguard.h"
#include "menufile/menufile.h"

namespace kuguard {

void ShowCentred(Guard& g, const Text& text) {
  frame::FieldEntryParams p;
  p.prompt = text;
  p.centre = 1;
  p.header = 1;
  p.title = g.title;
  g.f.FrameFieldEntry(p);
}

void SecurityEditor(Guard& g) {
  g.launchParameter = frame::env::Byte(plat::block::kLaunchParameter);
  g.user = g.f.common.directoryPiece[1].substr(g.f.common.directoryPiece[1].empty() ? 0 : 1);
  if (g.launchParameter > kLastApplication && g.launchParameter != kPasswordChange) {
    // The menu gives no other value: nothing is asked and nothing changed.
    g.f.FrameWarningBeep();
    ShowCentred(g, "Security function" + std::to_string(g.launchParameter).insert(0, " ") +
                       " is not known");
    g.f.FrameShowStatusLine(0, "<Esc>=Return to Menu");
    g.f.WaitForKey({fk::Key(fk::kEsc)});
    g.f.ExitProgram();
  }
  Text owner = PasswordCheck(g);
  if (g.launchParameter == kPasswordChange) ChangePassword(g, owner);
  owner.clear();
  PreparationScan(g);
  EditorLoop(g);
}

frame::FramePolicy Guard::Policy(Guard& g) {
  frame::FramePolicy policy;
  // A wrong password is answered with access denied: the dialogue takes it.
  policy.ownReturnedStatuses = {st::kAccessDenied};
  policy.maskedKeys = {{op::kSetOwner, kMaskedOwner}};
  policy.exit.beforeClosingSlots = [&g] {
    if (menufile::MenuFileIsOpen()) menufile::MenuFileClose();
    RestorePendingOwner(g);
  };
  return policy;
}

}  // namespace kuguard

int main() {
  kuguard::Guard g;
  g.f.ProgramStart([&g] { kuguard::SecurityEditor(g); });
}
