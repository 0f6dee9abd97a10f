// The start-up check that every program makes first, the loading of the shared
// settings into the module, and the entries of the routine table that do
// nothing or answer a constant.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

void StartupCheck(Real& offset, Real& segment);
void StartupCheckAlias(Real& offset, Real& segment);
void StartupCheckSimple(Int& value);
void InitEnvironment(Int a, Int b);
void PrepareChain();
void CanDefineZoom(Int& answer);
void CanDefineZoomAlias(Int& answer);
void StartZoomDefiner(const Text& commandLine);
void ResetFileHandle(Int slot, Int& state);
void ReservedEntry17();
void ReservedEntry30(Int any);
void ReservedEntry34();

// The key of a two-byte hot-key field of the block: one byte when its second
// byte is NUL, else both (NUL and a scan code).
Text HotKeyField(Int offset);

// The state that ResetFileHandle reports.
constexpr Int kResetFileState = 99;

}  // namespace rtm
