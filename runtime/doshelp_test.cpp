#include "runtime/doshelp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dos.h"

namespace rtm {
namespace {

namespace fs = std::filesystem;

TEST(DosHelpTest, VersionGoesIntoTheLowBytes) {
  Int major = 0x1200, minor = -1;
  GetDosVersion(major, minor);
  EXPECT_EQ(major, 0x1203);
  EXPECT_EQ(static_cast<uint16_t>(minor), 0xFF1E);
}

TEST(DosHelpTest, CurrentDriveOverwritesTheFirstByte) {
  Text text = "xyz";
  GetCurrentDrive(text);
  EXPECT_EQ(text, std::string(1, plat::dos::CurrentDrive()) + "yz");
  Text empty;
  GetCurrentDrive(empty);
  EXPECT_EQ(empty.size(), 1u);
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rtm-find-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    for (const char* name : {"B.TXT", "A.TXT", "C.DAT"}) std::ofstream(dir_ / name) << "x";
    ASSERT_TRUE(plat::dos::MapDrive('E', dir_.string()));
  }
  void TearDown() override {
    plat::dos::MapDrive('E', "");
    fs::remove_all(dir_);
  }
  static std::string Name(const Text& findData) {
    return std::string(findData.c_str() + plat::dos::kFindName);
  }
  fs::path dir_;
};

TEST_F(FindTest, FindsEachMatchThenNoMoreFiles) {
  Int attribute = 0, result = -1;
  Text data(43, '\0');
  Text pattern("E:\\*.TXT\0junk", 13);
  FindFirst(attribute, data, pattern, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(Name(data), "A.TXT");
  FindNext(data, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(Name(data), "B.TXT");
  FindNext(data, result);
  EXPECT_EQ(result, plat::dos::kNoMoreFiles);
}

TEST_F(FindTest, NoMatchIsTheDosError) {
  Int attribute = 0, result = -1;
  Text data(43, '\0');
  Text pattern = Text("E:\\*.XYZ") + '\0';
  FindFirst(attribute, data, pattern, result);
  EXPECT_NE(result, 0);
  EXPECT_LT(result, 256);
}

TEST_F(FindTest, DriveWithoutADiskGives512) {
  fs::remove_all(dir_);  // the drive's medium is gone
  Int attribute = 0, result = -1;
  Text data(43, '\0');
  Text pattern = Text("E:\\*.*") + '\0';
  FindFirst(attribute, data, pattern, result);
  EXPECT_EQ(result, 512);
}

}  // namespace
}  // namespace rtm
