// What the host terminal can do. The launcher asks the terminal database once
// for the session (platform/launcher/terminfo.h) and keeps the answer in the
// session's memory for its programs; a program without a session goes by the
// terminal's name ($TERM) alone. What the database leaves unsaid keeps the
// sequences of an xterm.
#pragma once

#include <cstdint>

namespace plat::term {

struct Capabilities {
  uint8_t known;             // 0: not asked yet
  uint8_t cursorAddressing;  // 0: the terminal cannot place its cursor (TERM=dumb)
  uint8_t shapes;            // understands the cursor shapes (DECSCUSR)
  char enterScreen[24];      // to the alternate screen and back, each ending in NUL
  char leaveScreen[24];
};

// The guess from the terminal's name alone (`term` may be null).
Capabilities GuessCapabilities(const char* term);
// Copies a sequence into one of the fields; false when it does not fit.
bool SetSequence(char (&field)[24], const char* sequence);

// What the programs of this session take the terminal to be (before
// BeginSession, by the launcher).
void UseCapabilities(const Capabilities& capabilities);

}  // namespace plat::term
