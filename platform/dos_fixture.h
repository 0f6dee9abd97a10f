// A test fixture: drives C and D mapped to fresh host directories, with
// helpers to make and read host files below them ("c/KST/X" is C:\KST\X).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos.h"

namespace plat::dos {

// Gives each test a fresh scratch tree whose c and d directories are mapped as drives C and D,
// with C made current. SetUp builds root_ and the mapping that the tests and the other helpers
// rely on, and TearDown unmaps both drives before it deletes the tree. The helpers take paths
// relative to root_ and go straight to the host file system, so a test can check a DOS result from
// the other side.
class DosDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kst_dos_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/c");
    std::filesystem::create_directories(root_ + "/d");
    ASSERT_TRUE(MapDrive('C', root_ + "/c"));
    ASSERT_TRUE(MapDrive('D', root_ + "/d"));
    // An empty directory unmaps E, whatever an earlier test in the process mapped there.
    MapDrive('E', "");
    ASSERT_EQ(SetCurrentDrive('C'), kOk);
  }
  void TearDown() override {
    MapDrive('C', "");
    MapDrive('D', "");
    std::filesystem::remove_all(root_);
  }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& content = "x") const {
    std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool There(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }
  void Dir(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }

  std::string root_;
};

}  // namespace plat::dos
