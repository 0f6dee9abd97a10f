// Whole files: written under a work name and renamed into place, moved by one
// rename, and the work files of dead writers cleared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/dos_fixture.h"

namespace plat::dos {
namespace {

namespace fs = std::filesystem;

// Gives the tests two looks at the host side of a drive directory, by paths relative to the
// drives' root such as "c/M".
class DosWholeTest : public DosDrivesTest {
 protected:
  // Names that begin with a dot are counted too, since directory_iterator leaves out nothing but
  // "." and "..": a forgotten .kstwork file would raise the count.
  int Entries(const std::string& relative) const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Host(relative))) ++n;
    return n;
  }
  mode_t Mode(const std::string& relative) const {
    struct stat st {};
    EXPECT_EQ(stat(Host(relative).c_str(), &st), 0);
    // The file type bits are masked off, so that the result compares directly with a chmod value
    // such as 0640.
    return st.st_mode & 07777;
  }
};

TEST_F(DosWholeTest, AWholeFileReplacesTheOldOneAndKeepsItsMode) {
  Dir("c/M");
  EXPECT_EQ(WriteWholeFile("C:\\M\\A.UTM", "first"), kOk);
  EXPECT_EQ(Read("c/M/A.UTM"), "first");
  chmod(Host("c/M/A.UTM").c_str(), 0640);
  // The lower-case path must find the file already there; a second file beside it would show in
  // the count of entries below.
  EXPECT_EQ(WriteWholeFile("c:\\m\\a.utm", "second, longer"), kOk);
  EXPECT_EQ(Read("c/M/A.UTM"), "second, longer");
  EXPECT_EQ(Mode("c/M/A.UTM"), 0640u);
  EXPECT_EQ(Entries("c/M"), 1);  // no work file stays
  // A rename asks for write permission on the directory, not on the file it replaces, so the
  // refusal has to come from a check of the target itself.
  chmod(Host("c/M/A.UTM").c_str(), 0440);
  EXPECT_EQ(WriteWholeFile("C:\\M\\A.UTM", "third"), kAccessDenied);
  EXPECT_EQ(Read("c/M/A.UTM"), "second, longer");
  EXPECT_EQ(WriteWholeFile("C:\\NONE\\A.UTM", "x"), kPathNotFound);
  EXPECT_EQ(WriteWholeFile("C:\\M\\A.B.C", "x"), kInvalidName);
}

// In a directory that every user may write, a file of another Unix user that
// this one may only read is neither replaced nor moved over.
TEST_F(DosWholeTest, AnotherUsersFileThatMayOnlyBeReadIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Write("c/G/A.UTM", "theirs");
  Write("c/G/MINE.UTM", "mine");
  chmod(Host("").c_str(), 0755);
  chmod(Host("c").c_str(), 0755);
  // With write permission for all and no sticky bit, the system itself would let the other user
  // rename over A.UTM; the refusal expected below is therefore the functions' own.
  chmod(Host("c/G").c_str(), 0777);
  chmod(Host("c/G/A.UTM").c_str(), 0644);
  ASSERT_EQ(chown(Host("c/G/MINE.UTM").c_str(), 65534, 65534), 0);
  // The identity is changed in a child, because a process that has given up root cannot take it
  // back for the later tests.
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: after setuid the process may no longer change it. Exit code 2 keeps a
    // failed switch apart from a failed check, which gives 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const bool refused = WriteWholeFile("C:\\G\\A.UTM", "replaced") == kAccessDenied &&
                         MoveReplacing("C:\\G\\MINE.UTM", "C:\\G\\A.UTM") == kAccessDenied;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot switch to uid 65534";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("c/G/A.UTM"), "theirs");
  EXPECT_EQ(Read("c/G/MINE.UTM"), "mine");
}

TEST_F(DosWholeTest, AMoveReplacesTheTargetOnTheSameAndOnAnotherDrive) {
  Write("c/U/A.UTM", "mine");
  Write("c/G/A.UTM", "theirs");
  EXPECT_EQ(MoveReplacing("C:\\U\\A.UTM", "C:\\G\\A.UTM"), kOk);
  EXPECT_EQ(Read("c/G/A.UTM"), "mine");
  EXPECT_FALSE(There("c/U/A.UTM"));
  EXPECT_EQ(MoveReplacing("C:\\G\\A.UTM", "D:\\B.UTM"), kOk);
  EXPECT_EQ(Read("d/B.UTM"), "mine");
  EXPECT_FALSE(There("c/G/A.UTM"));
  // The move before took the source away; the target it left on D: must survive this failure.
  EXPECT_EQ(MoveReplacing("C:\\G\\A.UTM", "D:\\B.UTM"), kFileNotFound);
  // The handle stays open to the end of the test, so the move meets a file in use.
  RandomFile open;
  ASSERT_EQ(open.Open("D:\\B.UTM", 4, false), kOk);
  EXPECT_EQ(MoveReplacing("D:\\B.UTM", "D:\\C.UTM"), kAccessDenied);
  EXPECT_EQ(Read("d/B.UTM"), "mine");
}

TEST_F(DosWholeTest, OnlyTheWorkFilesOfDeadWritersAreCleared) {
  Write("c/M/.kstwork-1-1", "left by a killed writer");
  Write("c/M/.kstwork-2-1", "being written");
  Write("c/M/KEEP.UTM", "macro");
  // A running writer holds its work file locked.
  int held = open(Host("c/M/.kstwork-2-1").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // A flock belongs to the open file description, so even this same process is refused the lock
  // when it opens the file again.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ClearWorkFiles("C:\\M");
  EXPECT_FALSE(There("c/M/.kstwork-1-1"));
  EXPECT_TRUE(There("c/M/.kstwork-2-1"));
  EXPECT_TRUE(There("c/M/KEEP.UTM"));
  // Closing the descriptor releases the lock, and the same file now counts as left by a dead
  // writer.
  close(held);
  // A whole-file write clears its directory too.
  EXPECT_EQ(WriteWholeFile("C:\\M\\NEW.UTM", "n"), kOk);
  EXPECT_FALSE(There("c/M/.kstwork-2-1"));
}

}  // namespace
}  // namespace plat::dos
