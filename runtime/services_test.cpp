/*
 * Calls the service stubs through a real block on the simulated workstation and checks the host's
 * files, the returned status and the recorded events. Tests break single service words or set the
 * copy-failure variable to reach the failing paths.
 */
#include "runtime/services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/services.h"
#include "runtime/workstation_fixture.h"

namespace rtm {
namespace {

namespace block = plat::block;
namespace slot = plat::services::slot;

class ServicesTest : public testing::Workstation {
 protected:
  // The variable belongs to the whole process and would otherwise make copies fail in later tests.
  void TearDown() override {
    unsetenv(plat::services::kCopyFailVariable);
    Workstation::TearDown();
  }
  // Status starts at -1, so a copy that never sets it cannot pass for a success.
  Int Copy(const Text& from, const Text& to) {
    Text source = from, destination = to;
    Int status = -1;
    CopyFile(source, destination, status);
    return status;
  }
  int FilesIn(const std::string& relative) const {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(Host(relative)))
      n += entry.is_regular_file();
    return n;
  }
};

TEST_F(ServicesTest, CopyFileCopiesWholeAndKeepsTheDate) {
  WriteHost("KST/DATA/TEMPLATE", std::string(100000, 'T'));
  // Two days back, so that a kept date cannot be mistaken for the time of the copy itself.
  std::filesystem::last_write_time(
      Host("KST/DATA/TEMPLATE"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  WriteHost("KST/ACME/OLD", "old");
  EXPECT_EQ(Copy("C:\\KST\\DATA\\TEMPLATE", "C:\\KST\\ACME\\ARCUST."), 0);
  EXPECT_EQ(ReadHost("KST/ACME/ARCUST"), std::string(100000, 'T'));
  EXPECT_EQ(std::filesystem::last_write_time(Host("KST/ACME/ARCUST")),
            std::filesystem::last_write_time(Host("KST/DATA/TEMPLATE")));
  // The two are OLD and ARCUST; the dot that ends the DOS name does not appear in the host's name.
  EXPECT_EQ(FilesIn("KST/ACME"), 2);  // no temporary file left behind

  // A read-only template gives a copy that can be written.
  std::filesystem::permissions(Host("KST/DATA/TEMPLATE"), std::filesystem::perms::owner_read);
  EXPECT_EQ(Copy("C:\\KST\\DATA\\TEMPLATE", "C:\\KST\\ACME\\ARCUST."), 0);
  EXPECT_NE(std::filesystem::status(Host("KST/ACME/ARCUST")).permissions() &
                std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
}

// The journal belongs to the replaced content, so it must not remain beside the new file.
TEST_F(ServicesTest, CopyFileDropsTheJournalOfTheReplacedFile) {
  WriteHost("KST/DATA/TEMPLATE", "template");
  WriteHost("KST/ACME/ARCUST", "crashed");
  WriteHost("KST/ACME/ARCUST-journal", "hot");
  EXPECT_EQ(Copy("C:\\KST\\DATA\\TEMPLATE", "C:\\KST\\ACME\\ARCUST."), 0);
  EXPECT_EQ(ReadHost("KST/ACME/ARCUST"), "template");
  EXPECT_FALSE(std::filesystem::exists(Host("KST/ACME/ARCUST-journal")));
}

TEST_F(ServicesTest, CopyFileFailuresLeaveTheDestinationAsItWas) {
  WriteHost("KST/DATA/A.DAT", "new");
  WriteHost("KST/DATA/B.IDX", "new");
  WriteHost("KST/ACME/A.DAT", "old");
  // These two fail for different reasons, a missing source and a missing directory, and both count
  // as copies of the session.
  EXPECT_NE(Copy("C:\\KST\\DATA\\MISSING", "C:\\KST\\ACME\\A.DAT"), 0);
  EXPECT_NE(Copy("C:\\KST\\DATA\\A.DAT", "C:\\KST\\NODIR\\A.DAT"), 0);
  EXPECT_EQ(ReadHost("KST/ACME/A.DAT"), "old");

  // On demand: the fourth copy of the session, and every copy onto *.DAT.
  setenv(plat::services::kCopyFailVariable, "4,*.dat", 1);
  EXPECT_EQ(Copy("C:\\KST\\DATA\\B.IDX", "C:\\KST\\ACME\\B.IDX"), 0);  // call 3
  EXPECT_EQ(Copy("C:\\KST\\DATA\\B.IDX", "C:\\KST\\ACME\\C.IDX"), plat::services::kCopyRefused);
  EXPECT_EQ(Copy("C:\\KST\\DATA\\A.DAT", "C:\\KST\\ACME\\A.DAT"), plat::services::kCopyRefused);
  EXPECT_EQ(Copy("C:\\KST\\DATA\\B.IDX", "C:\\KST\\ACME\\C.IDX"), 0);  // call 6
  EXPECT_EQ(ReadHost("KST/ACME/A.DAT"), "old");
  // A.DAT, B.IDX and C.IDX: the refused copies left nothing extra.
  EXPECT_EQ(FilesIn("KST/ACME"), 3);
}

TEST_F(ServicesTest, AWordThatNamesNoServiceDoesNothing) {
  WriteHost("KST/DATA/A", "a");
  for (int slot : {slot::kCopyFile, slot::kInvokeRecordManager, slot::kSetHelpContext,
                   slot::kNotifyLauncher, slot::kRunLauncherCommand})
    PutWord(slot, 0x1234);
  // The copy service's word pointing at the record manager's routine is wrong too.
  PutWord(slot::kCopyFile, plat::services::routine::kInvokeRecordManager);
  EXPECT_EQ(Copy("C:\\KST\\DATA\\A", "C:\\KST\\DATA\\B"), kServiceMissing);
  EXPECT_FALSE(std::filesystem::exists(Host("KST/DATA/B")));
  // Status starts at 0, so the expected value can only come from the stub.
  Int opcode = 0, status = 0, keyNumber = 0, fileNumber = 1, fileState = 0;
  Text key = "C:\\KST\\DATA\\A" + Text(1, '\0'), data;
  InvokeRecordManager(opcode, status, key, keyNumber, data, fileNumber, fileState);
  EXPECT_EQ(status, kServiceMissing);
  Int context = 7, code = 5;
  SetHelpContext(context);
  NotifyLauncher(code);
  Text command = "ANY";
  RunLauncherCommand(command);
  EXPECT_TRUE(Events().empty());
}

// Status 12 rather than kServiceMissing shows that the call got past the stub.
TEST_F(ServicesTest, RecordManagerCallsReachTheRecordManager) {
  Int opcode = 0, status = -1, keyNumber = 0, fileNumber = 1, fileState = 0;
  Text key = "C:\\KST\\NOFILE." + Text(1, '\0') + Text(30, ' '), data(100, ' ');
  InvokeRecordManager(opcode, status, key, keyNumber, data, fileNumber, fileState);
  EXPECT_EQ(status, 12);  // file not found, from the record manager itself
}

TEST_F(ServicesTest, HelpContextAndNotify) {
  Int context = 995, code = 5;
  SetHelpContext(context);
  NotifyLauncher(code);
  int16_t read = 0;
  // Reads the context back through the launcher's own get service, so the value must really have
  // been stored.
  EXPECT_TRUE(
      plat::services::GetHelpContext(static_cast<uint16_t>(Word(slot::kGetHelpContext)), read));
  EXPECT_EQ(read, 995);
  EXPECT_EQ(Events(), (std::vector<std::string>{"help 995", "notify 5"}));
}

// The first command runs with the hook flag not yet set, the second with it set.
TEST_F(ServicesTest, HotKeyRunsItsCommandThenTheHookWhenOffered) {
  std::filesystem::copy_file("/bin/true", Host("KST/TRUE.EXE"));
  std::filesystem::permissions(Host("KST/TRUE.EXE"), std::filesystem::perms::owner_all);
  plat::dos::ChangeDirectory("C:\\KST");
  // 7 + 23 = 30 characters fill the field to its end, leaving no room for a NUL.
  std::string thirty = "TRUE /A" + std::string(23, 'x');
  PutText(block::kHotKey1Command.offset, thirty);
  // Hot key 2's key follows the 30 bytes without a NUL between.
  PutText(block::kHotKey2.offset, "D");
  PutText(block::kHotKey2Command.offset, "MISSING");
  Int first = block::kHotKey1Command.offset, second = block::kHotKey2Command.offset;
  RunHotKeyCommand(first);
  // The D stored right behind the field must not show up in the command, and no hook event may
  // follow.
  EXPECT_EQ(Events(), (std::vector<std::string>{"command " + thirty}));

  Keys("");
  plat::Byte(plat::bios::kHookFlag) = plat::bios::kHookFlagValue;
  RunHotKeyCommand(second);
  EXPECT_EQ(Count("command MISSING"), 1);
  EXPECT_EQ(Count("command failed"), 1);
  // The hook runs although the command before it failed.
  EXPECT_EQ(Count("hook"), 1);

  // A hook pointer that names nothing is not followed.
  Keys("");
  PutWord(slot::kHookPointer, 0x0900);
  // The flag is still set from above, so the call gets as far as the pointer instead of returning
  // early.
  RunPostCommandHook();
  EXPECT_EQ(Count("hook"), 0);
}

}  // namespace
}  // namespace rtm
