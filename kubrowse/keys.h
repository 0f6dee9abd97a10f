// The key loop: moving the window over the file, the help screen, automatic
// scrolling and the search; the one-line entry and the beep.
#pragma once

#include <array>
#include <string>

#include "kubrowse/kubrowse.h"

namespace kubrowse {

// DosBeep 1200 Hz then 1000 Hz, 20 ms each; pending keys go; scrolling stops.
void Beep(Viewer& viewer);

// A one-line entry of at most maximum characters: 1 the shown text accepted
// unchanged, 0 a new text (it replaces text), -1 nothing usable.
int LineEntry(Viewer& viewer, int row, int column, std::string& text, int maximum);

// The key loop of a file with bytes; returns on Esc.
void KeyLoop(Viewer& viewer);
// The empty-file screen: Esc returns, Tab shows the help, any other key beeps.
void EmptyFileLoop(Viewer& viewer);

// The help text with its arrows, 20 lines.
const std::array<std::string, 20>& HelpText();

}  // namespace kubrowse
