// Random-access files, sequential input and BASIC's error numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_fixture.h"

namespace plat::dos {
namespace {

namespace fs = std::filesystem;

// Checks record files, sequential input and the BASIC error numbers, the file tests working on
// real files in the fixture's scratch drives. Most of these set up or inspect the host side
// directly while they open files by DOS path, so padding, name case and the end-of-text mark are
// tested on actual bytes. The table-driven tests print the text or code of a failing case.
class DosIoTest : public DosDrivesTest {};

TEST_F(DosIoTest, RandomFileCreatesOnlyWhenAsked) {
  RandomFile file;
  EXPECT_EQ(file.Open("C:\\UTMC.", 255, false), kFileNotFound);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Open("C:\\NOPE\\UTMC.", 255, true), kPathNotFound);
  // The name splits at its first dot, so the extension is "B.C": short enough, but refused for the
  // dot inside it.
  EXPECT_EQ(file.Open("C:\\A.B.C", 255, true), kInvalidName);
  // The trailing dot is dropped and a new name is upper-cased, hence UTMC on the host.
  ASSERT_EQ(file.Open("C:\\utmc.", 255, true), kOk);
  EXPECT_TRUE(fs::exists(Host("c/UTMC")));
  EXPECT_EQ(file.Records(), 0);
  std::string data;
  EXPECT_EQ(file.Read(1, data), kNoMoreFiles);
}

TEST_F(DosIoTest, RandomFileRecordsCountFromOne) {
  RandomFile file;
  ASSERT_EQ(file.Open("C:\\MACRO.UTM", 10, true), kOk);
  ASSERT_EQ(file.Write(1, "ABC"), kOk);
  // The explicit length 10 keeps the NULs, at which a plain literal would end.
  EXPECT_EQ(Read("c/MACRO.UTM"), std::string("ABC\0\0\0\0\0\0\0", 10));  // at once, padded
  // Record 3 starts at offset 20 and takes ten of the 18 characters. Record 2 was never written,
  // yet counts and reads as NULs.
  ASSERT_EQ(file.Write(3, "0123456789TOO LONG"), kOk);
  EXPECT_EQ(file.Records(), 3);
  std::string data;
  ASSERT_EQ(file.Read(3, data), kOk);
  EXPECT_EQ(data, "0123456789");
  ASSERT_EQ(file.Read(2, data), kOk);
  EXPECT_EQ(data, std::string(10, '\0'));
  EXPECT_EQ(file.Read(4, data), kNoMoreFiles);
  EXPECT_EQ(file.Read(0, data), kInvalidFunction);
  EXPECT_EQ(file.Write(0, data), kInvalidFunction);
  ASSERT_EQ(file.Write(1, "XYZ"), kOk);
  ASSERT_EQ(file.Read(1, data), kOk);
  EXPECT_EQ(data, std::string("XYZ\0\0\0\0\0\0\0", 10));
  file.Close();
  EXPECT_EQ(file.Read(1, data), kInvalidHandle);
}

TEST_F(DosIoTest, RandomFileShortLastRecordIsPadded) {
  // 64 + 4 = 68 bytes make one full record and one of four bytes, to be filled up with 60 NULs.
  Write("c/MENU.MDF", std::string(64, 'h') + "item");
  RandomFile file;
  ASSERT_EQ(file.Open("C:\\MENU.MDF", 64, false), kOk);
  EXPECT_EQ(file.Records(), 2);
  std::string data;
  ASSERT_EQ(file.Read(2, data), kOk);
  EXPECT_EQ(data, "item" + std::string(60, '\0'));
  EXPECT_EQ(file.Read(3, data), kNoMoreFiles);
}

TEST_F(DosIoTest, RandomFileOnAReadOnlyFileRefusesWrites) {
  Write("c/RO.DAT", std::string(20, 'r'));
  // Open looks at the owner's write bit itself, so the test also holds when run as root.
  fs::permissions(Host("c/RO.DAT"), fs::perms::owner_read);
  RandomFile file;
  ASSERT_EQ(file.Open("C:\\RO.DAT", 10, false), kOk);
  std::string data;
  EXPECT_EQ(file.Read(2, data), kOk);
  EXPECT_EQ(file.Write(1, "w"), kAccessDenied);
  EXPECT_EQ(Read("c/RO.DAT"), std::string(20, 'r'));
}

TEST_F(DosIoTest, RandomFileMarksItsFileOpen) {
  RandomFile file;
  ASSERT_EQ(file.Open("C:\\X.DAT", 10, true), kOk);
  EXPECT_TRUE(IsOpenAnywhere(Host("c/X.DAT")));
  ASSERT_EQ(file.Open("C:\\Y.DAT", 10, true), kOk);  // a new open closes the old file
  EXPECT_FALSE(IsOpenAnywhere(Host("c/X.DAT")));
  EXPECT_TRUE(IsOpenAnywhere(Host("c/Y.DAT")));
  file.Close();
  EXPECT_FALSE(IsOpenAnywhere(Host("c/Y.DAT")));
}

TEST_F(DosIoTest, InputSplitsItemsAsBasicDid) {
  using Items = std::vector<std::string>;
  // The cases pin down the uneven treatment of blanks, which go before an item but stay after an
  // unquoted one, and of empty lines, which give no item while an empty field does.
  struct Case {
    std::string text;
    Items items;
  } cases[] = {
      {"A,B,C\r\n", {"A", "B", "C"}},
      {"  lead,  x  \r\nnext", {"lead", "x  ", "next"}},
      {"\"quoted, with comma\",after\r\n", {"quoted, with comma", "after"}},
      {"\"q\" junk,z", {"q", "z"}},
      {"a,,b", {"a", "", "b"}},
      {"one\r\n\r\ntwo\r\n", {"one", "two"}},
      {"lf\nonly\n", {"lf", "only"}},
      {"x\x1Ay,z", {"x"}},
      {"", {}},
      {"  \r\n", {}},
      {"last", {"last"}},
      {"a,\r\nb", {"a", "b"}},
      {"ARCUST,Customer file, 12\r\nARINV,\"Invoices, open\",3\r\n",
       {"ARCUST", "Customer file", "12", "ARINV", "Invoices, open", "3"}},
      {"\"open quote", {"open quote"}},
  };
  for (const auto& c : cases) {
    Write("c/LIST", c.text);
    SequentialInput input;
    ASSERT_EQ(input.Open("C:\\LIST"), kOk);
    Items items;
    std::string item;
    while (input.ReadItem(item)) items.push_back(item);
    EXPECT_EQ(items, c.items) << c.text;
    // The call that returned false has already moved past trailing blanks and line ends, so
    // nothing may be left.
    EXPECT_TRUE(input.AtEnd()) << c.text;
  }
}

TEST_F(DosIoTest, LineInputTakesTheRestOfTheLine) {
  // The h after \x1A is no hex digit, so the escape ends there and "hidden" lies behind the
  // Ctrl-Z.
  Write("c/UTMENU", "Title, more\r\nitem,cmd\nlast line\x1Ahidden");
  SequentialInput input;
  ASSERT_EQ(input.Open("C:\\UTMENU."), kOk);
  std::string text;
  ASSERT_TRUE(input.ReadLine(text));
  EXPECT_EQ(text, "Title, more");
  ASSERT_TRUE(input.ReadItem(text));
  EXPECT_EQ(text, "item");
  // ReadItem took the comma with the item, so the line read starts at "cmd" and not at the
  // delimiter.
  ASSERT_TRUE(input.ReadLine(text));
  EXPECT_EQ(text, "cmd");
  ASSERT_TRUE(input.ReadLine(text));
  EXPECT_EQ(text, "last line");
  EXPECT_TRUE(input.AtEnd());
  EXPECT_FALSE(input.ReadLine(text));
  EXPECT_FALSE(input.ReadItem(text));
}

TEST_F(DosIoTest, InputOpenErrors) {
  SequentialInput input;
  EXPECT_EQ(input.Open("C:\\ARFILES"), kFileNotFound);
  EXPECT_EQ(input.Open("C:\\NOPE\\ARFILES"), kPathNotFound);
  // The fixture maps no drive Q, and the drive is checked before any part of the path.
  EXPECT_EQ(input.Open("Q:\\ARFILES"), kInvalidDrive);
  EXPECT_TRUE(input.AtEnd());
}

// A plain TEST, since the mapping of numbers needs no drives or files.
TEST(DosErrors, BasicNumbers) {
  struct Case {
    int dos, basic;
  } cases[] = {
      {kOk, 0},
      {kFileNotFound, 53},
      {kPathNotFound, 76},
      {kAccessDenied, 75},
      {kFileExists, 58},
      {kDiskFull, 61},
      {kInvalidName, 64},
      {kInvalidHandle, 52},
      {kNoMoreFiles, 62},
      {kSharingViolation, 70},
      {kNotSameDevice, 74},
      {kCriticalDriveNotReady, 71},
      {kInvalidDrive, 68},
  };
  for (const auto& c : cases) EXPECT_EQ(BasicErrorFor(c.dos), c.basic) << c.dos;
}

}  // namespace
}  // namespace plat::dos
