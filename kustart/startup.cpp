// The start in order, the processing-date screen and its check, and the
// hand-over to the menu shell.
#include <cstdio>

#include "basic/basic.h"
#include "frame/envfields.h"
#include "kustart/kustart.h"
#include "platform/clock.h"
#include "platform/recman/status.h"

namespace kustart {
namespace {

constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr const char* kDateCaption = "  PROCESSING DATE  ";
constexpr const char* kSystemLine = " MANAGEMENT INFORMATION SYSTEM ";
constexpr const char* kInvalidDate = "- Invalid Date";
constexpr int kInvalidColumn = 64, kInvalidTenths = 10;
constexpr int kSystemLineRow = 16, kSystemLineColumn = 22;
constexpr int kBoxTop = 19, kRuleRow = 23, kWidth = 79;
const Text kNotices[2] = {
    "Kestrane Utilities  -  type the date of the work to be done, or keep today's",
    "<Enter>=Accept Date,   <Esc>=Exit Kestrane",
};

Text Centred(const Text& text, int width) {
  Text line = Text(static_cast<std::size_t>(frame::CentreOffset(text, width)), ' ') + text;
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

// The values the program starts with, before the configuration is read: they
// colour the messages of a first use (also those of the run-time module).
void SetStartValues(Start& s) {
  frame::FrameCommon& c = s.frame.common;
  c.normalForeground = 7;
  c.normalBackground = 0;
  c.borderColour = 0;
  c.highColour = 15;
  c.flashColour = 23;
  c.flashInverseColour = 24;
  c.underlineColour = 9;
  c.cursorStartLine = 5;
  c.cursorEndLine = 7;
  WriteColourBytes(c);
  Call(Rt().InitEnvironment, static_cast<Int>(c.envBase), static_cast<Int>(c.envSegment));
}

void SetCurrentDrive(Start& s) {
  Text drive = "C";
  Rt().GetCurrentDrive(drive);
  env::PokeByte(block::kDriveLetters, static_cast<unsigned char>(drive[0]));
  env::PokeByte(block::kDriveLetters, static_cast<unsigned char>(drive[0]), 1);
  s.frame.common.slots[0].directory = drive.substr(0, 1) + ":";
}

void ShowInvalidDate(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.FrameWarningBeep();
  f.UseFlashColours();
  Call(Rt().PrintAt, kDateRow, kInvalidColumn, Text(1, '\x11') + kInvalidDate);
  plat::clock::PauseWatchingKeys(kInvalidTenths);
  f.UseNormalColours();
  Call(Rt().PrintAt, kDateRow, kInvalidColumn, Text(15, ' '));
}

void SetDosDate(const Date& d) {
  plat::clock::SetDate(d.year, d.month, d.day);
}

}  // namespace

Text DosDateText() {
  plat::clock::DateTime now = plat::clock::Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100,
                now.year % 10000);
  return text;
}

Text ProcessingDateText(const Text& date) {
  const int month = static_cast<int>(basic::Val(date.substr(0, 2)));
  Text abbreviation = month >= 1 && month <= 12 ? Text(kMonths).substr(3 * month - 3, 3) : "   ";
  Text day = date.substr(3, 2), year = date.size() >= 10 ? date.substr(8, 2) : "00";
  return abbreviation + day + "19" + year + date.substr(0, 2);
}

std::optional<Date> ParseDate(const Text& text) {
  Text t = text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  int parts[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
  int part = 0;
  char separator = 0;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      if (++digits[part] > 4) return std::nullopt;
      parts[part] = parts[part] * 10 + (c - '0');
    } else if ((c == '-' || c == '/') && part < 2 && digits[part] > 0 &&
               (separator == 0 || separator == c)) {
      separator = c;
      ++part;
    } else {
      return std::nullopt;
    }
  }
  if (part != 2 || digits[0] > 2 || digits[1] > 2 || (digits[2] != 2 && digits[2] != 4))
    return std::nullopt;
  Date d{parts[2], parts[0], parts[1]};
  // Two digits name a year as DOS reads them: 80-99 this century, the rest the next.
  if (digits[2] == 2) d.year += d.year >= 80 ? 1900 : 2000;
  return d;
}

void RunStart(Start& s) {
  frame::ProgramFrame& f = s.frame;
  frame::FrameCommon& c = f.common;
  c.programPrefix = "UT";
  frame::RequestLaunch(frame::kMenuProgram, "", 100);
  frame::SetScreenTitle(kTitle);
  f.InitProgramFrame();
  c.contextNumber = kContext;
  SetStartValues(s);
  ReadCommandLine(s);
  SetCurrentDrive(s);
  PrepareUserDirectory(s);
  CheckSecurityFile(s);
  SetCurrentCompany(s);
  LoadConfiguration(s);
  Call(Rt().InitEnvironment, static_cast<Int>(c.envBase), static_cast<Int>(c.envSegment));
  PrepareQueryTool(s);
  RegisterHelpKeys(s);
  StartupSwitches(s);
  if (!s.skipDate) DateScreenLoop(s);
  HandOver(s);
}

void DrawDateScreen(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.UseNormalColours();
  f.FrameClearTextScreen();
  Text quick = "UTQUICK";
  Int missing = 0;
  Rt().FileExists(quick, missing);
  if (missing == 0)
    DrawShortLogo(s);
  else
    DrawFullLogo(s);
  f.UseHighColours();
  Call(Rt().PrintAt, kSystemLineRow, kSystemLineColumn,
       Text(3, '\xC4') + kSystemLine + Text(3, '\xC4'));
  const int width = static_cast<int>(Text(kDateCaption).size()) + 4;
  const int left = (79 - width) / 2 + 1;
  f.UseReverseColours();
  f.FrameDrawBox(kBoxTop, left, width, 3);
  f.FrameSetPosition(kBoxTop + 1, left + 1);
  f.FramePrintText(" ");
  f.UseHighColours();
  f.FramePrintText(kDateCaption);
  f.UseReverseColours();
  f.FramePrintText(" ");
  f.UseHighColours();
  Call(Rt().PrintAt, kRuleRow, 1, Text(kWidth, '\xC4'));
  f.UseReverseColours();
  for (int i = 0; i < 2; ++i) Call(Rt().PrintAt, kRuleRow + 1 + i, 1, Centred(kNotices[i], kWidth));
  f.UseNormalColours();
}

bool CheckProcessingDate(Start& s, const Text& entered) {
  s.invalidDate = false;
  const plat::clock::DateTime now = plat::clock::Now();
  const Date kept{now.year, now.month, now.day};
  std::optional<Date> date = ParseDate(entered);
  if (!date || plat::clock::SetDate(date->year, date->month, date->day) != 0) {
    s.invalidDate = true;
    ShowInvalidDate(s);
    SetDosDate(kept);
  }
  return !s.invalidDate;
}

void DateScreenLoop(Start& s) {
  frame::ProgramFrame& f = s.frame;
  for (;;) {
    DrawDateScreen(s);
    for (;;) {
      frame::FieldEntryParams p;
      p.row = kDateRow;
      p.column = kDateColumn;
      p.length = kDateLength;
      p.reverse = 1;
      p.defaultText = DosDateText();
      p.title = kTitle;
      frame::FieldEntryResult entry = f.FrameFieldEntry(p);
      if (entry.key == f.common.keyEsc) break;
      Text entered = entry.result;
      // Nothing before the cursor, or only blanks: today's date.
      if (entered == f.common.keyEnter || entered.find_first_not_of(' ') == Text::npos)
        entered = DosDateText();
      if (CheckProcessingDate(s, entered)) return;
    }
    ExitOfSuite(s);  // returns when the operator goes back to the date
  }
}

void HandOver(Start& s) {
  frame::ProgramFrame& f = s.frame;
  frame::FrameCommon& c = f.common;
  env::PokeByte(block::kLaunchParameter, 1);
  env::PokeByte(block::kShellSetup, 0);
  env::PokeByte(block::kMenuGroup, 1);
  env::PokeByte(block::kMenuItem, 1);
  const Text date = DosDateText();
  const Text text = ProcessingDateText(date);
  env::PokeText(block::kProcessingDate, text);
  if (std::optional<Date> d = ParseDate(date)) SetDosDate(*d);
  c.processingDate = frame::ProcessingDateOf(text);
  f.UseNormalColours();
  Call(Rt().PrintAt, kRuleRow, 1, Text(kWidth, ' '));
  f.FrameShowStatusLine(1, "");
  f.UseNormalColours();
  f.Request(plat::recman::op::kSetDirectory, f.request.slot,
            f.StartDrive() + c.rootDirectory + Text(1, '\0'));
  Rt().PrepareChain();
  f.ChainInPlace(frame::kMenuProgram);
}

void StartExit(Start& s) {
  Call(Rt().SetPosition, 23, 1);
  Rt().CursorOff();
  s.frame.UseNormalColours();
  Rt().ClearTextScreen();
  frame::RequestRunProgram(frame::kStartProgram);
}

}  // namespace kustart
