// Starting programs: the DOS way of naming them, run directly (never through a
// shell), with the master environment as their environment.
#pragma once

#include <string>
#include <vector>

namespace plat {

// A DOS command line split as COMMAND.COM splits it: "KUPLAY/T /P" is the
// program "KUPLAY" with the tail "/T /P".
struct CommandLine {
  std::string program;
  std::string tail;
};
CommandLine SplitCommandLine(const std::string& line);

// The program's file: the name as given when it has the extension .COM, .EXE
// or .BAT (any other extension names no program; a name ending in a dot has
// none), else .COM, .EXE, .BAT in that order; in the current directory, then in each directory of
// the master environment's PATH. Returns the DOS path, "" when none exists.
std::string FindProgram(const std::string& program);

// The command tail of this process, as the launcher passed it.
std::string CommandTail(int argc, char** argv);

// The variables of the DOS master environment, "NAME=value" each.
std::vector<std::string> MasterEnvironment();

// Runs a command line as a child process, the terminal handed over and taken
// back, and waits for it. Returns its exit status, or -1 with error set.
int RunCommand(const std::string& line, std::string& error);

// The operating system's own shell, run interactively in a host directory
// with the environment given (nothing of the session's), the terminal handed
// over and taken back when it exits. Returns its exit status, or -1.
int RunHostShell(const std::string& shell, const std::vector<std::string>& environment,
                 const std::string& directory);

// The launcher's way of running a program of its session: as RunCommand, but
// the terminal stays as the session holds it.
int StartProgram(const std::string& line, std::string& error);
// The process id of the child that RunCommand or StartProgram waits for, 0 when none.
int RunningChild();
// For a signal handler: ends the running child (SIGTERM, SIGKILL when asked
// again) and keeps RunCommand and StartProgram from starting another one (they
// then fail).
void StopChildren();

// Starts a program of the suite in this process's place; the common variables
// given are kept for it (LoadFrameCommon). Returns only on failure.
int ChainTo(const std::string& program, const std::string& frameCommon, std::string& error);
void SaveFrameCommon(const std::string& bytes);
// How many bytes of common variables a chain in place can carry.
std::size_t FrameCommonCapacity();
std::string LoadFrameCommon();

}  // namespace plat
