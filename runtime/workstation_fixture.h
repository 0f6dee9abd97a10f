// A workstation for the run-time module's unit tests: the launcher's block in
// this process's memory, drive C: on a temporary directory with the suite's
// root C:\KST, the service table, and a headless keyboard whose key script and
// event log the test controls.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/block_layout.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/launcher/launcher.h"
#include "platform/services.h"
#include "platform/session.h"
#include "runtime/envblock.h"
#include "runtime/keys.h"
#include "runtime/startup.h"

namespace rtm::testing {

constexpr uint16_t kSegment = plat::layout::kBlockSegment, kOffset = plat::layout::kBlockOffset;
constexpr int kMacroArea = plat::layout::kMacroAreaOffset;
constexpr std::size_t kSegmentBytes = std::size_t{1} << 16;
// The block byte of LO's work drive (the 13th code), the drive of the resource directory.
constexpr int kResourceDriveLetter = plat::block::kDriveLetters.offset + 2 * 12 + 1;

class Workstation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("rtm-ws-" + std::to_string(getpid()) + "-" + std::to_string(++serial_));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "drive-c" / "KST" / "USER1");
    std::filesystem::create_directories(dir_ / "drive-c" / "KST" / "RESOURCE");
    plat::dos::MapDrive('C', (dir_ / "drive-c").string());
    plat::dos::SetCurrentDrive('C');
    setenv("KST_KEYS", (dir_ / "keys.txt").c_str(), 1);
    setenv("KST_EVENTS", (dir_ / "events.log").c_str(), 1);
    unsetenv("KST_SCREENS");
    std::fill_n(plat::Memory() + plat::Linear(kSegment, 0), kSegmentBytes, 0);
    std::fill_n(plat::Memory() + plat::Linear(plat::layout::kColourVideoSegment, 0), 4000, 0);
    std::fill_n(plat::Area().services, sizeof plat::Area().services, 0);
    kst::Settings settings;
    settings.systemDirectory = settings.root;
    settings.path = settings.root;
    settings.errorDuration = 100;
    std::string error;
    ASSERT_TRUE(kst::InitialiseMemory(settings, error)) << error;
    // What the launcher writes when it starts a program, and the company's drives.
    Block(plat::block::kStartedByLauncher.offset) = plat::block::kStartedByLauncherValue;
    for (int i = 0; i < plat::block::kDriveLetters.width; ++i)
      Block(plat::block::kDriveLetters.offset + i) = 'C';
    Keys("");
    Start();
  }

  void TearDown() override {
    ClockOff();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // What a program does at start: the block's settings into the module.
  void Start() {
    Int a = 0, b = 0;
    InitEnvironment(a, b);
    ClockOff();
    FlushKeys();
  }

  // The keys that the operator types from now on, in the key-script notation.
  void Keys(const std::string& script) {
    std::ofstream(dir_ / "keys.txt", std::ios::binary | std::ios::trunc) << script;
    std::filesystem::remove(dir_ / "events.log");
    plat::kbd::RestartScript();
  }

  std::vector<std::string> Events() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "events.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Count(const std::string& prefix) const {
    auto lines = Events();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  static uint8_t& Block(int field) { return plat::Byte(plat::Linear(kSegment, kOffset + field)); }
  static void PutWord(int field, int value) {
    plat::PokeWord(plat::Linear(kSegment, kOffset + field), static_cast<uint16_t>(value));
  }
  static int Word(int field) { return plat::PeekWord(plat::Linear(kSegment, kOffset + field)); }
  static void PutText(int field, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      Block(field + static_cast<int>(i)) = static_cast<uint8_t>(text[i]);
  }
  static std::string BlockBytes(int field, int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(Block(field + i));
    return bytes;
  }

  static const uint8_t* Video() {
    return plat::Memory() + plat::Linear(plat::layout::kColourVideoSegment, 0);
  }
  // Characters of the screen from (row, column), counted from 1.
  static std::string Screen(int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
      text += static_cast<char>(Video()[((row - 1) * 80 + column - 1 + i) * 2]);
    return text;
  }
  static uint8_t Attr(int row, int column) {
    return Video()[((row - 1) * 80 + column - 1) * 2 + 1];
  }

  std::filesystem::path Host(const std::string& relative) const {
    return dir_ / "drive-c" / relative;
  }
  std::string ReadHost(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteHost(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary | std::ios::trunc) << content;
  }

  std::filesystem::path dir_;
  static inline int serial_ = 0;
};

}  // namespace rtm::testing
