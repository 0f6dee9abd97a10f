// From the program's entry to the first screen, and the ways out.
#pragma once

#include <string>
#include <vector>

#include "kubrowse/kubrowse.h"

namespace kubrowse {

// The command line taken apart: the file name (empty when it must be asked
// for) and the switch.
struct CommandLine {
  bool usage = false;  // no argument at all
  std::string name;
  std::string option;
};

// An argument is a switch when it begins with "/" and holds no further "/" and
// no ".": "/T4" is a switch, "/home/ann/notes.txt" and "/notes.txt" are paths.
bool IsSwitch(const std::string& argument);
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// "/Tnum" gives num when it is at least 1; anything else gives 8.
int TabWidthOf(const std::string& option);
// The settings from the environment block when the launcher is resident (and
// the machine in real mode), else the defaults.
Settings SettingsFor(uint8_t machineMode);

// Runs the start: returns with the first screen up and the file open (true),
// or with an empty file (false). Every failure ends the process.
bool Start(Viewer& viewer, const std::vector<std::string>& arguments);

// The common fatal end: a beep, the message at row 24, exit code 0.
[[noreturn]] void FatalEnd(Viewer& viewer, const std::string& message);
// Esc: "WAIT" on row 24 and exit code 0.
[[noreturn]] void NormalEnd(Viewer& viewer);

}  // namespace kubrowse
