// The exit screen: back to the date, or out of the suite.
#include "kustart/kustart.h"

namespace kustart {
namespace {

constexpr const char* kReady = "Ready to exit Kestrane";
constexpr const char* kNote = "NOTE: Exiting will release Kestrane's reserved memory.";
constexpr const char* kKeys = "<Enter>=Return to Kestrane,  <Esc>=Exit Kestrane";

void LeaveSuite(Start& s) {
  s.frame.FrameShowStatusLine(1, "");
  Rt().MacroSave();
  frame::RequestUnload();
  s.frame.UseNormalColours();
  s.frame.FrameClearTextScreen();
}

}  // namespace

frame::FramePolicy Policy(Start& s) {
  frame::FramePolicy policy;
  policy.role = frame::FrameRole::kStartUp;
  policy.exit.own = [&s] { s.leavingSuite ? LeaveSuite(s) : StartExit(s); };
  return policy;
}

void ExitOfSuite(Start& s) {
  frame::ProgramFrame& f = s.frame;
  frame::FieldEntryParams ready;
  ready.prompt = kReady;
  ready.header = 1;
  ready.centre = 1;
  ready.title = kTitle;
  f.FrameFieldEntry(ready);
  frame::FieldEntryParams note;
  note.row = kDateRow + 2;
  note.column = 0;  // outside the screen: centred
  note.prompt = kNote;
  note.title = kTitle;
  f.FrameFieldEntry(note);
  f.FrameShowStatusLine(0, kKeys);
  Rt().CursorOff();
  for (;;) {
    Text key = f.FrameGetFieldKey();
    if (key == f.common.keyEnter) return;
    if (key == f.common.keyEsc) break;
  }
  s.leavingSuite = true;
  f.ExitProgram();
}

}  // namespace kustart
