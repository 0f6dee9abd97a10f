// A headless run (KST_KEYS set) has no terminal: the screen is dumped into the
// directory KST_SCREENS instead, and speaker tones, help contexts and the like
// go to the event log KST_EVENTS, so that tests can see them.
#pragma once

#include <string>

namespace plat::term {

// True in a headless run.
bool Headless();
// Writes the screen as it is now into the screen directory: NAME.scr (the 4000
// bytes of the page), NAME.txt (25 rows of text in UTF-8, then 25 rows of
// attributes in hex); a line "screen NAME" goes to the event log.
void DumpScreen(const std::string& name);
// At the end of a run: the screen as "last", unless the last dump shows it already.
void DumpLastScreen();
// Appends one line to the event log of a headless run (nothing otherwise).
void LogEvent(const std::string& line);

}  // namespace plat::term
