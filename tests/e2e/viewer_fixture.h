// The text file viewer's end-to-end tests: KUBROWSE.EXE run headless on files
// the tests make in a directory of their own, on its own (no session) or in a
// session memory the fixture sets up.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "basic/basic.h"
#include "platform/block_layout.h"
#include "platform/dos.h"
#include "platform/session.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_dump.h"

namespace kst::test {

namespace fs = std::filesystem;

namespace fs = std::filesystem;

inline constexpr uint8_t kNormal = 0x07, kReverse = 0x70, kHigh = 0x0F;
inline const std::string kDoubleLine(80, static_cast<char>(205));

using ViewerRun = RunResult;

// The viewer's beep is two tones.
inline int Beeps(const ViewerRun& run) {
  return run.Count("tone ") / 2;
}

// Lines "L0000" ... with the given line end.
inline std::string Lines(int count, const std::string& end, int from = 0) {
  std::string text;
  char line[16];
  for (int i = from; i < from + count; ++i) {
    std::snprintf(line, sizeof line, "L%04d", i);
    text += line + end;
  }
  return text;
}

using basic::RTrim;

class Viewer : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kst-viewer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }

  // Runs KUBROWSE.EXE in the test directory with a key script; with a session
  // memory file when memory is not empty.
  ViewerRun Run(const std::vector<std::string>& arguments, const std::string& keys,
                const fs::path& memory = {}) {
    return RunAlone("KUBROWSE.EXE", arguments, keys, dir_, memory);
  }

  // A session memory with the launcher's signature and an environment block
  // holding the nine setting bytes and the macro state; drive C is the test
  // directory.
  fs::path Session(const std::vector<uint8_t>& settings, uint8_t macroState) {
    fs::path memory = dir_ / ("memory-" + std::to_string(++runs_));
    std::string error;
    EXPECT_TRUE(plat::CreateSession(memory.string(), error)) << error;
    namespace layout = plat::layout;
    const uint32_t block = plat::Linear(layout::kBlockSegment, layout::kBlockOffset);
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockOffset, layout::kBlockOffset);
    plat::PokeWord(plat::bios::kBlockSegment, layout::kBlockSegment);
    for (std::size_t i = 0; i < settings.size(); ++i)
      plat::Byte(block + plat::block::kColours1.offset + static_cast<uint32_t>(i)) = settings[i];
    plat::PokeWord(block + plat::block::kMacroAreaOffset.offset, layout::kMacroAreaOffset);
    plat::Byte(block + layout::kMacroAreaOffset + plat::macro_area::kState.offset) = macroState;
    plat::Byte(plat::bios::kVideoMode) = 3;
    plat::dos::MapDrive('C', dir_.string());
    plat::dos::SetCurrentDrive('C');
    plat::dos::ChangeDirectory("C:\\");
    plat::DetachSession();
    return memory;
  }

  fs::path dir_;
  int runs_ = 0;
};

}  // namespace kst::test
