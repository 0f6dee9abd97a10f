// A launcher's settings file: read or refused, then checked.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/launcher/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = kst::fuzz::WriteInput("KST.CFG", data, size).string();
  kst::Settings settings;
  std::string error;
  if (kst::ReadSettingsFile(settings, path, error)) kst::CheckSettings(settings, error);
  return 0;
}
