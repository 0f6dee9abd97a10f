// A macro file, read as the recorder and the player read it.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "macros/macros.h"
#include "platform/dos.h"

namespace {

std::filesystem::path DriveC() {
  static const std::filesystem::path drive = [] {
    char pattern[] = "/tmp/kst-macro-fuzz-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    plat::dos::MapDrive('C', dir.string());
    plat::dos::SetCurrentDrive('C');
    return dir;
  }();
  return drive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::ofstream(DriveC() / "FUZZ.MAC", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  macros::MacroRecord record;
  if (!macros::ReadMacroRecord("C:\\FUZZ.MAC", record)) return 0;
  // The fields at their widths, whatever the file held.
  if (record.description.size() != 40 || record.keys.size() != 1000) __builtin_trap();
  if (record.keyCount < 0 || record.keyCount > 65535) __builtin_trap();
  macros::TrimPad255(record.description);
  return 0;
}
