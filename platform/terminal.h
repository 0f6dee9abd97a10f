// The screen of the emulated workstation: video memory is the only truth of
// what is shown; the terminal is brought up to date from it (changed cells
// only) whenever a program waits for a key, pauses or ends. In a headless run
// (KST_KEYS set) there is no terminal: the screen is dumped into the directory
// KST_SCREENS instead, and speaker tones and help contexts go to the event log
// KST_EVENTS.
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

// The launcher holds the terminal (alternate screen) for the whole session;
// programs of a session then only switch the keyboard modes. A program without
// a session takes the alternate screen itself and, when it leaves it, prints
// the lines it wrote by teletype so that its messages stay readable.
void BeginSession();
void EndSession();

// Hands the terminal to a child process and takes it back afterwards.
void Suspend();
void Resume();

// BIOS teletype output at the cursor, with CR, LF, BS and BEL, scrolling at row 25.
void Teletype(const std::string& text);

// True in a headless run.
bool Headless();
// Writes the screen as it is now into the screen directory: NAME.scr (the 4000
// bytes of the page), NAME.txt (25 rows of text in UTF-8, then 25 rows of
// attributes in hex); a line "screen NAME" goes to the event log.
void DumpScreen(const std::string& name);
// Appends one line to the event log of a headless run (nothing otherwise).
void LogEvent(const std::string& line);

// The speaker: frequency in hertz, duration in the speaker's units (0 means
// 65536). Logged as "tone F D"; in a live run the terminal bell may sound.
void Tone(int frequency, int duration);

// The code page 437 glyph of a byte, in UTF-8.
const char* Glyph(uint8_t character);
// The code page 437 byte of a Unicode character, -1 when it has none.
int FromCodePoint(char32_t codePoint);

// Before this process is replaced by the next program (chaining in place): the
// changed cells are sent and the terminal's modes put back; the next program
// goes on from what the terminal shows.
void BeforeChain();

// The keyboard's side of a live run: true when keys come from a terminal.
bool Live();
// The bytes the terminal has sent, waiting up to timeoutMs for the first (-1:
// until one comes); empty on a timeout or an interruption (a resize). Takes the
// terminal over first.
std::string ReadInput(int timeoutMs);

}  // namespace plat::term
