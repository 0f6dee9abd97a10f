// Inside the library: the exit-key lookup as a value.
#pragma once

#include "runtime/rtm.h"

namespace uilib {

// The slot of the key in the exit-key list, 0 when it is none.
int ExitKeySlot(const rtm::Text& key);
// The result of a key that ends every field: Esc, Enter and the arrow keys;
// 0 for any other key.
int FieldEndingResult(const rtm::Text& key);

}  // namespace uilib
