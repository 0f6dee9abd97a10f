// The host terminal of a live run: taken over (raw mode, alternate screen) when
// the screen is first shown and put back as it was found at every exit,
// including signals. Only the platform deals with it; programs see the BIOS
// video (platform/video.h) and the keyboard.
#pragma once

#include <cstddef>
#include <string>

namespace plat::term {

// The launcher holds the terminal (alternate screen) for the whole session;
// programs of a session then only switch the keyboard modes. A program without
// a session takes the alternate screen itself and, when it leaves it, prints
// the lines it wrote by teletype so that its messages stay readable.
void BeginSession();
void EndSession();

// Hands the terminal to a child process and takes it back afterwards.
void Suspend();
void Resume();

// Before this process is replaced by the next program (chaining in place): the
// changed cells are sent; the next program goes on from what the terminal
// shows, in the modes the session keeps (put back without a session).
void BeforeChain();

// The session keeps the terminal in the suite's modes from program to program
// (the launcher takes them at its start): a child of the suite then gets the
// terminal as it is, without a hand-over.
bool KeepsModes();
// Around such a child: the changed cells are sent before it; after it, the
// modes are taken again if something put them back, and the next picture is a
// whole one when the terminal may show what the renderer does not know (the
// child did not end cleanly).
void BeforeChild();
void AfterChild(bool clean);

// The keyboard's side of a live run: true when keys come from a terminal.
bool Live();
// The bytes the terminal has sent, at most `limit`, waiting up to timeoutMs for
// the first (-1: until one comes); empty on a timeout or an interruption (a
// resize). Takes the terminal over first.
std::string ReadInput(int timeoutMs, std::size_t limit = 4096);

// Teletype output of a program without a session, kept to be printed when it
// leaves the alternate screen.
void KeepTeletype(const std::string& text);
// The terminal's bell, at most once in a short while.
void Bell();

}  // namespace plat::term
