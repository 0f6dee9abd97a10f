// The DOS master environment, edited in place: the programs that the menu
// starts take their settings from it, and a program cannot change its parent's
// environment otherwise. The launcher names the block (its segment and its
// size in paragraphs) in the environment block.
//
// The block holds variables, each NAME=value and a NUL, then one more NUL; the
// rest is free. A name is matched only at the start of a variable, so PATH
// never finds XPATH=. The block keeps its closing NUL pair and nothing is
// written past its end: a change that does not fit is refused.
#pragma once

#include <cstdint>
#include <string>

namespace kushell {

// Statuses of SetMasterEnv.
constexpr int kEnvDone = 0;
constexpr int kEnvNoEquals = 1;  // no "=", or nothing before it, or a NUL in the text
constexpr int kEnvDamaged = 2;   // the block lacks the NUL after a variable or its closing NUL
constexpr int kEnvFull = 3;      // the variable and the closing NUL pair do not fit
constexpr int kEnvMissing = 4;   // the block names no master environment

// Copies text.size() bytes between segment:offset and the text; an empty text
// copies nothing. Addresses wrap at the end of the megabyte, as on the PC.
void FarReadBytes(uint16_t segment, uint16_t offset, std::string& text);
void FarWriteBytes(uint16_t segment, uint16_t offset, const std::string& text);

// The editor on a copy of the block, which keeps its size.
// The value of the variable NAME (the name in capitals), "" when absent.
std::string EnvValue(const std::string& block, const std::string& name);
// Adds NAME=value (the name put in capitals, the value as given) as the last
// variable; a variable of that name is removed first. The block is changed
// only with kEnvDone.
int EnvAssign(std::string& block, const std::string& assignment);

// The same on the master environment in memory.
void GetMasterEnv(const std::string& name, std::string& value);
void SetMasterEnv(const std::string& assignment, int& status);

}  // namespace kushell
