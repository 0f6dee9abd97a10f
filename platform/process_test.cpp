// Starting programs: a stop request that comes before a child exists.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos.h"

namespace plat {
namespace {

// The DOS form of a host path on drive C, the host's "/".
std::string OnDriveC(const std::filesystem::path& host) {
  std::string dos = "C:" + host.string();
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}

// Only .COM and .EXE files run (a batch file is refused with its own message);
// an executable with any other extension is no program.
TEST(Process, OnlyComAndExeFilesRun) {
  if (!std::filesystem::exists("/bin/true")) GTEST_SKIP() << "no /bin/true";
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "kst-process-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  for (const char* name : {"TOOL.EXE", "TOOL.SH", "TOOL.BAT", "ONLY.COM", "PLAIN"})
    fs::copy_file("/bin/true", dir / name);
  const std::string at = OnDriveC(dir) + "\\";
  struct Case {
    std::string command;
    int result;
    std::string error;
  } cases[] = {
      {"TOOL.EXE", 0, ""},
      {"tool.exe", 0, ""},
      {"ONLY.COM", 0, ""},
      {"ONLY", 0, ""},
      {"PLAIN.", 0, ""},  // no extension: a host program as it is
      {"TOOL.SH", -1, "not a program"},
      {"TOOL.BAT", -1, "batch files"},
      {"PLAIN", -1, "program not found"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(StartProgram(at + c.command + " /X", error), c.result) << c.command << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.command << ": " << error;
  }
  EXPECT_EQ(FindProgram(at + "TOOL.SH"), "");
  EXPECT_EQ(FindProgram(at + "TOOL"), dos::FullPath(at + "TOOL.EXE"));
  fs::remove_all(dir);
}

// A process without a session sees the host's file system as drive C.
TEST(Process, AStopRequestKeepsTheNextProgramFromStarting) {
  if (!std::filesystem::exists("/bin/true")) GTEST_SKIP() << "no /bin/true";
  std::string error;
  ASSERT_EQ(StartProgram("C:\\BIN\\TRUE.", error), 0) << error;
  StopChildren();  // as a signal handler does between two programs
  EXPECT_EQ(StartProgram("C:\\BIN\\TRUE.", error), -1);
  EXPECT_NE(error.find("stopped"), std::string::npos) << error;
  EXPECT_EQ(RunningChild(), 0);
}

}  // namespace
}  // namespace plat
