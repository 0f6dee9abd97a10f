// DOS helpers of the run-time module: version, current drive, find first and
// find next.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

void GetDosVersion(Int& major, Int& minor);
void GetCurrentDrive(Text& text);
void FindFirst(Int attribute, Text& findData, const Text& pattern, Int& result);
void FindNext(Text& findData, Int& result);

}  // namespace rtm
