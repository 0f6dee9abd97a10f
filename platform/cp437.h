// Code page 437, the character set of the PC's text mode.
#pragma once

#include <cstdint>

namespace plat::term {

// The code page 437 glyph of a byte, in UTF-8; never a control byte.
const char* Glyph(uint8_t character);
// The code page 437 byte of a Unicode character, -1 when it has none.
int FromCodePoint(char32_t codePoint);

}  // namespace plat::term
