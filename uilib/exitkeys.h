// Inside the library: the exit-key lookup as a value.
#pragma once

#include "runtime/rtm.h"

namespace uilib {

// The slot of the key in the exit-key list, 0 when it is none.
int ExitKeySlot(const rtm::Text& key);

}  // namespace uilib
