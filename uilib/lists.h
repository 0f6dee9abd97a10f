// Inside the library: texts and lists shared by the menus and fields.
#pragma once

#include "uilib/uilib.h"

namespace uilib {

// The comma-separated choices as entries (1, 1..count) of a fresh array; a
// choice past count is dropped.
TextArray CommaList(const Text& choices, int count);
// The text cut or blank-padded to width characters.
Text Fitted(const Text& text, std::size_t width);

}  // namespace uilib
