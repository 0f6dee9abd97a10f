// Who may read a new user's system files: the start-up program and the menu
// started without it make the user's directory and copy the templates; the
// directory and the files that hold passwords are its owner's alone, whatever
// the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

fs::path DemoData() {
  return BinDirectory().parent_path() / "demo-files" / "DATA";
}

mode_t Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The umask of a run, put back afterwards.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

// 0 when uid 65534 can open none of the paths for reading, 1 when it can open
// one, 2 when the process cannot become that user.
int NobodyReadsNone(const std::vector<fs::path>& paths) {
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    for (const fs::path& path : paths)
      if (access(path.c_str(), R_OK) == 0) _exit(1);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

class Modes : public testing::TestWithParam<const char*> {};

// KUSTART's first use, and the menu started on its own: the same modes.
TEST_P(Modes, ANewUsersDirectoryAndPasswordFilesAreTheOwnersAlone) {
  Installation kst;
  fs::create_directories(kst.Root() / "DATA");
  for (const char* name : {"UTCONFIG", "UTMC", "UTMCFILE", "UTPASS", "UTPRNTR", "UTSEC"}) {
    fs::copy_file(DemoData() / name, kst.Root() / "DATA" / name);
    fs::permissions(kst.Root() / "DATA" / name, fs::perms(0644));
  }
  const std::string program = GetParam();
  kst.Set("start", program);
  {
    Umask mask(022);
    // The start-up program stops at its date screen, the menu at its first key.
    RunResult r = kst.Run("<Esc><Esc><Esc>");
    ASSERT_TRUE(fs::exists(kst.Root() / "USER1" / "UTSEC")) << r.output << r.last.Show();
  }
  const fs::path user = kst.Root() / "USER1";
  EXPECT_EQ(Mode(user), 0700u);
  EXPECT_EQ(Mode(user / "UTSEC"), 0600u);
  EXPECT_EQ(Mode(user / "UTPASS"), 0600u);
  // Company data and the templates keep their access.
  EXPECT_EQ(Mode(kst.Root() / "DATA" / "UTSEC"), 0644u);

  if (geteuid() != 0) GTEST_SKIP() << "needs root to try the files as another user";
  std::error_code ec;
  for (fs::path up = user.parent_path(); up != up.root_path(); up = up.parent_path())
    fs::permissions(up, fs::perms::others_exec, fs::perm_options::add, ec);
  const int result = NobodyReadsNone({user / "UTSEC", user / "UTPASS", user});
  if (result == 2) GTEST_SKIP() << "cannot switch to uid 65534";
  EXPECT_EQ(result, 0);
}

// A user's directory made open before is closed at the next start.
TEST_P(Modes, AnOpenUsersDirectoryIsClosedAtTheNextStart) {
  Installation kst;
  const fs::path user = kst.Root() / "USER1";
  fs::create_directories(kst.Root() / "DATA");
  fs::create_directories(user);
  for (const char* name : {"UTCONFIG", "UTMC", "UTMCFILE", "UTPASS", "UTPRNTR", "UTSEC"}) {
    fs::copy_file(DemoData() / name, user / name);
    fs::permissions(user / name, fs::perms(0644));
  }
  fs::permissions(user, fs::perms(0755));
  kst.Set("start", GetParam());
  RunResult r = kst.Run("<Esc><Esc><Esc>");
  EXPECT_EQ(Mode(user), 0700u) << r.output;
  EXPECT_EQ(Mode(user / "UTSEC"), 0600u);
  EXPECT_EQ(Mode(user / "UTPASS"), 0600u);
  EXPECT_EQ(Mode(user / "UTCONFIG"), 0644u);
}

INSTANTIATE_TEST_SUITE_P(StartUpAndMenu, Modes, testing::Values("KUSTART", "KUSHELL"));

}  // namespace
}  // namespace kst::test
