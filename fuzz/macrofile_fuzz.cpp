// A macro file, read as the recorder and the player read it.
#include <cstdint>

#include "fuzz/fuzz_files.h"
#include "kurecord/kurecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kst::fuzz::WriteInput("FUZZ.MAC", data, size);
  macros::MacroRecord record;
  if (!macros::ReadMacroRecord("C:\\FUZZ.MAC", record)) return 0;
  // The fields at their widths, whatever the file held.
  if (record.description.size() != 40 || record.keys.size() != 1000) __builtin_trap();
  if (record.keyCount < 0 || record.keyCount > 65535) __builtin_trap();
  macros::TrimPad255(record.description);
  return 0;
}
