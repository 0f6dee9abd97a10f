// The resident launcher of a workstation session: it owns the session memory
// and the environment block, starts the first program and then acts on the
// launch request that each program leaves behind when it ends.
#pragma once

#include <string>

#include "platform/launcher/settings.h"

namespace kst {

// Exit statuses of the launcher.
enum LauncherExit : int {
  kExitDone = 0,       // unloaded, or ended to the operating-system prompt
  kExitAbnormal = 1,   // a program ended without a request, died, or could not be started
  kExitSettings = 2,   // a bad setting
  kExitKeysEnded = 3,  // a headless run's key script ran out
  kExitSignal = 4,     // the launcher was stopped by a signal
};

// Runs a session: first is the command line of the first program ("" for the
// program with which the last session said to continue, else the start setting).
int RunSession(const Settings& settings, const std::string& first);

// Writes what only the launcher writes into the session memory: BIOS values,
// environment block, macro area, master environment, service table. Fails
// when the master environment cannot hold the variables.
bool InitialiseMemory(const Settings& settings, std::string& error);

}  // namespace kst
