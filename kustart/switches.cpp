// The switches of the command line: colours, company, a start-up macro and
// the applications the menu is driven to by played keys.
#include "basic/basic.h"
#include "kustart/kustart.h"
#include "platform/dos.h"
#include "platform/process.h"

namespace kustart {
namespace {

constexpr const char* kColourSwitches[6] = {"/F:", "/B:", "/H:", "/N:", "/I:", "/U:"};
enum { kF, kB, kH, kN, kI, kU };
constexpr const char* kColoursIgnored = "Color Switches ignored (invalid values detected).";
constexpr const char* kPlayMessage = "System Macro Playing";
constexpr int kMacroStatusRow = 2, kMacroStatusColumn = 3, kMacroStatusWidth = 40;
// Every colour value from 0 to 31 passes as a foreground and as a background:
// the trial sets foregrounds as backgrounds too.
constexpr int kHighestColour = 31;

struct AppSwitch {
  const char* name;
  const char* keys;  // "\r" for Enter
};
// In the order they are looked for: "/A" only acts without "/AR" and "/AP". An
// application's keys open the menu's first item, the applications, and pick it.
constexpr AppSwitch kApplicationSwitches[] = {
    {"/AR", "\r"},   {"/OE", "\rO"},  {"/IV", "\rI"},   {"/MF", "\rM"}, {"/AP", "\rA"},
    {"/PO", "\rP"},  {"/PR", "\rPP"}, {"/JC", "\rJ"},   {"/GL", "\rG"}, {"/BB", "\rB"},
    {"/FA", "\rF"},  {"/DR", "\rX"},  {"/XT", "\rX"},   {"/SS", "\rS"}, {"/BF", "U\rB"},
    {"/RF", "U\rR"}, {"/A", ""},      {"/SM", nullptr},
};

bool Passes(int foreground, int background) {
  return foreground >= 0 && foreground <= kHighestColour && background >= 0 &&
         background <= kHighestColour;
}

ColourSet CurrentColours(const frame::FrameCommon& c) {
  return {c.normalForeground, c.normalBackground,   c.highColour,
          c.flashColour,      c.flashInverseColour, c.underlineColour};
}

// Shows a start-up problem on the status line and waits for Enter.
void Tell(Start& s, const Text& text) {
  s.frame.FrameWarningBeep();
  s.frame.FrameShowStatusLine(0, text + "  -  Press <Enter> to continue");
  s.frame.WaitForKey({s.frame.common.keyEnter});
}

// Runs the macro player; true when it ran.
bool PlayStartupMacro(Start& s, const Text& name) {
  // The name becomes a file name: anything else is refused before it is used.
  if (name.find('.') != Text::npos || !plat::dos::IsValidFileName(name + ".UTM")) {
    Tell(s, "Start-up macro \"" + name + "\" is not a valid macro name");
    return false;
  }
  std::string error;
  const int status = plat::RunCommand("KUPLAY " + name + ".UTM /P", error);
  if (status < 0) {
    Tell(s, "The macro player cannot be run: " + error);
    return false;
  }
  return true;
}

}  // namespace

int SwitchPosition(const Text& line, const Text& name) {
  std::size_t p = line.find(name);
  return p == Text::npos ? 0 : static_cast<int>(p) + 1;
}

Text SwitchArgument(const Text& line, int position, const Text& name, int n, int pad) {
  Text padded = line + Text(static_cast<std::size_t>(pad), ' ');
  std::size_t from = static_cast<std::size_t>(position - 1) + name.size();
  Text argument = from < padded.size() ? padded.substr(from, static_cast<std::size_t>(n)) : "";
  if (std::size_t slash = argument.find('/', 1); slash != Text::npos) argument.resize(slash);
  while (!argument.empty() && argument.back() == ' ') argument.pop_back();
  return argument;
}

void BlankSwitch(Text& line, int position, const Text& name) {
  // Only the switch's own letters: a short switch keeps the "/" that follows it.
  const std::size_t from = static_cast<std::size_t>(position);  // after the "/"
  const std::size_t count = std::min<std::size_t>(2, name.size() - 1);
  for (std::size_t i = from; i < from + count && i < line.size(); ++i) line[i] = ' ';
}

bool HasColourSwitch(const Text& line) {
  for (const char* name : kColourSwitches)
    if (SwitchPosition(line, name)) return true;
  return false;
}

ColourSet ColourSwitchValues(const Text& line, const ColourSet& current) {
  ColourSet values = current;
  const Text padded = line + Text(4, ' ');
  for (int i = 0; i < 6; ++i) {
    if (int p = SwitchPosition(line, kColourSwitches[i]))
      values[i] = static_cast<int>(
          basic::RoundHalfEven(basic::ValReal(padded.substr(static_cast<std::size_t>(p) + 2, 4))));
  }
  return values;
}

bool ColoursPass(const ColourSet& v) {
  return Passes(v[kF], v[kB]) && v[kB] != v[kF] && Passes(v[kB], v[kF]) && Passes(v[kH], v[kB]) &&
         v[kB] != v[kH] && Passes(v[kN], v[kB]) && v[kB] != v[kN] && Passes(v[kI], v[kF]) &&
         v[kF] != v[kI] && Passes(v[kU], v[kB]) && v[kB] != v[kU];
}

void ApplyColourSwitches(Start& s) {
  frame::FrameCommon& c = s.frame.common;
  const Text& line = c.keptCommandLine;
  if (!HasColourSwitch(line)) return;
  const ColourSet values = ColourSwitchValues(line, CurrentColours(c));
  if (!ColoursPass(values)) {
    s.frame.UseNormalColours();
    Tell(s, kColoursIgnored);
    return;
  }
  c.normalForeground = static_cast<Int>(values[kF]);
  c.normalBackground = static_cast<Int>(values[kB]);
  c.highColour = static_cast<Int>(values[kH]);
  c.flashColour = static_cast<Int>(values[kN]);
  c.flashInverseColour = static_cast<Int>(values[kI]);
  c.underlineColour = static_cast<Int>(values[kU]);
}

void ReadCommandLine(Start& s) {
  frame::FrameCommon& c = s.frame.common;
  Text line = c.keptCommandLine.empty() ? s.commandTail : c.keptCommandLine;
  if (line.size() <= 2) line.clear();
  c.keptCommandLine = line;
}

Text CompanySwitch(const Text& line) {
  int p = SwitchPosition(line, "/C:");
  return p ? SwitchArgument(line, p, "/C:", 6, 6) : "";
}

ApplicationSwitch FindApplicationSwitch(const Text& line) {
  const Text enter = "\r";
  for (const AppSwitch& a : kApplicationSwitches) {
    int p = SwitchPosition(line, a.name);
    if (!p) continue;
    // The first Enter answers the date screen, the last runs the menu item.
    return {p, a.name, a.keys ? enter + a.keys + enter : enter};
  }
  return {};
}

void StartupSwitches(Start& s) {
  frame::ProgramFrame& f = s.frame;
  Text& line = f.common.keptCommandLine;
  if (int p = SwitchPosition(line, "/M:")) {
    const Text name = SwitchArgument(line, p, "/M:", 8, 6);
    BlankSwitch(line, p, "/M:");
    if (!name.empty() && PlayStartupMacro(s, name)) {
      s.skipDate = true;
      return;
    }
  }
  ApplicationSwitch found = FindApplicationSwitch(line);
  if (!found.position) return;
  BlankSwitch(line, found.position, found.name);
  Text stop(3, '\xFF');
  Call(Rt().MacroSetPlayMessage, kPlayMessage, stop);
  Rt().MacroPlayKeys(found.keys);
  Call(Rt().MacroSetPauseAllowed, 0);
  f.UseHighColours();
  Int attribute = 0;
  Rt().GetAttribute(attribute);
  f.UseNormalColours();
  Call(Rt().MacroSetStatusLayout, kMacroStatusRow, kMacroStatusColumn, kMacroStatusWidth, attribute,
       attribute);
}

}  // namespace kustart
