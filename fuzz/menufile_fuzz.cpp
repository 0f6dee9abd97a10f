// A menu definition file, read whole into the menu's tables.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "shell/menufile.h"

namespace {

// Drive C: in a directory of its own, for the life of the run.
std::filesystem::path DriveC() {
  static const std::filesystem::path drive = [] {
    char pattern[] = "/tmp/kst-menu-fuzz-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "KST" / "RESOURCE");
    plat::dos::MapDrive('C', dir.string());
    plat::dos::SetCurrentDrive('C');
    return dir;
  }();
  return drive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::ofstream(DriveC() / "KST" / "RESOURCE" / "UTMENU.MDF", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  shell::HiddenTypes hidden{};
  hidden[3] = true;
  shell::MenuTables tables =
      shell::LoadMenu("UTMENU.MDF", shell::MenuSearch{"C:\\KST", "USER1", "C:"}, hidden);
  if (tables.groupCount < 0 || tables.groupCount > shell::kMaxGroups) __builtin_trap();
  shell::MenuFileClose();
  return 0;
}
