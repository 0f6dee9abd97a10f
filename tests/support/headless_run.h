// Runs the launcher headless on a fresh installation in a temporary directory,
// with a key script, and collects what the operator would have seen.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/screen_dump.h"

namespace kst::test {

struct RunResult {
  int exitCode = -1;
  std::string output;                     // what the launcher printed
  std::vector<std::string> events;        // the event log, a line each
  std::map<std::string, Screen> screens;  // the dumps named in the script, and "last"
  Screen last;                            // the screen when the run ended
  int Count(const std::string& eventPrefix) const;
  // A named dump, or an empty screen when the run made none of that name.
  const Screen& operator[](const std::string& name) const;
};

class Installation {
 public:
  // A temporary directory with drive C: and the suite's root C:\KST holding the
  // built programs and the run-time module.
  Installation();
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  std::filesystem::path Root() const;  // host directory of C:\KST
  std::filesystem::path DriveC() const;
  // A launcher setting, written into the settings file of the run.
  void Set(const std::string& name, const std::string& value);
  void WriteFile(const std::string& relativeToRoot, const std::string& content) const;
  std::string ReadFile(const std::string& relativeToRoot) const;
  // Replaces the linked programs by the demo installation that the build's
  // install component makes; false when the installation failed.
  bool InstallDemo();
  // Runs KST with the key script (notation of the keyboard layer); extra
  // arguments go to the launcher's command line.
  RunResult Run(const std::string& keys, const std::vector<std::string>& arguments = {});

 private:
  std::filesystem::path dir_;
  std::vector<std::pair<std::string, std::string>> settings_;
  int runs_ = 0;
};

// Runs a built program on its own, without a session, headless: the key script
// and the screen and event files live in a fresh directory under workDirectory,
// which is also the program's working directory. With a memory file the
// program maps it as its session's memory.
RunResult RunAlone(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& keys, const std::filesystem::path& workDirectory,
                   const std::filesystem::path& memory = {});

// Installs the build's component "demo" under prefix (its drive C: is
// prefix/c), running cmake directly; false when that failed.
bool InstallDemo(const std::filesystem::path& prefix);

// Runs the launcher of an installation made by InstallDemo (prefix/bin/KST)
// with its own settings file (prefix/KST.CFG), headless with the key script,
// from a working directory outside the installation's.
RunResult RunInstalled(const std::filesystem::path& prefix, const std::string& keys,
                       const std::filesystem::path& workDirectory);

// The blank-separated words of a line, as a program's arguments.
std::vector<std::string> SplitWords(const std::string& line);

// The directory of the built programs (KST_BIN, set by the test runner).
std::filesystem::path BinDirectory();

}  // namespace kst::test
