// The texts of record-manager status numbers, read from the status message
// file UtBtrErr of the resource directory.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

// Record n of the file (256 bytes) holds the text of status n in its first 64.
constexpr std::size_t kStatusRecordLength = 256;
constexpr std::size_t kStatusTextLength = 64;

Text ReadStatusMessage(Int status);

}  // namespace rtm
