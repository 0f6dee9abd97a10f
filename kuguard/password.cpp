// The security file and its password: the record manager's owner name of
// UTSEC., proven by an update made under it, changed with clear-owner and
// set-owner.
#include <algorithm>

#include "basic/basic.h"
#include "kuguard/kuguard.h"

namespace kuguard {
namespace {

constexpr std::size_t kOpenBufferLength = 400;
constexpr int kVerifyRow = 14;

bool IsEsc(const frame::FieldEntryResult& entry) {
  return entry.key == fk::Key(fk::kEsc);
}

frame::FieldEntryResult AskPassword(Guard& g, int row, const Text& prompt) {
  frame::FieldEntryParams p;
  p.row = row;
  p.column = 0;  // centred
  p.prompt = prompt;
  p.length = -kPasswordLength;
  return g.f.FrameFieldEntry(p);
}

Text Blanked(const Text& text, std::size_t length) {
  Text buffer = text;
  if (buffer.size() < length) buffer.resize(length, ' ');
  return buffer;
}

// Set-owner on slot 1 with owner (and its NUL) as key and data; the record
// error screen masks the key (the frame's policy).
void SetOwner(Guard& g, const Text& owner) {
  frame::FileSlot& slot = g.f.common.slots[1];
  slot.buffer = Blanked(owner, std::max(owner.size(), static_cast<std::size_t>(slot.bufferLength)));
  g.f.Request(op::kSetOwner, 1, owner, kOwnerAccessMode);
}

// The end of a change that did not take: what the file now holds, then back
// to the menu.
[[noreturn]] void ReportAndLeave(Guard& g, const Text& what, Int status) {
  g.f.FrameWarningBeep();
  ShowCentred(g, what);
  Text line = "Record manager status" + basic::Str(static_cast<long>(status));
  Call(Rt().PrintAt, 15, frame::CentreOffset(line, 80), line);
  g.f.FrameShowStatusLine(0, "<Esc>=Return to Menu");
  g.f.WaitForKey({fk::Key(fk::kEsc)});
  g.f.ExitProgram();
}

}  // namespace

Text PasswordCheck(Guard& g) {
  const bool change = g.launchParameter == kPasswordChange;
  g.title = change ? "SET SECURITY PASSWORD" : "Set " + g.user + "'s security";
  g.f.title = g.title;
  for (;;) {
    Rt().DrawScreenHeader(g.title);
    g.f.FrameShowStatusLine(0, "<Esc>=Return to Menu");
    frame::FieldEntryResult entry =
        AskPassword(g, change ? 10 : 14, Text("Enter ") + (change ? "OLD " : "") + "Password: ");
    if (IsEsc(entry)) g.f.ExitProgram();
    g.f.FrameShowStatusLine(1, "");
    const Text owner = entry.result + Text(1, '\0');
    g.f.request.slot = 1;
    frame::FileSlot& slot = g.f.Slot();
    slot.fileName = kSecurityFile;
    slot.state = frame::slotstate::kRequestPlain;
    slot.buffer = Blanked(owner, kOpenBufferLength);  // the owner name of the open
    g.f.OpenDataFile();
    g.f.Request(op::kGetFirst, 1, Text(10, ' '));
    // The record just read, written back unchanged: only its owner may.
    g.f.Request(op::kUpdate, 1, g.f.request.key);
    if (g.f.request.status == st::kOk) return owner;
    g.f.FrameWarningBeep();
    g.f.request.slot = 1;
    g.f.CloseDataFile();
  }
}

void ChangePassword(Guard& g, const Text& oldOwner) {
  Text fresh;
  for (;;) {
    g.f.FrameShowStatusLine(0, "<Esc>=Return to Menu");
    frame::FieldEntryResult first = AskPassword(g, 12, "Enter NEW Password: ");
    if (IsEsc(first)) g.f.ExitProgram();
    frame::FieldEntryResult again =
        AskPassword(g, kVerifyRow, "Enter NEW Password again to verify: ");
    if (IsEsc(again)) g.f.ExitProgram();
    if (first.result == again.result) {
      fresh = first.result + Text(1, '\0');
      break;
    }
    g.f.FrameWarningBeep();
    g.f.UseNormalColours();
    Call(Rt().PrintAt, kVerifyRow, 1, Text(79, ' '));
  }
  ShowCentred(g, "Changing password");
  g.f.FrameShowStatusLine(1, "");
  Rt().CursorOff();

  g.f.Request(op::kClearOwner, 1, Text(10, ' '));
  if (g.f.request.status != st::kOk)
    ReportAndLeave(g, "Password NOT changed: the old password stays in force", g.f.request.status);
  // Until the new owner is set, every way out puts the old one back.
  g.ownerToRestore = oldOwner;
  SetOwner(g, fresh);
  if (g.f.request.status == st::kOk) {
    g.ownerToRestore.clear();
    g.f.ExitProgram();
  }
  RestorePendingOwner(g);
  g.f.ExitProgram();
}

void RestorePendingOwner(Guard& g) {
  if (g.ownerToRestore.empty()) return;
  const Int failed = g.f.request.status;
  const Text owner = g.ownerToRestore;
  g.ownerToRestore.clear();
  {
    frame::ProgramFrame::Unjudged unjudged(g.f);
    g.f.request.slot = 1;
    SetOwner(g, owner);
  }
  if (g.f.request.status == st::kOk)
    ReportAndLeave(g, "New password NOT set: the old password stays in force", failed);
  ReportAndLeave(g, "New password NOT set: the security file has NO password", g.f.request.status);
}

}  // namespace kuguard
