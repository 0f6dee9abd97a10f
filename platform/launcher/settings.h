// The launcher's settings: a file of NAME=VALUE lines ("#" starts a comment),
// then NAME=VALUE overrides from the command line. Every value is checked; a
// bad one is refused with a message that names the setting.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace kst {

struct Settings {
  std::array<std::string, 26> drives;  // drive.X: host directory of each drive
  std::string root = "C:\\KST";        // the suite's root directory (programs, run-time module)
  std::string systemDirectory;         // block: system directory; the root when not set
  std::string user = "USER1";          // block: user name; a ".nnn" suffix names a screen group
  std::string start = "KUSTART";       // the first program
  bool monochrome = false;             // video=colour|mono
  int retrace = 0;                     // block: retrace-wait flag
  int warningFrequency = 1000, warningDuration = 120;            // block: warning beep
  int errorFirst = 600, errorSecond = 300, errorDuration = 120;  // block: error beep
  int shadowAttribute = 0x08;                                    // block: shadow
  int masterEnvironmentParagraphs = 64;                          // block: master env size
  std::string path;                      // PATH of the master environment; the root when not set
  std::vector<std::string> environment;  // env.NAME=VALUE: further master-environment variables
  bool hook = false;                     // 0040:00F6 = 0x12
  int macroCapacity = 1000;              // macro area: capacity
  std::optional<plat::clock::DateTime> date;  // date=YYYY-MM-DD and time=HH:MM:SS
  bool fixedClock = false;                    // clock=live|fixed (fixed in a headless run)
  std::string keys, screens, events;          // a headless run: key script, screen dumps, event log
};

// Applies one NAME=VALUE; false with error naming the setting when it is bad.
bool ApplySetting(Settings& settings, const std::string& assignment, std::string& error);
// Reads a settings file; false with error naming the file, line and setting. A
// relative drive path in it starts from the file's own directory.
bool ReadSettingsFile(Settings& settings, const std::string& path, std::string& error);
// Checks what only makes sense once everything is read (the root's drive is mapped...).
bool CheckSettings(Settings& settings, std::string& error);

// The settings and their defaults, for the launcher's help text.
std::string SettingsHelp();

// A text for a message to the operator's terminal: every control byte (C0, DEL,
// C1, and a byte that is no part of a UTF-8 character) is written as \xHH, so a
// value or command text cannot move the cursor or clear the screen.
std::string Visible(const std::string& text);

// The byte-order mark that some editors put at the start of a UTF-8 file.
constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace kst
