// KST: starts a workstation session of the suite.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/launcher/launcher.h"
#include "platform/launcher/settings.h"

namespace {

void Usage() {
  std::printf(
      "usage: KST [-c SETTINGS-FILE] [-s NAME=VALUE]... [PROGRAM [ARGUMENTS]...]\n"
      "Starts a workstation session and runs PROGRAM (else the program to continue with,\n"
      "else the start setting). Settings come from SETTINGS-FILE (else $KST_SETTINGS,\n"
      "else KST.CFG in the current directory), then from -s. Settings:\n%s",
      kst::SettingsHelp().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  kst::Settings settings;
  std::string error;
  std::string file;
  std::vector<std::string> overrides;
  int i = 1;
  // Options end at the first word without a leading dash; the rest belongs to the program, so in
  // KST -c A PROG -s B the -s B goes to PROG. A -c or -s with nothing after it falls through to
  // the unknown-option error.
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if ((a == "-c" || a == "-s") && i + 1 < argc) {
      (a == "-c" ? file : overrides.emplace_back()) = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "KST: unknown option %s (try --help)\n", kst::Visible(a).c_str());
      return kst::kExitSettings;
    } else {
      break;
    }
  }
  // An empty KST_SETTINGS counts as unset. With no file found at all, the defaults and the -s
  // values stand alone.
  if (file.empty()) {
    if (const char* env = std::getenv("KST_SETTINGS"); env && *env)
      file = env;
    else if (std::filesystem::exists("KST.CFG"))
      file = "KST.CFG";
  }
  if (!file.empty() && !kst::ReadSettingsFile(settings, file, error)) {
    std::fprintf(stderr, "KST: %s\n", error.c_str());
    return kst::kExitSettings;
  }
  // Held back until the file has been read, so that -s values are applied after it whichever
  // option came first.
  for (const std::string& o : overrides) {
    if (!kst::ApplySetting(settings, o, error)) {
      std::fprintf(stderr, "KST: %s\n", error.c_str());
      return kst::kExitSettings;
    }
  }
  if (!kst::CheckSettings(settings, error)) {
    std::fprintf(stderr, "KST: %s\n", error.c_str());
    return kst::kExitSettings;
  }
  std::string first;
  // Arguments are joined by single spaces, so shell quoting is lost: "A B" C arrives as A B C.
  // Without arguments first stays empty and RunSession picks the program.
  for (; i < argc; ++i) first += (first.empty() ? "" : " ") + std::string(argv[i]);
  try {
    return kst::RunSession(settings, first);
  } catch (const std::exception& e) {
    // Unwound, so that the session's files go with it.
    std::fprintf(stderr, "KST: %s\n", e.what());
    return kst::kExitAbnormal;
  }
}
