// A menu definition file, read whole into the menu's tables.
#include <cstdint>

#include "fuzz/fuzz_files.h"
#include "menufile/menufile.h"

// One type is hidden so that the load does not run with an all-false table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kst::fuzz::WriteInput("KST/RESOURCE/UTMENU.MDF", data, size);
  menufile::HiddenTypes hidden{};
  hidden[3] = true;
  menufile::MenuTables tables =
      menufile::LoadMenu("UTMENU.MDF", menufile::MenuSearch{"C:\\KST", "USER1", "C:"}, hidden);
  // Whatever bytes the file holds, the group count must end within its bounds.
  if (tables.groupCount < 0 || tables.groupCount > menufile::kMaxGroups) __builtin_trap();
  menufile::MenuFileClose();
  return 0;
}
