// The BIOS video of the emulated workstation, as the programs see it: video
// memory is the only truth of what is shown; the terminal is brought up to date
// from it whenever a program waits for a key, polls, pauses or ends, and at
// least ten times a second while it works (a headless run dumps the screen at
// its waits instead).
#pragma once

#include <cstdint>
#include <string>

namespace plat::term {

// Linear address of the visible page for the BIOS video mode (B800:0000, or
// B000:0000 in mode 7).
uint32_t VideoAddress();

// The BIOS video state (int 10h): mode, and the cursor of page 0 with rows and
// columns counted from 0; a start line with bit 5 set hides the cursor.
uint8_t VideoMode();
void SetCursorPosition(int row, int column);
void GetCursorPosition(int& row, int& column);
void SetCursorShape(uint8_t startLine, uint8_t endLine);

// Brings the terminal up to date with video memory and the BIOS cursor. The
// terminal is taken over (raw mode, no echo, no flow control, no signal keys)
// on the first call and put back at every exit, including signals.
void Refresh();
// What the platform's frequent calls (clock reads, record-manager requests,
// console writes) do: Refresh when the terminal was last brought up to date a
// while ago, so that a program at work without waiting for keys shows its
// screen at least ten times a second. A clock check when it is not due.
void RefreshIfDue();

// BIOS teletype output at the cursor, with CR, LF, BS and BEL, scrolling at row 25.
void Teletype(const std::string& text);

}  // namespace plat::term
