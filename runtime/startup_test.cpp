/*
 * Exercises the start-up check, the loading of cursor and hot-key settings, the constant answers
 * and the bindings of the routine table. The fixture creates one memory session for the whole
 * suite and clears it before each case. A case writes BIOS bytes, block fields and screen cells,
 * runs the routine in a forked child, then reads back from the shared memory what the child left
 * there. The child's exit status tells a refusal by the check (1) from a body that ran to its end.
 * The table cases need no session and compare function pointers only.
 */
#include "runtime/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/block_layout.h"
#include "platform/session.h"
#include "runtime/binding.h"
#include "runtime/console.h"
#include "runtime/envblock.h"
#include "runtime/keys.h"

// The linkage specification makes this a declaration, not a definition, so the cases look at the
// object defined in table.cpp.
extern "C" const rtm::RtmExportTable KstRtmExportTable;

namespace rtm {
namespace {

namespace block = plat::block;

constexpr uint16_t kSegment = plat::layout::kBlockSegment, kOffset = plat::layout::kBlockOffset;
constexpr const char* kNotInitialized = "Kestrane Environment not initialized.";
constexpr const char* kNotDirect = "May not be executed directly. Type KST <ENTER> to execute.";

// Returns a reference into session memory, so a case can write a block field as well as read it.
uint8_t& Raw(int field) {
  return plat::Byte(plat::Linear(kSegment, kOffset + field));
}
uint8_t* Video() {
  return plat::Memory() + plat::Linear(plat::layout::kColourVideoSegment, 0);
}
// Rows count from 1 and take 160 bytes: 80 cells of a character and its attribute. Row 6 starts at
// byte 800.
std::string Row(int row) {
  return std::string(reinterpret_cast<const char*>(Video()) + (row - 1) * 160, 160);
}
std::string Chars(int row) {
  std::string text;
  for (int i = 0; i < 160; i += 2) text += Row(row)[i];
  return text;
}
// The text must fit in 80 columns; a longer one would make the unsigned count of blanks wrap
// round.
std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// The start-up check runs once per program and may end it, so each case runs
// in a child process; the session memory is shared with it.
class StartupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process number keeps test runs at the same time from sharing a session file.
    path_ = (std::filesystem::temp_directory_path() / ("rtm-startup-" + std::to_string(getpid())))
                .string();
    std::string error;
    ASSERT_TRUE(plat::CreateSession(path_, error)) << error;
  }
  static void TearDownTestSuite() {
    plat::DetachSession();
    std::filesystem::remove(path_);
  }
  void SetUp() override {
    // Also wipes the signature and the block, so a case that does not call Launcher starts as if
    // no launcher had run.
    std::fill_n(plat::Memory(), plat::kConventionalSize, 0);
    plat::Byte(plat::bios::kVideoMode) = 3;
  }
  // Leaves the memory as a launcher would: signature, address of the block, and the started-by
  // byte. With 60 in that byte the check passes, with 0 it refuses.
  static void Launcher(int startedBy) {
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockOffset, kOffset);
    plat::PokeWord(plat::bios::kBlockSegment, kSegment);
    Raw(block::kStartedByLauncher.offset) = static_cast<uint8_t>(startedBy);
  }
  static void FillScreen(char character, uint8_t attribute) {
    // 25 rows of 160 bytes make 4000.
    for (int i = 0; i < 4000; i += 2) {
      Video()[i] = static_cast<uint8_t>(character);
      Video()[i + 1] = attribute;
    }
  }
  // Runs body in a child; its exit status (the body's result, or what ended it).
  static int InChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
      setenv("KST_KEYS", "headless", 1);  // no terminal is taken over
      unsetenv("KST_SCREENS");
      unsetenv("KST_EVENTS");
      // _Exit skips exit handlers and static destructors, so the child does not tear down or flush
      // what it inherited from the test process.
      std::_Exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal is kept apart from an ordinary small status: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  static inline std::string path_;
};

TEST_F(StartupTest, WithoutTheSignatureTheScreenIsClearedAndTheProgramEnds) {
  FillScreen('X', 0x1E);
  int status = InChild([] {
    Real offset = 0, segment = 0;
    StartupCheck(offset, segment);
    return 0;
  });
  // The body would return 0; a 1 shows that the check itself ended the process.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Chars(1), Padded(kNotInitialized));
  for (int column = 0; column < 80; ++column) EXPECT_EQ(Row(1)[column * 2 + 1], 0x07);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Chars(row), std::string(80, ' ')) << row;
  // The row byte counts from 0, so 1 is row 2, just below the message.
  EXPECT_EQ(plat::Byte(plat::bios::kCursorPosition + 1), 1);  // the cursor on the next line
}

TEST_F(StartupTest, NotStartedByTheLauncherTheScreenStays) {
  Launcher(0);
  FillScreen('X', 0x1E);
  // Colours are loaded before the refusal, yet the message is 7 on 0.
  Raw(block::kNormalForeground.offset) = 14;
  Raw(block::kNormalBackground.offset) = 1;
  // The cursor stands in the middle of row 5, so the message has to begin on row 6 and leave row 5
  // whole.
  plat::Byte(plat::bios::kCursorPosition) = 9;  // column 10 of row 5
  plat::Byte(plat::bios::kCursorPosition + 1) = 4;
  int status = InChild([] {
    Real offset = 0, segment = 0;
    StartupCheck(offset, segment);
    return 0;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Chars(5), std::string(80, 'X'));
  EXPECT_EQ(Chars(6), Padded(kNotDirect));
  for (int column = 0; column < 80; ++column) EXPECT_EQ(Row(6)[column * 2 + 1], 0x07);
  EXPECT_EQ(Chars(7), std::string(80, 'X'));
  EXPECT_EQ(Row(7)[1], 0x1E);
}

// The block address is changed between the two calls. The second call leaves its -1 arguments
// alone, which shows that StartupCheck and its alias share one "already done" state. Statuses 2
// and 3 tell which step failed.
TEST_F(StartupTest, PassesAndRunsOnce) {
  Launcher(60);
  EXPECT_EQ(InChild([] {
              Real offset = -1, segment = -1;
              StartupCheck(offset, segment);
              if (offset != kOffset || segment != kSegment) return 2;
              plat::PokeWord(plat::bios::kBlockSegment, 0x1234);
              Real again1 = -1, again2 = -1;
              StartupCheckAlias(again1, again2);
              if (again1 != -1 || again2 != -1) return 3;
              return 0;
            }),
            0);
}

TEST_F(StartupTest, AliasIsTheSameCheck) {
  EXPECT_EQ(InChild([] {
              Real offset = 0, segment = 0;
              StartupCheckAlias(offset, segment);
              return 0;
            }),
            1);
  EXPECT_EQ(Chars(1), Padded(kNotInitialized));
}

TEST_F(StartupTest, SimpleCheckAlwaysSetsItsArgumentToZero) {
  Launcher(60);
  EXPECT_EQ(InChild([] {
              Int value = 5;
              StartupCheckSimple(value);
              return value == 0 ? 0 : 2;
            }),
            0);
  Launcher(0);
  EXPECT_EQ(InChild([] {
              Int value = 5;
              StartupCheckSimple(value);
              return 0;
            }),
            1);
  // With the cursor bytes at 0 the message begins in row 1, without moving down a line first.
  EXPECT_EQ(Chars(1).substr(0, 13), "May not be ex");
}

// The defaults replace the pair only when both lines are 0; a single 0 is a real setting, so 0 and
// 5 stay 0 and 5.
TEST_F(StartupTest, CursorLinesDefaultTo6And7) {
  struct Case {
    uint8_t start, end, wantStart, wantEnd;
  } cases[] = {{0, 0, 6, 7}, {0, 5, 0, 5}, {3, 0, 3, 0}, {11, 12, 11, 12}};
  for (Case c : cases) {
    Launcher(60);
    Raw(block::kCursorStart.offset) = c.start;
    Raw(block::kCursorEnd.offset) = c.end;
    EXPECT_EQ(InChild([] {
                Int unused = 0;
                // Loads the settings that CursorOn then puts into the BIOS bytes read below.
                InitEnvironment(unused, unused);
                Int row = 1, column = 1;
                CursorOn(row, column);
                return 0;
              }),
              0);
    EXPECT_EQ(plat::Byte(plat::bios::kCursorStartLine), c.wantStart);
    EXPECT_EQ(plat::Byte(plat::bios::kCursorEndLine), c.wantEnd);
  }
}

TEST_F(StartupTest, HotKeyFields) {
  Launcher(60);
  Int offset = 0, segment = 0;
  GetEnvironmentPointer(offset, segment);
  // Keys that hold a NUL are built with an explicit length, since a plain literal would stop at
  // it: 0 and 0x3B must give two characters. Two NULs give a single one, as the second byte
  // decides.
  struct Case {
    uint8_t first, second;
    Text key;
  } cases[] = {{0x44, 0, "D"}, {0, 0x3B, Text("\0;", 2)}, {0, 0, Text(1, '\0')}, {'A', 'B', "AB"}};
  for (const Case& c : cases) {
    Raw(block::kHotKey1.offset) = c.first;
    Raw(block::kHotKey1.offset + 1) = c.second;
    EXPECT_EQ(HotKeyField(block::kHotKey1.offset), c.key);
  }
}

TEST(StartupEntriesTest, ConstantAnswers) {
  // The start values differ from the expected answers, so a routine that stored nothing would
  // fail.
  Int answer = 5, state = 0, slot = 3;
  CanDefineZoom(answer);
  EXPECT_EQ(answer, 0);
  answer = 5;
  CanDefineZoomAlias(answer);
  EXPECT_EQ(answer, 0);
  ResetFileHandle(slot, state);
  EXPECT_EQ(state, 99);
  EXPECT_EQ(slot, 3);
}

TEST(RoutineTableTest, EntriesAreBoundToTheirRoutines) {
  const RtmExportTable& t = KstRtmExportTable;
  EXPECT_EQ(t.StartupCheckSimple, &StartupCheckSimple);
  EXPECT_EQ(t.StartupCheckAlias, &StartupCheckAlias);
  EXPECT_EQ(t.StartupCheck, &StartupCheck);
  EXPECT_EQ(t.GetSystemDirectory, &GetSystemDirectory);
  EXPECT_EQ(t.GetEnvironmentPointer, &GetEnvironmentPointer);
  // Routines that take values are reached through the function that passes them on.
  EXPECT_EQ(t.InitEnvironment, (binding::Bind<&InitEnvironment, decltype(t.InitEnvironment)>()));
  EXPECT_EQ(t.PrintAt, (binding::Bind<&PrintAt, decltype(t.PrintAt)>()));
  EXPECT_EQ(t.EnvPeekInto, (binding::Bind<&EnvPeekInto, decltype(t.EnvPeekInto)>()));
  // Guards the comparisons above: they would prove nothing if Bind gave the same function for
  // different routines.
  EXPECT_NE(t.InitEnvironment, (binding::Bind<&ClockOn, decltype(t.InitEnvironment)>()));
}

TEST(RoutineTableTest, EveryEntryIsBound) {
  // Reads the table as a plain array of pointers, which needs every member to be one pointer wide.
  // An entry left out of the initializer is null and shows up here with its number.
  const auto* entries = reinterpret_cast<void* const*>(&KstRtmExportTable);
  for (std::size_t n = 0; n < kEntryCount; ++n) EXPECT_NE(entries[n], nullptr) << "entry " << n;
}

}  // namespace
}  // namespace rtm
