// A launcher's settings file: read or refused, then checked.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/launcher/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/kst-settings-fuzz-" + std::to_string(getpid()) + ".cfg";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  kst::Settings settings;
  std::string error;
  if (kst::ReadSettingsFile(settings, path, error)) kst::CheckSettings(settings, error);
  return 0;
}
