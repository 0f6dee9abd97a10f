// The OS/2 family stand-in: files through DOS paths, only regular files; the
// Ctrl-C signal; the keyboard status.
#include "platform/os2/os2.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/dos.h"
#include "platform/dos_fixture.h"

namespace plat::os2 {
namespace {

namespace fs = std::filesystem;

// Every test starts with a fresh host directory holding one ten-byte file, so sizes and offsets in
// the tests can be exact numbers.
class Os2Files : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kst-os2-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so dir_ may be set only after it has
    // succeeded.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test opens it.
    std::ofstream(dir_ / "Data.txt", std::ios::binary) << "0123456789";
  }
  void TearDown() override { fs::remove_all(dir_); }
  uint16_t Open(const std::string& name, HFILE& file) {
    uint16_t action = 0;
    return DosOpen(name, file, action, kOpenIfExists,
                   kAccessReadOnly | kShareDenyNone | kNoInherit);
  }
  fs::path dir_;
};

TEST_F(Os2Files, ReadSeekAndSizeOfAHostFileByItsLinuxPath) {
  HFILE file = -1;
  ASSERT_EQ(Open((dir_ / "Data.txt").string(), file), 0);
  FileStatus status;
  ASSERT_EQ(DosQFileInfo(file, kFileInfoStandard, status), 0);
  EXPECT_EQ(status.fileSize, 10u);
  uint64_t at = 0;
  ASSERT_EQ(DosChgFilePtr(file, 6, kFileBegin, at), 0);
  EXPECT_EQ(at, 6u);
  char buffer[8] = {};
  uint16_t got = 0;
  ASSERT_EQ(DosRead(file, buffer, 8, got), 0);
  // Eight bytes are asked for with four left: a short read is a success, and the end of the file
  // then shows as 0 bytes, again with return code 0.
  EXPECT_EQ(got, 4);
  EXPECT_EQ(std::string(buffer, got), "6789");
  ASSERT_EQ(DosRead(file, buffer, 8, got), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(DosClose(file), 0);
}

TEST_F(Os2Files, SizesAndPointersAre64Bit) {
  const fs::path path = dir_ / "huge.txt";
  // 5 GiB lies above 2^32, so a size or pointer cut to 32 bits would come out as 1 GiB. The shift
  // is done in int64_t because it would overflow an int.
  const int64_t size = int64_t{5} << 30;
  {
    std::ofstream(path, std::ios::binary) << "";
    std::error_code error;
    // Growing the file leaves a hole instead of written data where the file system allows it;
    // where the size is refused, the test is skipped, not failed.
    fs::resize_file(path, static_cast<uintmax_t>(size - 4), error);
    if (error) GTEST_SKIP() << "no sparse file of 5 GiB here";
    std::ofstream(path, std::ios::binary | std::ios::app) << "tail";
  }
  HFILE file = -1;
  ASSERT_EQ(Open(path.string(), file), 0);
  FileStatus status;
  ASSERT_EQ(DosQFileInfo(file, kFileInfoStandard, status), 0);
  EXPECT_EQ(status.fileSize, static_cast<uint64_t>(size));
  // 5 GiB is a multiple of 4096, so the allocation equals the size. It is worked out from the
  // length and not from the few disk blocks that a sparse file really takes.
  EXPECT_EQ(status.allocated, static_cast<uint64_t>(size));
  uint64_t at = 0;
  ASSERT_EQ(DosChgFilePtr(file, size - 4, kFileBegin, at), 0);
  EXPECT_EQ(at, static_cast<uint64_t>(size - 4));
  char buffer[8] = {};
  uint16_t got = 0;
  ASSERT_EQ(DosRead(file, buffer, 8, got), 0);
  EXPECT_EQ(std::string(buffer, got), "tail");
  DosClose(file);
}

TEST_F(Os2Files, UpperCaseDosNameFindsTheFile) {
  HFILE file = -1;
  std::string dosName = "C:" + (dir_ / "DATA.TXT").string();
  // The whole path goes to upper case, the directories included, so each component must be found
  // without regard to case.
  for (char& c : dosName) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  ASSERT_EQ(Open(dosName, file), 0);
  DosClose(file);
}

TEST_F(Os2Files, OnlyRegularFilesOpen) {
  fs::create_directories(dir_ / "folder");
  // Opening a FIFO for reading normally waits for a writer, and there is none here; the type has
  // to be dealt with without such a wait.
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  HFILE file = -1;
  EXPECT_EQ(Open((dir_ / "folder").string(), file), dos::kAccessDenied);
  EXPECT_EQ(Open((dir_ / "pipe").string(), file), dos::kAccessDenied);  // and does not hang
  EXPECT_EQ(Open("/dev/null", file), dos::kAccessDenied);
  EXPECT_EQ(Open((dir_ / "missing").string(), file), dos::kFileNotFound);
  // A failed open must leave the caller's handle as it was.
  EXPECT_EQ(file, -1);
}

// The stamps are those of find first, clamped at both ends of the DOS calendar.
TEST_F(Os2Files, StampsOutsideTheDosCalendarClamp) {
  auto stamp = [&](int year) {
    std::tm when{};
    when.tm_year = year - 1900;
    // Months count from 0, so 5 is June; tm_isdst of -1 lets mktime work out summer time, so that
    // noon is local noon.
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, (dir_ / "Data.txt").c_str(), times, 0), 0);
    HFILE file = -1;
    EXPECT_EQ(Open((dir_ / "Data.txt").string(), file), 0);
    FileStatus status;
    EXPECT_EQ(DosQFileInfo(file, kFileInfoStandard, status), 0);
    DosClose(file);
    return std::pair<int, int>(status.dateLastWrite, status.timeLastWrite);
  };
  // A DOS date is (year - 1980) << 9 | month << 5 | day, a time is hours << 11 | minutes << 5 |
  // seconds / 2. 1975 becomes 1 January 1980 at 0:00:00 and 2200 becomes 31 December 2107 at
  // 23:59:58, while 1991 passes unchanged.
  EXPECT_EQ(stamp(1975), std::pair(1 << 5 | 1, 0));
  EXPECT_EQ(stamp(2200), std::pair(127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29));
  EXPECT_EQ(stamp(1991), std::pair(11 << 9 | 6 << 5 | 15, 12 << 11));
}

class Os2Drives : public dos::DosDrivesTest {};

TEST_F(Os2Drives, ALinkOutOfTheDriveOpensOnlyForReading) {
  Write("outside/TARGET.TXT", "keep");
  fs::create_symlink(Host("outside/TARGET.TXT"), Host("c/LINK.TXT"));
  HFILE file = -1;
  uint16_t action = 0;
  // The refusal must come from the access asked for: the same name opens for reading below and
  // gives the target's text.
  for (uint16_t access : {kAccessWriteOnly, kAccessReadWrite})
    EXPECT_EQ(DosOpen("C:\\LINK.TXT", file, action, kOpenIfExists, access | kShareDenyNone),
              dos::kAccessDenied);
  ASSERT_EQ(DosOpen("C:\\LINK.TXT", file, action, kOpenIfExists, kAccessReadOnly), 0);
  char buffer[8] = {};
  uint16_t got = 0;
  EXPECT_EQ(DosRead(file, buffer, 8, got), 0);
  EXPECT_EQ(std::string(buffer, got), "keep");
  DosClose(file);
}

int calls = 0;
void Count(uint16_t, uint16_t signal) {
  // Another signal number adds nothing, so a wrong argument shows up as a missing call.
  calls += signal == kSigCtrlC;
}

TEST(Os2Signals, CtrlCGoesToTheHandlerAndComesAtTheRelease) {
  calls = 0;
  SignalHandler previous = nullptr;
  // 99 is none of the actions, so a call that did not fill in the previous action would be
  // noticed.
  uint16_t previousAction = 99;
  ASSERT_EQ(DosSetSigHandler(Count, previous, previousAction, kSigActionHandler, kSigCtrlC), 0);
  EXPECT_EQ(previousAction, kSigActionDefault);
  ASSERT_EQ(DosHoldSignal(1), 0);
  raise(SIGINT);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(DosHoldSignal(0), 0);
  EXPECT_EQ(calls, 1);
  SignalHandler mine = nullptr;
  // This puts the default back for later tests and shows that the replaced handler and action are
  // reported.
  ASSERT_EQ(DosSetSigHandler(previous, mine, previousAction, kSigActionDefault, kSigCtrlC), 0);
  EXPECT_EQ(mine, &Count);
  EXPECT_EQ(previousAction, kSigActionHandler);
  EXPECT_NE(DosSetSigHandler(Count, mine, previousAction, kSigActionHandler, 4), 0);
}

TEST(Os2Keyboard, EchoStatusIsKept) {
  KbdInfo info;
  ASSERT_EQ(KbdGetStatus(info, 0), 0);
  info.mask = static_cast<uint16_t>((info.mask & ~kKbdEchoOn) | kKbdEchoOff);
  ASSERT_EQ(KbdSetStatus(info, 0), 0);
  KbdInfo read;
  KbdGetStatus(read, 0);
  EXPECT_EQ(read.mask & (kKbdEchoOn | kKbdEchoOff), kKbdEchoOff);
  // Echo on and echo off are separate bits that exclude each other, so a mask with both is
  // refused.
  info.mask = kKbdEchoOn | kKbdEchoOff;
  EXPECT_NE(KbdSetStatus(info, 0), 0);
}

TEST(Os2Machine, AlwaysRealMode) {
  uint8_t mode = 9;
  EXPECT_EQ(DosGetMachineMode(mode), 0);
  EXPECT_EQ(mode, kModeReal);
}

}  // namespace
}  // namespace plat::os2
