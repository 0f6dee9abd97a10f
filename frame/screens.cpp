// The frame's screen routines over the run-time module's console, key and
// field routines.
#include <algorithm>

#include "frame/frame.h"

namespace frame {
namespace {

using rtm::Call;
using rtm::Rt;

}  // namespace

SavedScreen::SavedScreen() {
  Rt().SaveScreen(image_);
}

SavedScreen::~SavedScreen() {
  Rt().RestoreScreen(image_);
}

void ProgramFrame::UseColours(Int foreground, Int background) {
  Rt().SetColour(foreground, background);
}
void ProgramFrame::UseNormalColours() {
  UseColours(common.normalForeground, common.normalBackground);
}
void ProgramFrame::UseReverseColours() {
  UseColours(common.normalBackground, common.normalForeground);
}
void ProgramFrame::UseHighColours() {
  UseColours(common.highColour, common.normalBackground);
}
void ProgramFrame::UseFlashColours() {
  UseColours(common.flashColour, common.normalBackground);
}
void ProgramFrame::UseFlashReverseColours() {
  UseColours(common.flashInverseColour, common.normalForeground);
}

void ProgramFrame::FramePrintText(const Text& text) {
  if (text.empty()) return;
  Call(Rt().PrintText, text, static_cast<Int>(printMode_));
}

void ProgramFrame::FrameSetPosition(Int row, Int column) {
  Rt().SetPosition(row, column);
}

void ProgramFrame::FrameClearTextScreen() {
  Rt().ClearTextScreen();
}

Text ProgramFrame::FrameGetFieldKey(Real numeric, Real extraScan) {
  Real altFlag = 0;
  return FrameGetFieldKey(numeric, extraScan, altFlag);
}

Text ProgramFrame::FrameGetFieldKey(Real numeric, Real extraScan, Real& altFlag) {
  Text key;
  altFlag = 0;
  Rt().GetFieldKey(numeric, extraScan, common.contextNumber, altFlag, key);
  return key;
}

Text ProgramFrame::FrameAbortMacro() {
  AbortMacro();
  return FrameGetFieldKey();
}

Text ProgramFrame::FrameReadKeyNoWait() {
  Text key;
  Rt().ReadKeyNoWait(key);
  return key;
}

void ProgramFrame::FrameFlushKeys() {
  Rt().FlushKeys();
}

void ProgramFrame::FrameZeroFillDigits() {
  Rt().ZeroFillDigits(request.key);
}

FieldEntryResult ProgramFrame::FrameFieldEntry(FieldEntryParams p) {
  rtm::ExitKeyTable exitKeys;
  std::copy(common.fieldExitKeys.begin() + 1,
            common.fieldExitKeys.begin() + rtm::exitkey::kLast + 1, exitKeys.begin());
  Text accept = rtm::fieldkey::Key(rtm::fieldkey::kEnter);
  Text restore = rtm::fieldkey::Key(rtm::fieldkey::kEsc);
  FieldEntryResult out;
  Rt().FieldEntry(p.row, p.column, p.prompt, p.length, p.blink, p.centre, p.reverse, p.header,
                  p.defaultText, p.title, common.contextNumber, exitKeys, accept, restore,
                  out.result, out.key);
  return out;
}

void ProgramFrame::FrameShowStatusLine(Real mode, const Text& text) {
  message_ = text;
  Rt().ShowStatusLine(mode, message_);
}

void ProgramFrame::FrameDrawBox(Real row, Real column, Real width, Real height) {
  Rt().DrawBox(row, column, width, height);
}

void ProgramFrame::BoxDividerLine(Real row, Real column, Real width, Real offset) {
  FrameSetPosition(static_cast<Int>(row + offset), static_cast<Int>(column));
  const auto inner = static_cast<std::size_t>(std::max(0.0, width - 2));
  FramePrintText(Text(1, '\xCC') + Text(inner, '\xCD') + Text(1, '\xB9'));
}

Int ProgramFrame::FrameRequestLaunch(const Text& command, const Text& returnTo, Int memory) {
  return RequestLaunch(command, returnTo, memory);
}

void ProgramFrame::FrameRequestRunProgram(const Text& program) {
  RequestRunProgram(program);
}

Text ProgramFrame::FrameTrimRight(Text text) {
  Rt().TrimRight(text);
  return text;
}

void ProgramFrame::FrameWarningBeep() {
  Rt().WarningBeep();
}

void ProgramFrame::PrintCentred(const Text& text, int width) {
  Text line = Text(static_cast<std::size_t>(CentreOffset(text, width)), ' ') + text;
  if (line.size() < static_cast<std::size_t>(width)) line.resize(width, ' ');
  FramePrintText(line);
}

Text ProgramFrame::WaitForKey(const std::vector<Text>& keys) {
  for (;;) {
    Text key = FrameAbortMacro();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return key;
  }
}

}  // namespace frame
