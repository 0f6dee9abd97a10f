// The run-time module's stubs of the launcher's services and the routine
// behind the hot keys. Each stub finds the block through the BIOS words (not
// the module's copy), reads its service word and hands the call on.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

// Status of a record-manager call or a copy when the service word names no
// service: the record manager counts as not loaded.
constexpr Int kServiceMissing = 20;

void InvokeRecordManager(Int& opcode, Int& status, Text& key, Int& keyNumber, Text& data,
                         Int& fileNumber, Int& fileState);
void CopyFile(const Text& source, const Text& destination, Int& status);
void SetHelpContext(Int context);
void RunLauncherCommand(const Text& commandLine);
void RunPostCommandHook();
void NotifyLauncher(Int code);
void LauncherService218();
void LauncherService21A();
void RunHotKeyCommand(Int offset);

}  // namespace rtm
