// Directories, deletes, renames and the marks of open files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos.h"
#include "platform/dos_fixture.h"

namespace plat::dos {
namespace {

namespace fs = std::filesystem;

// Exercises the DOS directory, delete, rename and existence calls through DOS paths, then checks
// the host tree behind drive C to see what really changed. The fixture's helpers take host-side
// paths, so c/K/DATA.DAT is the counterpart of C:\K\DATA.DAT. Cases about open files take marks in
// this process, in a forked child or as another Unix user, because a mark has to be seen from each
// of them. Children that hold a mark are paced by two pipes, one to say the mark is taken and one
// to let it go, and report through their exit status.
class DosFilesTest : public DosDrivesTest {};

TEST_F(DosFilesTest, MakeAndRemoveDirectories) {
  EXPECT_EQ(MakeDirectory("C:\\KST"), kOk);
  EXPECT_TRUE(fs::is_directory(Host("c/KST")));
  EXPECT_EQ(MakeDirectory("c:\\kst\\user1"), kOk);
  EXPECT_TRUE(fs::is_directory(Host("c/KST/USER1")));
  // Drive, path and name are all valid here; the name being taken is what gives kAccessDenied, not
  // kFileExists.
  EXPECT_EQ(MakeDirectory("C:\\KST"), kAccessDenied);
  EXPECT_EQ(MakeDirectory("C:\\NOPE\\X"), kPathNotFound);
  // Two dots make no 8.3 name. The name is checked before the path is resolved, so nothing reaches
  // the host.
  EXPECT_EQ(MakeDirectory("C:\\A.B.C"), kInvalidName);
  EXPECT_EQ(MakeDirectory("Q:\\X"), kInvalidDrive);

  Write("c/KST/USER1/A.TMP");
  EXPECT_EQ(RemoveDirectory("C:\\KST\\USER1"), kAccessDenied);  // not empty
  fs::remove(Host("c/KST/USER1/A.TMP"));
  // RemoveDirectory compares the upper-case path without its drive, \KST\USER1, with the drive's
  // current directory. Stepping up to C:\KST lifts the refusal and also makes the relative name
  // USER1 below resolve to the same directory.
  ASSERT_EQ(ChangeDirectory("C:\\KST\\USER1"), kOk);
  EXPECT_EQ(RemoveDirectory("C:\\KST\\USER1"), kCurrentDirectory);
  ASSERT_EQ(ChangeDirectory("C:\\KST"), kOk);
  EXPECT_EQ(RemoveDirectory("USER1"), kOk);
  EXPECT_FALSE(There("c/KST/USER1"));
  EXPECT_EQ(RemoveDirectory("USER1"), kPathNotFound);
  Write("c/KST/FILE.TXT");
  EXPECT_EQ(RemoveDirectory("FILE.TXT"), kPathNotFound);
}

TEST_F(DosFilesTest, MarksOfClosedFilesDoNotKeepADirectory) {
  Write("c/W/DATA.DAT");
  { OpenMark mark(Host("c/W/DATA.DAT")); }
  // RemoveDirectory takes the leading dot and the .open ending off this name, which leaves
  // GONE.DAT, and drops that file's mark. Nobody holds a lock on the companion, so it can be
  // locked exclusively and unlinked.
  Write("c/W/.GONE.DAT.open", "");  // left behind by a process that died
  // The data file itself has to go, since only companions are cleared before rmdir.
  fs::remove(Host("c/W/DATA.DAT"));
  EXPECT_EQ(RemoveDirectory("C:\\W"), kOk);
}

TEST_F(DosFilesTest, DeleteFilesTakesMatchingNormalFiles) {
  Write("c/W/A.TMP");
  Write("c/W/b.tmp");
  Write("c/W/C.DAT");
  // A directory whose name fits the pattern: it must be passed over without counting as a match or
  // as a refusal.
  fs::create_directories(Host("c/W/D.TMP"));
  EXPECT_EQ(DeleteFiles("C:\\W\\*.TMP"), kOk);
  EXPECT_FALSE(There("c/W/A.TMP"));
  EXPECT_FALSE(There("c/W/b.tmp"));
  EXPECT_TRUE(There("c/W/C.DAT"));
  EXPECT_TRUE(There("c/W/D.TMP"));  // a directory is no normal file
  // Only the directory D.TMP still fits, and it is not selected, so nothing counts as found.
  EXPECT_EQ(DeleteFiles("C:\\W\\*.TMP"), kFileNotFound);
  EXPECT_EQ(DeleteFiles("C:\\NOPE\\*.TMP"), kPathNotFound);

  Write("c/W/R.TMP");
  Write("c/W/S.TMP");
  ASSERT_EQ(SetAttributes("C:\\W\\R.TMP", kAttrReadOnly), kOk);
  // One refused file does not stop the loop: R.TMP stays for its read-only bit, S.TMP is still
  // deleted, and the refusal decides the result.
  EXPECT_EQ(DeleteFiles("C:\\W\\?.TMP"), kAccessDenied);
  EXPECT_TRUE(There("c/W/R.TMP"));
  EXPECT_FALSE(There("c/W/S.TMP"));
  EXPECT_EQ(DeleteFiles("C:\\W\\C.DAT"), kOk);
  EXPECT_FALSE(There("c/W/C.DAT"));
}

TEST_F(DosFilesTest, RenameFollowsDosRules) {
  Write("c/K/OLD.DAT", "data");
  Write("c/K/b.txt");
  Write("c/K/OTHER.DAT");
  fs::create_directories(Host("c/SUB"));
  EXPECT_EQ(Rename("C:\\K\\OLD.DAT", "C:\\K\\OTHER.DAT"), kFileExists);
  // The host name is b.txt in lower case; the target is looked up without regard to case and so is
  // found as existing.
  EXPECT_EQ(Rename("C:\\K\\OLD.DAT", "C:\\K\\B.TXT"), kFileExists);  // the same name to DOS
  EXPECT_EQ(Rename("C:\\K\\NONE.DAT", "C:\\K\\X.DAT"), kFileNotFound);
  EXPECT_EQ(Rename("C:\\NOPE\\OLD.DAT", "C:\\K\\X.DAT"), kPathNotFound);
  EXPECT_EQ(Rename("C:\\K\\OLD.DAT", "C:\\NOPE\\X.DAT"), kPathNotFound);
  // The drives are compared before either path is resolved, so this result does not depend on what
  // D holds.
  EXPECT_EQ(Rename("C:\\K\\OLD.DAT", "D:\\X.DAT"), kNotSameDevice);
  EXPECT_EQ(Rename("C:\\K\\OLD.DAT", "C:\\K\\USER.1.CHK"), kInvalidName);
  // A wildcard in the source is turned down as not found, even though files here match it.
  EXPECT_EQ(Rename("C:\\K\\*.DAT", "C:\\K\\X.DAT"), kFileNotFound);
  EXPECT_EQ(Read("c/K/OLD.DAT"), "data");

  EXPECT_EQ(Rename("C:\\K\\old.dat", "C:\\K\\USER1.CHK"), kOk);
  EXPECT_EQ(Read("c/K/USER1.CHK"), "data");
  EXPECT_FALSE(There("c/K/OLD.DAT"));
  EXPECT_EQ(Rename("C:\\K\\USER1.CHK", "C:\\SUB\\MOVED.DAT"), kOk);  // another directory
  EXPECT_EQ(Read("c/SUB/MOVED.DAT"), "data");
  // The directory K exists and only the last part is missing, hence 53; a missing directory on the
  // way would be 76.
  EXPECT_EQ(BasicErrorFor(Rename("C:\\K\\GONE", "C:\\K\\X")), 53);
}

TEST_F(DosFilesTest, JournalGoesWithItsFile) {
  Write("c/DATA.DAT", "db");
  Write("c/DATA.DAT-journal", "hot");
  // A journal without its file at the new name. Rename must clear it, or it would end up beside a
  // database it does not belong to.
  Write("c/NEW.DAT-journal", "orphan");
  ASSERT_EQ(Rename("C:\\DATA.DAT", "C:\\NEW.DAT"), kOk);
  EXPECT_EQ(Read("c/NEW.DAT-journal"), "hot");
  EXPECT_FALSE(There("c/DATA.DAT-journal"));
  // The pattern selects NEW.DAT, and its journal is unlinked along with it by name.
  ASSERT_EQ(DeleteFiles("C:\\NEW.*"), kOk);
  EXPECT_FALSE(There("c/NEW.DAT-journal"));
}

TEST_F(DosFilesTest, RenameRefusesAFileOpenInThisProcess) {
  Write("c/K/DATA.DAT");
  RandomFile file;
  ASSERT_EQ(file.Open("C:\\K\\DATA.DAT", 10, false), kOk);
  // The mark is a lock of an open file description, so a second descriptor in the same process
  // meets it as a conflict. A lock owned by the process would not show up here.
  EXPECT_TRUE(IsOpenAnywhere(Host("c/K/DATA.DAT")));
  EXPECT_EQ(Rename("C:\\K\\DATA.DAT", "C:\\K\\USER1.CHK"), kAccessDenied);
  file.Close();
  EXPECT_FALSE(IsOpenAnywhere(Host("c/K/DATA.DAT")));
  EXPECT_EQ(Rename("C:\\K\\DATA.DAT", "C:\\K\\USER1.CHK"), kOk);
}

// A child process holds a mark until the parent lets it go; it dies without
// cleaning up, as a crashed workstation would.
TEST_F(DosFilesTest, AFileOpenInAnotherProcessCannotBeRenamedOrDeleted) {
  Write("c/K/DATA.DAT");
  std::string host = Host("c/K/DATA.DAT");
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OpenMark mark(host);
    char c = mark.Held() ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(release[0], &c, 1) < 0) _exit(3);
    // _exit runs no destructors, so the companion file stays behind while the kernel drops its
    // lock.
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_TRUE(IsOpenAnywhere(host));
  EXPECT_EQ(Rename("C:\\K\\DATA.DAT", "C:\\K\\USER1.CHK"), kAccessDenied);
  EXPECT_EQ(BasicErrorFor(kAccessDenied), 75);
  EXPECT_EQ(DeleteFiles("C:\\K\\DATA.DAT"), kAccessDenied);
  EXPECT_TRUE(There("c/K/DATA.DAT"));
  // Not a DOS name: the companion never shows.
  std::string data;
  // Hidden and system entries are asked for as well, so a companion that was merely hidden would
  // be listed.
  ASSERT_EQ(FindFirst("C:\\K\\*.*", kAttrHidden | kAttrSystem, data), kOk);
  EXPECT_STREQ(data.c_str() + kFindName, "DATA.DAT");
  EXPECT_EQ(FindNext(data), kNoMoreFiles);

  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The companion still exists but carries no lock, which counts as not open; the rename that
  // follows then removes it as stale.
  EXPECT_FALSE(IsOpenAnywhere(host));
  EXPECT_EQ(Rename("C:\\K\\DATA.DAT", "C:\\K\\USER1.CHK"), kOk);
  EXPECT_FALSE(fs::exists(OpenMarkFile(host)));
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// The record manager's own locks on the host file survive the marks beside it.
TEST_F(DosFilesTest, MarksLeaveLocksOnTheHostFileAlone) {
  Write("c/K/DB.DAT", std::string(100, 'x'));
  std::string host = Host("c/K/DB.DAT");
  int fd = open(host.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_len = 10;
  // A process loses its F_SETLK locks on a file as soon as it closes any descriptor of that file.
  // Marking the host file directly would therefore drop this lock when the mark is released.
  ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
  {
    OpenMark mark(host);
    EXPECT_TRUE(IsOpenAnywhere(host));
    // The second mark is destroyed first. It cannot get the exclusive lock while the first holds
    // its shared one, so it leaves the companion; the first mark then removes it.
    OpenMark second(host);
  }
  EXPECT_FALSE(IsOpenAnywhere(host));
  // The name goes there and back, so host is valid again for the child. Renaming keeps the inode,
  // and with it the lock.
  EXPECT_EQ(Rename("C:\\K\\DB.DAT", "C:\\K\\DB2.DAT"), kOk);
  EXPECT_EQ(Rename("C:\\K\\DB2.DAT", "C:\\K\\DB.DAT"), kOk);

  // F_GETLK does not report a process's own locks, and a forked child does not inherit them, so
  // the question has to be asked from a child. Exit code 0 means the write lock is still in the
  // way.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int other = open(host.c_str(), O_RDWR);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_len = 10;
    _exit(other >= 0 && fcntl(other, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the lock on the host file was lost";
  close(fd);
}

TEST_F(DosFilesTest, MoveKeepsOneMarkOwner) {
  Write("c/K/A.DAT");
  OpenMark first(Host("c/K/A.DAT"));
  OpenMark moved(std::move(first));
  EXPECT_FALSE(first.Held());
  EXPECT_TRUE(moved.Held());
  EXPECT_TRUE(IsOpenAnywhere(Host("c/K/A.DAT")));
  // Assigning an empty mark releases the held one first; being the last, it takes the companion
  // with it.
  moved = OpenMark();
  EXPECT_FALSE(IsOpenAnywhere(Host("c/K/A.DAT")));
}

// Runs a body in a child process as another Unix user (with a strict umask);
// its exit code, or kCannotSwitch when the user cannot be taken on.
constexpr int kCannotSwitch = 77;
template <typename Body>
pid_t StartAs(uid_t uid, Body body) {
  pid_t child = fork();
  if (child == 0) {
    // The group is changed first, because after setuid the process no longer has the right to
    // change it.
    if (setgid(uid) != 0 || setuid(uid) != 0) _exit(kCannotSwitch);
    umask(077);
    _exit(body());
  }
  return child;
}
// Gives -1 when the fork or wait failed or a signal ended the child, so a crash never passes for
// an exit code that a body returns.
int ExitOf(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
template <typename Body>
int RunAs(uid_t uid, Body body) {
  return ExitOf(StartAs(uid, body));
}

// Two users of one installation: a file open at one workstation cannot be
// renamed at the other, whatever umask the opener runs under.
TEST_F(DosFilesTest, MarksWorkAcrossUnixUsers) {
  constexpr uid_t kFirst = 65534, kSecond = 65533;
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two other users";
  Write("c/K/SHARED.DAT");
  const std::string host = Host("c/K/SHARED.DAT");
  // Both users must be able to reach the file and to create and remove companions beside it.
  for (const char* dir : {"", "c", "c/K"}) fs::permissions(Host(dir), fs::perms::all);
  fs::permissions(host, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read |
                            fs::perms::others_write);
  // A trial run that does nothing but switch, since even root may be kept from taking on another
  // user.
  if (RunAs(kFirst, [] { return 0; }) == kCannotSwitch) GTEST_SKIP() << "cannot switch users";

  // The first user holds the file open until told to let go.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t holder = StartAs(kFirst, [&] {
    OpenMark mark(host);
    char c = mark.Held() ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) return 2;
    // Returning from the body destroys the mark before the child exits, so this holder removes its
    // companion itself.
    return read(release[0], &c, 1) == 1 ? 0 : 3;
  });
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  struct stat mark {};
  ASSERT_EQ(stat(OpenMarkFile(host).c_str(), &mark), 0);
  EXPECT_EQ(mark.st_mode & 0777, 0666u) << "the mark has the file's mode, not the umask's";
  // The exit code tells which step failed: 1 the mark was not seen, 2 the rename was not refused,
  // 3 no second mark could be taken. Shared locks let both users mark the file at once.
  EXPECT_EQ(RunAs(kSecond,
                  [&] {
                    if (!IsOpenAnywhere(host)) return 1;
                    if (Rename("C:\\K\\SHARED.DAT", "C:\\K\\MOVED.DAT") != kAccessDenied) return 2;
                    OpenMark second(host);  // the second user can mark it open too
                    return second.Held() ? 0 : 3;
                  }),
            0);
  EXPECT_TRUE(There("c/K/SHARED.DAT"));
  ASSERT_EQ(write(release[1], "x", 1), 1);
  EXPECT_EQ(ExitOf(holder), 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

  // Made by root, the mark belongs to the file's owner.
  ASSERT_EQ(chown(host.c_str(), kFirst, kFirst), 0);
  {
    mode_t old = umask(077);
    OpenMark rootMark(host);
    umask(old);
    ASSERT_EQ(stat(OpenMarkFile(host).c_str(), &mark), 0);
    EXPECT_EQ(mark.st_uid, kFirst);
    EXPECT_EQ(mark.st_mode & 0777, 0666u);
    EXPECT_EQ(RunAs(kSecond, [&] { return OpenMark(host).Held() ? 0 : 1; }), 0);
  }

  // A mark the user may not look at counts as open.
  std::ofstream(OpenMarkFile(host)).put('\0');
  // No process holds a lock on this companion. The second user's open fails for lack of permission
  // rather than with ENOENT, and that alone makes the file count as open.
  ASSERT_EQ(chmod(OpenMarkFile(host).c_str(), 0600), 0);
  EXPECT_EQ(RunAs(kSecond,
                  [&] {
                    return IsOpenAnywhere(host) &&
                                   Rename("C:\\K\\SHARED.DAT", "C:\\K\\MOVED.DAT") == kAccessDenied
                               ? 0
                               : 1;
                  }),
            0);
  EXPECT_TRUE(There("c/K/SHARED.DAT"));
}

// A link out of the drive is read through, never written, deleted or renamed
// through (access denied, as a read-only file); a link inside is a file as any.
TEST_F(DosFilesTest, LinksOutOfTheDriveAreOnlyRead) {
  Write("outside/TARGET.DAT", "keep");
  Write("c/K/REAL.DAT", "real");
  fs::create_symlink(Host("outside/TARGET.DAT"), Host("c/K/LINK.DAT"));
  fs::create_symlink(Host("c/K/REAL.DAT"), Host("c/K/INSIDE.DAT"));
  fs::create_symlink(Host("outside/NEW.DAT"), Host("c/K/GONE.DAT"));
  std::string host;
  EXPECT_EQ(ToHost("C:\\K\\LINK.DAT", host), kOk);
  EXPECT_EQ(ToHostForWriting("C:\\K\\LINK.DAT", host), kAccessDenied);
  // The host path is filled in despite the refusal, so that a caller can still open the file for
  // reading.
  EXPECT_EQ(host, Host("c/K/LINK.DAT"));
  EXPECT_EQ(ToHostForWriting("C:\\K\\GONE.DAT", host), kAccessDenied);
  EXPECT_EQ(ToHostForWriting("C:\\K\\INSIDE.DAT", host), kOk);
  EXPECT_EQ(ToHostForWriting("C:\\K\\REAL.DAT", host), kOk);
  EXPECT_EQ(ToHostForWriting("C:\\K\\NEW.DAT", host), kOk);

  RandomFile file;
  ASSERT_EQ(file.Open("C:\\K\\LINK.DAT", 4, false), kOk);
  std::string record;
  EXPECT_EQ(file.Read(1, record), kOk);
  EXPECT_EQ(record, "keep");
  EXPECT_EQ(file.Write(1, "lost"), kAccessDenied);
  file.Close();
  // Creating through this link would make outside/NEW.DAT, so create is refused; the check near
  // the end confirms that no such file appeared.
  EXPECT_EQ(file.Open("C:\\K\\GONE.DAT", 4, true), kAccessDenied);
  ASSERT_EQ(file.Open("C:\\K\\INSIDE.DAT", 4, false), kOk);
  EXPECT_EQ(file.Write(1, "both"), kOk);
  file.Close();

  EXPECT_EQ(SetAttributes("C:\\K\\LINK.DAT", kAttrReadOnly), kAccessDenied);
  EXPECT_EQ(Rename("C:\\K\\LINK.DAT", "C:\\K\\MOVED.DAT"), kAccessDenied);
  EXPECT_EQ(DeleteFiles("C:\\K\\LINK.DAT"), kAccessDenied);
  EXPECT_EQ(DeleteFiles("C:\\K\\*.DAT"), kAccessDenied);  // the others go
  // is_symlink looks at the link itself, which must still be there, not at its target.
  EXPECT_TRUE(fs::is_symlink(Host("c/K/LINK.DAT")));
  EXPECT_FALSE(There("c/K/REAL.DAT"));
  EXPECT_EQ(Read("outside/TARGET.DAT"), "keep");
  EXPECT_FALSE(There("outside/NEW.DAT"));
  // chmod follows links, so a SetAttributes that got through would have taken the write permission
  // from the target outside.
  EXPECT_NE(fs::status(Host("outside/TARGET.DAT")).permissions() & fs::perms::owner_write,
            fs::perms::none);
}

TEST_F(DosFilesTest, ExistsSeesFilesAndDirectories) {
  Write("c/KST/XTRIEVE/Xtrieve.exe");
  EXPECT_TRUE(Exists("C:\\KST\\XTRIEVE\\XTRIEVE.EXE"));
  EXPECT_TRUE(Exists("C:\\KST\\XTRIEVE"));
  // A wildcard goes through FindFirst, while the plain names above are resolved directly; both
  // must find Xtrieve.exe whatever its case.
  EXPECT_TRUE(Exists("C:\\KST\\XTRIEVE\\*.EXE"));
  EXPECT_FALSE(Exists("C:\\KST\\XTRIEVE\\*.COM"));
  EXPECT_FALSE(Exists("C:\\KST\\UTREMOVE."));
  EXPECT_FALSE(Exists("C:\\NOPE\\X"));
  EXPECT_FALSE(Exists("Q:\\X"));
}

}  // namespace
}  // namespace plat::dos
