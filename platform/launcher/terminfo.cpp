#include "platform/launcher/terminfo.h"

#include <unistd.h>

// Last: they define macros of common names, and one for every capability's
// long name.
#include <curses.h>
#include <term.h>

namespace kst {
namespace {

// A string capability, or null when the entry has none.
const char* Sequence(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

}  // namespace

plat::term::Capabilities ReadCapabilities(const char* term) {
  plat::term::Capabilities caps = plat::term::GuessCapabilities(term);
  int found = 0;
  if (!term || !*term || setupterm(term, STDOUT_FILENO, &found) != OK || found != 1) return caps;
  caps.cursorAddressing = Sequence("cup") != nullptr;
  if (Sequence("Ss")) caps.shapes = 1;
  const char* enter = Sequence("smcup");
  const char* leave = Sequence("rmcup");
  plat::term::Capabilities both = caps;
  if (enter && leave && plat::term::SetSequence(both.enterScreen, enter) &&
      plat::term::SetSequence(both.leaveScreen, leave))
    caps = both;
  del_curterm(cur_term);
  cur_term = nullptr;
  return caps;
}

}  // namespace kst
