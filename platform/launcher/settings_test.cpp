/*
 * Checks the settings code through its public functions. One parameterised test feeds single
 * assignments to ApplySetting and looks at the verdict and the name in the message; the other
 * tests cover what takes several steps, such as replacing a variable, reading a file or the final
 * CheckSettings. Each test starts from a fresh Settings, so defaults like the root C:\KST are part
 * of what is tested. The file tests write under the temporary directory and remove what they wrote
 * at the end.
 */
#include "platform/launcher/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kst {
namespace {

struct Case {
  const char* assignment;
  bool accepted;
  const char* errorMentions;  // the setting named in the message
};

class SettingsTable : public ::testing::TestWithParam<Case> {};

// A refused row must name the setting in its message, not just fail. Accepted rows carry an empty
// errorMentions, which is not looked at.
TEST_P(SettingsTable, AcceptsOrNamesTheSetting) {
  Settings settings;
  std::string error;
  bool ok = ApplySetting(settings, GetParam().assignment, error);
  EXPECT_EQ(ok, GetParam().accepted) << GetParam().assignment << ": " << error;
  if (!ok) {
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
  }
}

// Several rows stand next to a limit. C:\VERY\LONG\DIRECTORY\NAME\X has 29 bytes against 28
// allowed, SEVENTEEN-CHARSXX has 17 characters against 16, and 256 is one above the largest
// attribute. The lower-case ld_library_path row shows that the name is raised to upper case before
// the reserved test.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsTable,
    ::testing::Values(Case{"root=C:\\KST", true, ""}, Case{"root=KST", false, "root"},
                      Case{"root=C:\\A\\..\\B", false, "root"},
                      Case{"root=C:\\VERY\\LONG\\DIRECTORY\\NAME\\X", false, "root"},
                      Case{"user=ANN.003", true, ""}, Case{"user=../etc", false, "user"},
                      Case{"user=A\\B", false, "user"}, Case{"user=.", false, "user"},
                      Case{"user= . ", false, "user"}, Case{"user=.ANN", true, ""},
                      Case{"user=SEVENTEEN-CHARSXX", false, "user"}, Case{"user=", false, "user"},
                      Case{"user=   ", false, "user"}, Case{"video=mono", true, ""},
                      Case{"video=vga", false, "video"}, Case{"warning_beep=880,3", true, ""},
                      Case{"warning_beep=10,3", false, "warning_beep"},
                      Case{"error_beep=600,300", false, "error_beep"},
                      Case{"shadow_attribute=0x70", true, ""},
                      Case{"shadow_attribute=256", false, "shadow_attribute"},
                      Case{"master_environment_size=8", false, "master_environment_size"},
                      Case{"date=1992-02-29", true, ""}, Case{"date=1991-02-29", false, "date"},
                      Case{"date=1979-12-31", false, "date"}, Case{"time=23:59:59", true, ""},
                      Case{"time=24:00", false, "time"}, Case{"clock=fixed", true, ""},
                      Case{"env.XTRPATH=C:\\XT", true, ""}, Case{"env.=x", false, "env."},
                      Case{"env.LD_PRELOAD=/tmp/x.so", false, "env.ld_preload"},
                      Case{"env.ld_library_path=/tmp", false, "LD_LIBRARY_PATH"},
                      Case{"env.KST_KEYS=/tmp/keys", false, "KST_KEYS"},
                      Case{"env.KST_SCREENS=/tmp", false, "KST_SCREENS"},
                      Case{"env.KST_EVENTS=/tmp/log", false, "KST_EVENTS"},
                      Case{"env.KST_MEMORY=/tmp/m", false, "KST_MEMORY"},
                      Case{"env.KST_CLOCK=1991-01-01 00:00:00", false, "KST_CLOCK"},
                      Case{"env.KST_SETTINGS=/tmp/x", false, "KST_SETTINGS"},
                      Case{"env.KST_RECMAN_FAULTS=op=3,status=80", true, ""},
                      Case{"env.KST_COPY_FAIL=1", true, ""},
                      Case{"drive.C=/nonexistent/kst", false, "drive.c"},
                      Case{"colours=1", false, "colours"}, Case{"no-equals", false, "no-equals"}));

// ApplyOne trims the values of the other settings, so this guards its exception for user.
TEST(Settings, UserNameKeepsTrailingBlanks) {
  Settings settings;
  std::string error;
  ASSERT_TRUE(ApplySetting(settings, "user=ANN  ", error));
  EXPECT_EQ(settings.user, "ANN  ");
}

TEST(Settings, ALaterEnvironmentVariableReplacesTheEarlierOne) {
  Settings settings;
  std::string error;
  ASSERT_TRUE(ApplySetting(settings, "env.XTRPATH=C:\\OLD", error));
  ASSERT_TRUE(ApplySetting(settings, "env.LANG=EN", error));
  ASSERT_TRUE(ApplySetting(settings, "env.xtrpath=C:\\NEW", error));
  // LANG comes first because the replaced XTRPATH is erased and appended again; the lower-case
  // xtrpath still meets the earlier entry.
  EXPECT_EQ(settings.environment, (std::vector<std::string>{"LANG=EN", "XTRPATH=C:\\NEW"}));
  ASSERT_TRUE(ApplySetting(settings, "env.PATH=c:\\kst;c:\\bin", error));
  EXPECT_EQ(settings.path, "C:\\KST;C:\\BIN");  // one PATH in the master environment
  EXPECT_EQ(settings.environment.size(), 2u);
}

TEST(Settings, FileReportsTheLineOfABadSetting) {
  auto path = std::filesystem::temp_directory_path() / "kst-settings-test.cfg";
  std::ofstream(path) << "# comment\n\nroot=C:\\KST\nvideo=plasma\n";
  Settings settings;
  std::string error;
  EXPECT_FALSE(ReadSettingsFile(settings, path.string(), error));
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
  EXPECT_NE(error.find("video"), std::string::npos) << error;
  std::filesystem::remove(path);
}

TEST(Settings, FileDrivePathsStartFromTheFilesDirectory) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kst-settings-drives";
  fs::create_directories(dir / "c");
  fs::create_directories(dir / "d");
  std::ofstream(dir / "KST.CFG") << "drive.C=c\ndrive.D=" << (dir / "d").string() << "\n";
  Settings settings;
  std::string error;
  ASSERT_TRUE(ReadSettingsFile(settings, (dir / "KST.CFG").string(), error)) << error;
  EXPECT_EQ(settings.drives[2], (dir / "c").string());
  EXPECT_EQ(settings.drives[3], (dir / "d").string());  // an absolute path stays
  // On the command line, a relative path starts from the current directory.
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  // EXPECT instead of ASSERT lets the test go on after a failure, so the current directory, shared
  // by the whole process, is set back before later tests run.
  EXPECT_TRUE(ApplySetting(settings, "drive.E=d", error)) << error;
  fs::current_path(here);
  EXPECT_EQ(settings.drives[4], (dir / "d").string());
  fs::remove_all(dir);
}

TEST(Settings, FileMayStartWithAByteOrderMark) {
  auto path = std::filesystem::temp_directory_path() / "kst-settings-bom.cfg";
  // If the mark were not removed, its three bytes would become part of the name and the setting
  // would be unknown.
  std::ofstream(path) << "\xEF\xBB\xBFvideo=mono\n";
  Settings settings;
  std::string error;
  EXPECT_TRUE(ReadSettingsFile(settings, path.string(), error)) << error;
  EXPECT_TRUE(settings.monochrome);
  std::filesystem::remove(path);
}

TEST(Settings, MessagesShowControlBytesEscaped) {
  // Each pair holds the raw text and what the terminal should get. Some literals are split because
  // a hex escape takes all the hex digits that follow: in \x9B2J the 2 would belong to the escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain C:\\KST", "plain C:\\KST"},
      {"\x1B[2J", "\\x1B[2J"},
      {"a\tb\x7F", "a\\x09b\\x7F"},
      {"caf\xC3\xA9 \xE2\x95\x94", "caf\xC3\xA9 \xE2\x95\x94"},  // UTF-8 characters pass
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B"
       "2J"},  // but not a C1 control
      {"\x9B"
       "2J\xFF\xC3",
       "\\x9B"
       "2J\\xFF\\xC3"},                                       // nor stray bytes
      {"\xC0\x81\xED\xA0\x80", "\\xC0\\x81\\xED\\xA0\\x80"},  // nor overlongs, surrogates
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Visible(text), shown) << shown;
  Settings settings;
  std::string error;
  EXPECT_FALSE(ApplySetting(settings, "video=\x1B[2J", error));
  EXPECT_EQ(error.find('\x1B'), std::string::npos) << error;
  EXPECT_NE(error.find("\\x1B[2J"), std::string::npos) << error;
}

TEST(Settings, BadRecordManagerFaultsAreRefusedBeforeAnyProgramRuns) {
  Settings settings;
  std::string error;
  ASSERT_TRUE(
      ApplySetting(settings, "drive.c=" + std::filesystem::temp_directory_path().string(), error));
  // ApplySetting accepts the text, since it does not look into fault values; CheckSettings does.
  // The drive is mapped first because that check comes earlier and would otherwise give the error.
  ASSERT_TRUE(ApplySetting(settings, "env.KST_RECMAN_FAULTS=op=3,status=eighty", error));
  EXPECT_FALSE(CheckSettings(settings, error));
  EXPECT_NE(error.find("env.KST_RECMAN_FAULTS"), std::string::npos) << error;
}

TEST(Settings, CheckNeedsTheRootDriveAndFillsDefaults) {
  Settings settings;
  std::string error;
  // Nothing is mapped yet, so the entry for the default root's drive C, index 2, is empty and the
  // check stops before it fills any default.
  EXPECT_FALSE(CheckSettings(settings, error));
  EXPECT_NE(error.find("drive.C"), std::string::npos) << error;
  ASSERT_TRUE(
      ApplySetting(settings, "drive.c=" + std::filesystem::temp_directory_path().string(), error));
  // Only keys is set, not clock, so the fixed clock below must come from CheckSettings.
  ASSERT_TRUE(ApplySetting(settings, "keys=script", error));
  ASSERT_TRUE(CheckSettings(settings, error)) << error;
  EXPECT_EQ(settings.systemDirectory, "C:\\KST");
  EXPECT_EQ(settings.path, "C:\\KST");
  EXPECT_TRUE(settings.fixedClock);  // a headless run always has a fixed clock
}

}  // namespace
}  // namespace kst
