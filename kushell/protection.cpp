// Protection of a selection: the security levels of the security file, or the
// selection passwords of the password record.
#include "kushell/kushell.h"
#include "records/records.h"

namespace kushell {
namespace {

struct PasswordSlot {
  int slot = -1;  // -1: no password
  Text label;
};

PasswordSlot SlotOf(const menufile::MenuItem& item, int group) {
  const int type = item.itemType;
  if (type >= 1 && type <= 13 && group == 2) return {type, ""};
  if (type == 22) return {12, ""};
  if (type == 23 || type == 24) return {12, "XTRIEVE's "};
  if (type == 20 || type == 30) return {0, "MASTER "};
  return {};
}

void Granted(Shell& s) {
  s.frame.FrameShowStatusLine(1, "");
  s.frame.UseReverseColours();
  Call(Rt().PrintAt, 25, 1, "ACCESS GRANTED");
  Rt().CursorOff();
}

}  // namespace

Access AskSelectionPassword(Shell& s, const menufile::MenuItem& item, int group) {
  frame::ProgramFrame& f = s.frame;
  const PasswordSlot which = SlotOf(item, group);
  if (which.slot < 0) return Access::kGranted;
  f.request.slot = 1;
  f.Slot().fileName = "UTPASS.";
  f.Slot().state = frame::slotstate::kRequestPlain;
  f.OpenDataFile();
  if (f.Request(op::kGetEqual, 1, records::password::kKey) != 0) f.FatalRecordError();
  const records::PasswordRecord record = records::PasswordRecord::Unpack(f.Slot().buffer);
  f.request.slot = 1;
  f.CloseDataFile();
  if (record.IsUnlocked(which.slot)) {
    Granted(s);
    return Access::kGranted;
  }
  frame::FieldEntryParams prompt;
  prompt.row = 13;
  prompt.header = 1;
  prompt.centre = 1;
  prompt.title = s.headerTitle;
  prompt.prompt = "Enter " + which.label + "password for " + item.itemText;
  f.FrameFieldEntry(prompt);
  f.FrameShowStatusLine(0, kEscHelp);
  Text expected = record.slots[which.slot];
  expected.resize(8, ' ');
  for (;;) {
    frame::FieldEntryParams entry;
    entry.row = 15;
    entry.column = 35;
    entry.prompt = " ";
    entry.length = -8;
    frame::FieldEntryResult typed = f.FrameFieldEntry(entry);
    if (typed.key == fk::Key(fk::kEsc)) return Access::kRefused;
    Text given = typed.result;
    given.resize(8, ' ');
    if (given == expected) break;
    f.FrameWarningBeep();
  }
  Granted(s);
  return Access::kGranted;
}

bool SecurityLookup(Shell& s, const Text& key, Text& programAccess, Text& level) {
  frame::ProgramFrame& f = s.frame;
  programAccess.clear();
  level.clear();
  if (f.Request(op::kGetEqual, s.securitySlot, key) != 0) return false;
  const records::SecurityRecord record = records::SecurityRecord::Unpack(f.Slot().buffer);
  programAccess = record.programAccess;
  level = record.maintenanceAccess;
  return true;
}

}  // namespace kushell
