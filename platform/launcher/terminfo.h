// The terminal database's word on the session's terminal, read once by the
// launcher (a program start reads nothing of it).
#pragma once

#include "platform/termcaps.h"

namespace kst {

// What the database says of the terminal named `term`: whether it can place
// its cursor, its alternate screen, its cursor shapes. Whatever it does not
// say (no entry, no such capability) stays as the name's guess.
plat::term::Capabilities ReadCapabilities(const char* term);

}  // namespace kst
