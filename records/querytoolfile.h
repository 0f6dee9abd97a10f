// The query tool's configuration file XTRIEVE.CNF: the fields that the menu and
// the start-up program write into a user's copy, each at its byte offset in the
// file (from 0). Texts are followed by a NUL, which is written too. The rest of
// the file is the query tool's own.
#pragma once

#include <cstddef>

namespace records::querytool_file {

// The file is read and written as one record of this length.
constexpr std::size_t kShellRecordLength = 1024;  // by the menu
constexpr std::size_t kStartRecordLength = 767;   // by the start-up program

constexpr std::size_t kVersion = 0x000;  // 7 bytes: the version text (the menu's)
constexpr std::size_t kVersionLength = 7;
// The tool's directory, twice.
constexpr std::size_t kToolDirectories[] = {0x073, 0x0B3};
// The current company's data directory, four times.
constexpr std::size_t kCompanyDirectories[] = {0x0F3, 0x133, 0x1C1, 0x201};
// The menu's fixed start-up settings: one run of bytes up to the switches.
constexpr std::size_t kFixedBlock = 0x33F;
// The menu's: the select and reject intervals (two words) and the SQL switches.
constexpr std::size_t kIntervals = 0x2FF;
constexpr std::size_t kSwitches = 0x3D9, kSwitchesLength = 39;

}  // namespace records::querytool_file
