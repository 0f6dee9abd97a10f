// Fault injection for tests: the process stops dead (SIGKILL) at its N-th
// step of file or record-manager work, so a test can cut a save short at every
// one of its steps in turn and check what the next station finds.
//
// Setting (the environment, as the master environment gives it a program):
//   KST_KILL_AT=NAME:N   NAME the program's DOS name without extension
//                        (KUGUARD), or * for every program; N counted from 1
//                        over the process's steps since its start.
// A step is each record-manager request and each write of the DOS layer
// (a record written, a file made, renamed or deleted, a copy), and any further
// point a program marks with KillPoint().
#pragma once

namespace plat {

constexpr const char* kKillVariable = "KST_KILL_AT";

// Counts one step; stops the process when the setting names it.
void KillPoint();

// The number of steps counted so far in this process.
long KillSteps();

}  // namespace plat
