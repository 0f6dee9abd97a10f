// A headless run in a directory of its own (key script, screens, event log),
// with a fresh session and a blank colour page.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/session.h"
#include "platform/video.h"

namespace plat::term {

// A file that cannot be opened reads as an empty string, so a missing dump shows up as a failed
// comparison.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline uint8_t* Page() {
  return Memory() + VideoAddress();
}

namespace fixture {

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run at the same time out of each other's
    // directories.
    dir_ = std::filesystem::temp_directory_path() / ("kst_terminal_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "keys") << "";
    // The script is empty, but the variable is not, and that is what makes the run headless.
    setenv("KST_KEYS", (dir_ / "keys").c_str(), 1);
    setenv("KST_SCREENS", (dir_ / "screens").c_str(), 1);
    setenv("KST_EVENTS", (dir_ / "events").c_str(), 1);
    std::string error;
    ASSERT_TRUE(CreateSession((dir_ / "memory").string(), error)) << error;
    // The page is cleared after CreateSession, since Page() has to point into the new session's
    // memory.
    std::memset(Page(), 0, kScreenBytes);
    Byte(bios::kVideoMode) = 3;
    SetCursorPosition(0, 0);
  }
  void TearDown() override {
    for (const char* name : {"KST_KEYS", "KST_SCREENS", "KST_EVENTS"}) unsetenv(name);
    // The session is let go before the directory that holds its memory file is deleted.
    DetachSession();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

}  // namespace fixture

}  // namespace plat::term
