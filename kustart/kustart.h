// KUSTART, the start of the suite: it registers the menu shell, builds the
// common settings, reads its switches, makes sure the user's system files
// exist, loads the configuration, shows the logo and asks for the processing
// date, then hands over to the menu shell. Esc on the date leads out of the
// suite.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "frame/envfields.h"
#include "frame/frame.h"
#include "platform/recman/status.h"

namespace kustart {

using frame::Int;
using frame::Real;
using frame::Text;
using rtm::Call;
using rtm::Rt;
namespace block = plat::block;
namespace env = frame::env;
namespace op = plat::recman::op;
namespace st = plat::recman::status;

constexpr const char* kTitle = "KESTRANE LOGO/DATE";
constexpr int kContext = 995;
constexpr int kDateRow = 20, kDateColumn = 53, kDateLength = 10;

// The program's own values besides the common settings.
struct Start;
// The start's exceptions to the frame: its role, and its own way out, back
// to the start or out of the suite.
frame::FramePolicy Policy(Start& s);

struct Start {
  frame::ProgramFrame frame{kTitle, Policy(*this)};
  Text commandTail;  // as the launcher passed it
  bool queryToolAbsent = false;
  bool skipDate = false;  // a start-up macro was played
  bool invalidDate = false;
  bool leavingSuite = false;  // the exit leaves the suite instead of starting again
};

// --- start-up and the processing date ---------------------------------------------

// The whole run, from the frame's start to the hand-over or the exit.
void RunStart(Start& s);
void DateScreenLoop(Start& s);
void DrawDateScreen(Start& s);
// Sets the DOS date from the entered text; false (the date as it was) when the
// text is no date.
bool CheckProcessingDate(Start& s, const Text& entered);
[[noreturn]] void HandOver(Start& s);

// The current DOS date as "mm-dd-yyyy".
Text DosDateText();
// The 11 characters of the processing date of a "mm-dd-yyyy" date: month
// abbreviation, day, "19", the year's last two digits, month number.
Text ProcessingDateText(const Text& date);
struct Date {
  int year = 0, month = 0, day = 0;
};
// A date as the operator may type it: month, day and year separated by "-" or
// "/", the year in two or four digits; no value when it is none. The day is not
// checked against the month here.
std::optional<Date> ParseDate(const Text& text);

// --- command-line switches ------------------------------------------------------

void ReadCommandLine(Start& s);
// The position of a switch in the command line, from 1; 0 when absent.
int SwitchPosition(const Text& line, const Text& name);
// The n characters after a switch (the line padded with pad blanks first), cut
// before a "/" at their second place or later, trailing blanks removed.
Text SwitchArgument(const Text& line, int position, const Text& name, int n, int pad);
// Blanks the letters after the "/" of the switch at position (at most two), so
// that it does not act again.
void BlankSwitch(Text& line, int position, const Text& name);

// The six colours in the order of the switches F, B, H, N, I, U.
using ColourSet = std::array<int, 6>;
// The colours after the colour switches of line; the current ones where a
// switch is absent.
ColourSet ColourSwitchValues(const Text& line, const ColourSet& current);
bool HasColourSwitch(const Text& line);
// The trial of the six colours as screen settings.
bool ColoursPass(const ColourSet& colours);
// Applies the colour switches to the common settings (during the configuration
// load); prints the refusal when they fail.
void ApplyColourSwitches(Start& s);
Text CompanySwitch(const Text& line);
// The start-up macro, then the application switches.
void StartupSwitches(Start& s);
// The keys of the first application switch of line and its position (0 when
// none); the keys are wrapped in Enter as they are played.
struct ApplicationSwitch {
  int position = 0;
  Text name;
  Text keys;
};
ApplicationSwitch FindApplicationSwitch(const Text& line);

// --- the user's system files --------------------------------------------------

void PrepareUserDirectory(Start& s);
void CopyAllTemplates(Start& s);
void CopyTemplate(Start& s, const Text& name);
void CheckSecurityFile(Start& s);
void SetCurrentCompany(Start& s);
// The company record in slot 1's buffer into the block and the settings.
void ApplyCompanyRecord(Start& s);

// --- configuration and the query tool --------------------------------------------

void LoadConfiguration(Start& s);
// The colours and cursor lines of the settings into the block.
void WriteColourBytes(const frame::FrameCommon& c);
void EnsureQueryOptions(Start& s);  // with UTCONFIG. open in slot 2
void PrepareQueryTool(Start& s);

// --- help keys, logo, exit ------------------------------------------------------

void RegisterHelpKeys(Start& s);
void DrawFullLogo(Start& s);
void DrawShortLogo(Start& s);
// The exit screen; returns when the operator goes back to the date (Enter).
void ExitOfSuite(Start& s);
// The program's own way out after an error: the launcher starts it again.
void StartExit(Start& s);

}  // namespace kustart
