// Two workstations on one file: separate processes, as two sessions are.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/recman/engine.h"
#include "platform/recman/keys.h"
#include "platform/recman/status.h"
#include "tests/support/bytes.h"

namespace plat::recman {
namespace {

namespace fs = std::filesystem;

std::string Record(int id, char fill = ' ') {
  std::string r(16, fill);
  r[0] = static_cast<char>(id & 0xFF);
  r[1] = static_cast<char>((id >> 8) & 0xFF);
  return r;
}

int Id(const std::string& data) {
  return kst::test::WordAt(data);
}

// A child process running body with two pipes to talk over; killed if still
// running when the test leaves.
class Child {
 public:
  explicit Child(const std::function<int(Child&)>& body) {
    if (pipe(up_) != 0 || pipe(down_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      alarm(30);  // never outlive a stuck test
      close(up_[0]);
      close(down_[1]);
      child_ = true;
      _exit(body(*this));
    }
    close(up_[1]);
    close(down_[0]);
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(child_ ? up_[1] : up_[0]);
    close(child_ ? down_[0] : down_[1]);
  }
  // One byte to the other side, and the wait for one (false after 10 s).
  void Send(char c) {
    ssize_t n = write(child_ ? up_[1] : down_[1], &c, 1);
    (void)n;
  }
  bool Receive(char& c) {
    struct pollfd p {
      child_ ? down_[0] : up_[0], POLLIN, 0
    };
    return poll(&p, 1, 10000) == 1 && read(p.fd, &c, 1) == 1;
  }
  bool Expect(char wanted) {
    char c = 0;
    return Receive(c) && c == wanted;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
  int Wait() {
    int st = 0;
    waitpid(pid_, &st, 0);
    reaped_ = true;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  bool Started() const { return pid_ > 0; }

 private:
  int up_[2] = {-1, -1}, down_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool child_ = false, reaped_ = false;
};

class MultiProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "recman-mp-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    path_ = (dir_ / "DATA").string();
    FileDef def;
    def.recordLength = 16;
    KeyDef key;
    ASSERT_EQ(ParseKey("1:2:uint", key), "");
    def.keys = {key};
    std::string error;
    ASSERT_EQ(CreateFile(path_, def, false, error), 0) << error;
    ASSERT_EQ(File::Open(path_, 0, "", file_), 0);
    for (int id : {10, 20, 30}) ASSERT_EQ(Insert(*file_, Record(id)), 0);
  }
  void TearDown() override {
    file_.reset();
    fs::remove_all(dir_);
  }
  static int16_t Do(File& f, int operation, std::string& data, int id = 0) {
    std::string key = Record(id).substr(0, 2);
    key.resize(30, ' ');
    return f.Request(operation, key, 0, data);
  }
  static int16_t Insert(File& f, std::string data) { return Do(f, op::kInsert, data); }
  // Opens the file in the child; nonzero exit code when it cannot.
  std::unique_ptr<File> OpenInChild() {
    std::unique_ptr<File> f;
    if (File::Open(path_, 0, "", f) != 0) _exit(90);
    return f;
  }

  fs::path dir_;
  std::string path_;
  std::unique_ptr<File> file_;
  std::string data_ = std::string(16, ' ');
};

TEST_F(MultiProcessTest, EachSeesTheOthersInsertsAtOnce) {
  Child child([&](Child& me) {
    auto f = OpenInChild();
    if (Insert(*f, Record(40)) != 0) return 1;
    me.Send('i');
    if (!me.Expect('i')) return 2;
    std::string data(16, ' ');
    return Do(*f, op::kGetEqual, data, 50) == 0 ? 0 : 3;
  });
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.Expect('i'));
  EXPECT_EQ(Do(*file_, op::kGetEqual, data_, 40), 0);
  ASSERT_EQ(Insert(*file_, Record(50)), 0);
  child.Send('i');
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(file_->RecordCount(), 5);
}

TEST_F(MultiProcessTest, LocksHoldAcrossProcessesAndDieWithTheHolder) {
  Child child([&](Child& me) {
    auto f = OpenInChild();
    std::string data(16, ' ');
    if (Do(*f, op::kGetEqual + op::kNoWaitLock, data, 20) != 0) return 1;
    me.Send('L');
    if (!me.Expect('n')) return 2;
    if (Do(*f, op::kGetPosition, data) != 0) return 3;  // the next operation frees it
    me.Send('n');
    if (!me.Expect('L')) return 4;
    if (Do(*f, op::kGetEqual + op::kNoWaitLock, data, 20) != 0) return 5;
    me.Send('L');
    pause();  // killed holding the lock
    return 6;
  });
  ASSERT_TRUE(child.Expect('L'));
  EXPECT_EQ(Do(*file_, op::kGetEqual + op::kNoWaitLock, data_, 20), status::kRecordLocked);
  ASSERT_EQ(Do(*file_, op::kGetEqual, data_, 20), 0);  // reading without a lock is free
  EXPECT_EQ(Do(*file_, op::kUpdate, data_), status::kRecordLocked);
  EXPECT_EQ(Do(*file_, op::kDelete, data_), status::kRecordLocked);
  EXPECT_EQ(Do(*file_, op::kGetEqual + op::kNoWaitLock, data_, 30), 0);  // another record
  child.Send('n');
  ASSERT_TRUE(child.Expect('n'));
  EXPECT_EQ(Do(*file_, op::kGetEqual + op::kNoWaitLock, data_, 20), 0);
  EXPECT_EQ(Do(*file_, op::kUnlock, data_), 0);
  child.Send('L');
  ASSERT_TRUE(child.Expect('L'));
  EXPECT_EQ(Do(*file_, op::kGetEqual + op::kNoWaitLock, data_, 20), status::kRecordLocked);
  child.Kill();
  EXPECT_EQ(Do(*file_, op::kGetEqual + op::kNoWaitLock, data_, 20), 0);
  data_ = Record(20, 'U');
  EXPECT_EQ(Do(*file_, op::kUpdate, data_), 0);
  EXPECT_FALSE(fs::exists(dir_ / ".DATA.lck"));  // the last lock took its companion along
}

// A station run by another Unix user locks against this one, or is told it
// cannot lock; it is never told it holds a lock it does not hold.
TEST_F(MultiProcessTest, LocksHoldBetweenStationsOfDifferentUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a second station as another user";
  constexpr uid_t kOther = 65534;  // nobody
  struct Case {
    mode_t mode;  // of the data file
    uid_t owner;
    int16_t otherOnLocked, otherOnFree;
  };
  // A file the other user may write, and one it may only read.
  for (const Case& c : std::vector<Case>{{0666, kOther, status::kRecordLocked, status::kOk},
                                         {0644, 0, status::kFileLocked, status::kFileLocked}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    ASSERT_EQ(chown(path_.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(chmod(path_.c_str(), c.mode), 0);
    mode_t mask = umask(022);
    int16_t locked = Do(*file_, op::kGetEqual + op::kNoWaitLock, data_, 20);
    umask(mask);
    ASSERT_EQ(locked, 0);
    struct stat companion {};
    ASSERT_EQ(stat((dir_ / ".DATA.lck").c_str(), &companion), 0);
    EXPECT_EQ(companion.st_mode & 0777, c.mode & 0666);
    EXPECT_EQ(companion.st_uid, c.owner);
    Child child([&](Child& me) {
      if (setgid(kOther) != 0 || setuid(kOther) != 0) return 80;
      std::unique_ptr<File> f;
      if (File::Open(path_, c.mode == 0666 ? 0 : -2, "", f) != 0) return 81;
      std::string data(16, ' ');
      if (Do(*f, op::kGetEqual + op::kNoWaitLock, data, 20) != c.otherOnLocked) return 82;
      if (Do(*f, op::kGetEqual + op::kNoWaitLock, data, 30) != c.otherOnFree) return 83;
      me.Send('L');
      return me.Expect('q') ? 0 : 84;
    });
    ASSERT_TRUE(child.Expect('L')) << "child's exit " << child.Wait();
    // What the other user locked is locked here too.
    EXPECT_EQ(Do(*file_, op::kGetEqual + op::kNoWaitLock, data_, 30),
              c.otherOnFree == status::kOk ? status::kRecordLocked : status::kOk);
    child.Send('q');
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Do(*file_, op::kUnlock, data_), 0);
  }
}

// A station of one user, under umask 077, killed in the middle of a save
// while it held a record lock and an open mark: a station of another user who
// may write the file plays the journal back, locks and marks the file, and
// saves, as if the first had never been there.
TEST_F(MultiProcessTest, AStationOfAnotherUserTakesOverWhatAKilledOneLeft) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run stations as other users";
  constexpr uid_t kFirst = 65533, kSecond = 65534;
  constexpr gid_t kShared = 65532;  // the group of the file, both users' too
  file_.reset();
  ASSERT_EQ(chown(dir_.c_str(), 0, kShared), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0770), 0);
  ASSERT_EQ(chown(path_.c_str(), 0, kShared), 0);
  ASSERT_EQ(chmod(path_.c_str(), 0660), 0);
  auto become = [](uid_t user) {
    gid_t groups[] = {kShared};
    return setgroups(1, groups) == 0 && setgid(user) == 0 && setuid(user) == 0;
  };
  Child first([&](Child& me) {
    if (!become(kFirst)) return 80;
    umask(077);
    dos::OpenMark mark(path_);
    auto locker = OpenInChild(), saver = OpenInChild();
    std::string data(16, ' ');
    if (Do(*locker, op::kGetEqual + op::kNoWaitLock, data, 20) != 0) return 81;
    if (saver->BeginBulk() != 0 || Insert(*saver, Record(40)) != 0) return 82;
    me.Send('w');
    pause();  // killed in the middle of the save
    return 83;
  });
  ASSERT_TRUE(first.Expect('w')) << "exit " << first.Wait();
  first.Kill();
  for (const std::string& companion :
       {dos::JournalOf(path_), (dir_ / ".DATA.lck").string(), dos::OpenMarkFile(path_)}) {
    struct stat st {};
    ASSERT_EQ(stat(companion.c_str(), &st), 0) << companion;
    EXPECT_EQ(st.st_mode & 0777, 0660u) << companion;
    EXPECT_EQ(st.st_gid, kShared) << companion;
  }
  Child second([&](Child&) {
    if (!become(kSecond)) return 80;
    {
      dos::OpenMark mark(path_);
      if (!dos::IsOpenAnywhere(path_)) return 81;
    }
    if (dos::IsOpenAnywhere(path_)) return 82;  // the killed station's mark is gone
    auto f = OpenInChild();
    std::string data(16, ' ');
    if (Do(*f, op::kGetEqual + op::kNoWaitLock, data, 20) != 0) return 83;
    if (Insert(*f, Record(50)) != 0) return 84;
    return f->RecordCount() == 4 ? 0 : 85;  // the killed save is undone
  });
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_FALSE(fs::exists(dos::JournalOf(path_)));
}

TEST_F(MultiProcessTest, AnUpdateAfterAnotherStationsChangeConflicts) {
  ASSERT_EQ(Do(*file_, op::kGetEqual, data_, 30), 0);
  Child child([&](Child&) {
    auto f = OpenInChild();
    std::string data(16, ' ');
    if (Do(*f, op::kGetEqual, data, 30) != 0) return 1;
    data = Record(30, 'C');
    return Do(*f, op::kUpdate, data) == 0 ? 0 : 2;
  });
  ASSERT_EQ(child.Wait(), 0);
  data_ = Record(30, 'P');
  EXPECT_EQ(Do(*file_, op::kUpdate, data_), status::kConflict);
  ASSERT_EQ(Do(*file_, op::kGetEqual, data_, 30), 0);  // read again, then it goes
  EXPECT_EQ(data_, Record(30, 'C'));
  data_ = Record(30, 'P');
  EXPECT_EQ(Do(*file_, op::kUpdate, data_), 0);
}

TEST_F(MultiProcessTest, StationsWritingAtOnceWaitForEachOther) {
  auto writer = [&](int first) {
    return [&, first](Child& me) {
      auto f = OpenInChild();
      me.Send('r');
      if (!me.Expect('g')) return 1;
      std::string data(16, ' ');
      for (int id = first; id < first + 150; ++id) {
        if (Insert(*f, Record(id)) != 0) return 2;
        if (Do(*f, op::kGetEqual, data, id) != 0) return 3;
        data = Record(id, 'u');
        if (Do(*f, op::kUpdate, data) != 0) return 4;
      }
      return 0;
    };
  };
  Child one(writer(1000)), two(writer(2000));
  ASSERT_TRUE(one.Expect('r'));
  ASSERT_TRUE(two.Expect('r'));
  one.Send('g');
  two.Send('g');
  EXPECT_EQ(one.Wait(), 0);
  EXPECT_EQ(two.Wait(), 0);
  EXPECT_EQ(file_->RecordCount(), 303);
}

// Whether a lock request on the turn byte of file waits in the kernel's
// queue (a blocked request in /proc/locks).
bool TurnWaitedFor(const std::string& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  char id[64];
  std::snprintf(id, sizeof id, ":%lu 1073742336 1073742336", static_cast<unsigned long>(st.st_ino));
  FILE* locks = std::fopen("/proc/locks", "r");
  if (!locks) return false;
  char line[256];
  bool waiting = false;
  while (std::fgets(line, sizeof line, locks))
    waiting = waiting || (std::strstr(line, "->") && std::strstr(line, id));
  std::fclose(locks);
  return waiting;
}

// A station that writes while another holds the file for a bulk load waits
// for its turn in the kernel, and is served once the load is whole.
TEST_F(MultiProcessTest, AWriterWaitsForItsTurnInTheKernel) {
  if (access("/proc/locks", R_OK) != 0) GTEST_SKIP() << "no /proc/locks to see the wait in";
  Child loader([&](Child& me) {
    auto f = OpenInChild();
    if (f->BeginBulk() != 0 || Insert(*f, Record(40)) != 0) return 1;
    me.Send('b');
    if (!me.Expect('c')) return 2;
    return f->EndBulk(true) == 0 ? 0 : 3;
  });
  ASSERT_TRUE(loader.Expect('b'));
  Child writer([&](Child&) {
    auto f = OpenInChild();
    return Insert(*f, Record(50)) == 0 ? 0 : 1;
  });
  bool queued = false;
  for (int i = 0; i < 1000 && !queued; ++i) {
    queued = TurnWaitedFor(path_);
    if (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(queued);
  loader.Send('c');
  EXPECT_EQ(loader.Wait(), 0);
  EXPECT_EQ(writer.Wait(), 0);
  EXPECT_EQ(file_->RecordCount(), 5);
}

// The wait for a turn ends at its limit: the writer is then told the file
// is locked.
TEST_F(MultiProcessTest, AWaitForTheTurnEndsAtItsLimit) {
  Child holder([&](Child& me) {
    WriterTurn turn;
    turn.Attach(path_);
    if (turn.Take(std::chrono::seconds(1)) != WriterTurn::Result::kTaken) return 1;
    me.Send('t');
    return me.Expect('q') ? 0 : 2;
  });
  ASSERT_TRUE(holder.Expect('t'));
  WriterTurn turn;
  turn.Attach(path_);
  EXPECT_EQ(turn.Take(std::chrono::milliseconds(50)), WriterTurn::Result::kTimedOut);
  holder.Send('q');
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(turn.Take(std::chrono::milliseconds(50)), WriterTurn::Result::kTaken);
  // A second open of the same process writes without one while the first holds it.
  WriterTurn second;
  second.Attach(path_);
  EXPECT_EQ(second.Take(std::chrono::milliseconds(50)), WriterTurn::Result::kWithout);
}

// Four stations writing at once for three seconds, each on its own records:
// every request is served well within the ten seconds a station waits for the
// file, and none is turned away busy. The bound is loose (two seconds): it
// catches waits that back off into long sleeps and starve a station.
TEST_F(MultiProcessTest, StationsWritingAtOnceAreAllServedSoon) {
  constexpr int kStations = 4;
  auto writer = [&](int first) {
    return [&, first](Child& me) {
      using Clock = std::chrono::steady_clock;
      auto f = OpenInChild();
      me.Send('r');
      if (!me.Expect('g')) return 1;
      Clock::duration longest{};
      auto end = Clock::now() + std::chrono::seconds(3);
      std::string data(16, ' ');
      for (int id = first; Clock::now() < end; ++id) {
        for (int step = 0; step < 3; ++step) {
          auto start = Clock::now();
          int16_t s = step == 0   ? Insert(*f, Record(id))
                      : step == 1 ? Do(*f, op::kGetEqual, data, id)
                                  : Do(*f, op::kUpdate, data = Record(id, 'u'));
          longest = std::max(longest, Clock::now() - start);
          if (s == status::kFileLocked) return 2;
          if (s != 0) return 3;
        }
      }
      auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() / 10;
      me.Send(static_cast<char>(std::min<long>(tenths, 255)));
      return 0;
    };
  };
  std::vector<std::unique_ptr<Child>> stations;
  for (int i = 0; i < kStations; ++i) {
    stations.push_back(std::make_unique<Child>(writer(1000 * (i + 1))));
    ASSERT_TRUE(stations.back()->Expect('r'));
  }
  for (auto& station : stations) station->Send('g');
  for (auto& station : stations) {
    char longest = 0;
    ASSERT_TRUE(station->Receive(longest)) << "exit " << station->Wait();
    int waited = 10 * static_cast<uint8_t>(longest);
    EXPECT_LT(waited, 2000) << "a request waited " << waited << " ms";
    EXPECT_EQ(station->Wait(), 0);
  }
}

TEST_F(MultiProcessTest, AKillInTheMiddleOfWritesLeavesTheFileWhole) {
  file_.reset();
  for (int round = 0; round < 3; ++round) {
    Child child([&](Child& me) {
      auto f = OpenInChild();
      me.Send('w');
      for (int id = 1000 + round * 20000;; ++id) {
        std::string data = Record(id, static_cast<char>('a' + id % 26));
        if (Insert(*f, data) != 0) return 1;
      }
    });
    ASSERT_TRUE(child.Expect('w'));
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + 30 * round));
    child.Kill();

    // Every record is whole, and the key holds exactly the records.
    std::unique_ptr<File> f;
    ASSERT_EQ(File::Open(path_, 0, "", f), 0);
    long count = f->RecordCount(), alongKey = 0, stepped = 0;
    std::string data(16, ' '), key(30, ' ');
    for (int16_t s = f->Request(op::kGetFirst, key, 0, data); s == 0;
         s = f->Request(op::kGetNext, key, 0, data)) {
      ++alongKey;
      if (Id(data) >= 1000) {
        ASSERT_EQ(data, Record(Id(data), static_cast<char>('a' + Id(data) % 26)));
      }
    }
    for (int16_t s = f->Request(op::kStepFirst, key, 0, data); s == 0;
         s = f->Request(op::kStepNext, key, 0, data))
      ++stepped;
    EXPECT_GT(count, 3);
    EXPECT_EQ(alongKey, count);
    EXPECT_EQ(stepped, count);
    EXPECT_EQ(Insert(*f, Record(5)), 0) << "round " << round;
    ASSERT_EQ(f->Request(op::kGetEqual, key = Record(5).substr(0, 2), 0, data), 0);
    ASSERT_EQ(f->Request(op::kDelete, key, 0, data), 0);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

}  // namespace
}  // namespace plat::recman
