// Finds and binds the run-time module: first the current directory, then each
// directory of PATH, then a directory the operator types.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

// Loads the module (once) and returns its table; ends the program when the
// operator gives up.
const RtmExportTable& LoadRuntime();

}  // namespace rtm
