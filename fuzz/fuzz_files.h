// The host side of a fuzz target that reads a file: a directory of its own for
// the run, mapped as drive C:, and the input written as one of its files.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/dos.h"

namespace kst::fuzz {

// Made and mapped at the first call; it stays for the run and goes at its end.
inline const std::filesystem::path& DriveC() {
  // Its name outlives the path's destruction at exit, for the removal then.
  static char name[] = "/tmp/kst-fuzz-XXXXXX";
  static const std::filesystem::path drive = [] {
    std::filesystem::path dir = mkdtemp(name);
    plat::dos::MapDrive('C', dir.string());
    plat::dos::SetCurrentDrive('C');
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(name, ignored);
    });
    return dir;
  }();
  return drive;
}

// The input as the file at `relative` below drive C: (its directory made).
inline std::filesystem::path WriteInput(const std::filesystem::path& relative, const uint8_t* data,
                                        std::size_t size) {
  const std::filesystem::path path = DriveC() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace kst::fuzz
