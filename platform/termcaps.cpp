#include "platform/termcaps.h"

#include <cstring>

namespace plat::term {

bool SetSequence(char (&field)[24], const char* sequence) {
  std::size_t length = std::strlen(sequence);
  if (length >= sizeof field) return false;
  std::memcpy(field, sequence, length + 1);
  return true;
}

Capabilities GuessCapabilities(const char* term) {
  Capabilities caps{};
  caps.known = 1;
  const bool named = term && *term;
  const bool dumb = named && std::strcmp(term, "dumb") == 0;
  caps.cursorAddressing = !dumb;
  // The Linux console takes the shape sequence for something else.
  caps.shapes = named && std::strncmp(term, "linux", 5) != 0 && !dumb;
  SetSequence(caps.enterScreen, "\x1b[?1049h");
  SetSequence(caps.leaveScreen, "\x1b[?1049l");
  return caps;
}

}  // namespace plat::term
