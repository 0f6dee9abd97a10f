// A menu definition file, read whole into the menu's tables.
#include <cstdint>

#include "fuzz/fuzz_files.h"
#include "shell/menufile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kst::fuzz::WriteInput("KST/RESOURCE/UTMENU.MDF", data, size);
  shell::HiddenTypes hidden{};
  hidden[3] = true;
  shell::MenuTables tables =
      shell::LoadMenu("UTMENU.MDF", shell::MenuSearch{"C:\\KST", "USER1", "C:"}, hidden);
  if (tables.groupCount < 0 || tables.groupCount > shell::kMaxGroups) __builtin_trap();
  shell::MenuFileClose();
  return 0;
}
