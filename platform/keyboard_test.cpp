/*
 * Plays short key scripts through Wait, Peek, ReadNoWait and Flush and compares the keys, the
 * clock, the BIOS buffer and the dumped files with what the script asks for. Script stores the
 * text and rewinds the player; the text is parsed at the first call that needs a key, so a bad
 * script fails there. Time is that of the fixed clock, which empty polls and waits move on, so
 * long pauses cost no real time. Calls expected to end the program run in a child process, whose
 * files the parent then reads.
 */
#include "platform/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/clock.h"
#include "platform/session.h"
#include "platform/video.h"

namespace plat::kbd {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A headless run in a directory of its own.
class HeadlessKeys : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kst_keyboard_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setenv("KST_SCREENS", (dir_ / "screens").c_str(), 1);
    setenv("KST_EVENTS", (dir_ / "events").c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"KST_KEYS", "KST_SCREENS", "KST_EVENTS"}) unsetenv(name);
    fs::remove_all(dir_);
  }

  void Script(const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before anything loads it.
    std::ofstream(dir_ / "keys") << text;
    setenv("KST_KEYS", (dir_ / "keys").c_str(), 1);
    // Without this the process would go on with the script it loaded before, at its old position.
    RestartScript();
  }
  std::vector<std::string> Events() const {
    std::istringstream in(ReadAll(dir_ / "events"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int CountEvents(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match at the start alone, so this counts the lines that begin with
    // the prefix.
    for (const std::string& line : Events()) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  // Puts text on the page with attribute 0x1E. Nothing is clipped: the text has to fit between its
  // starting cell and the end of the page.
  static void Write(int row, int column, const std::string& text) {
    uint8_t* page = Memory() + term::VideoAddress();
    for (std::size_t i = 0; i < text.size(); ++i) {
      page[(row * 80 + column + static_cast<int>(i)) * 2] = static_cast<uint8_t>(text[i]);
      page[(row * 80 + column + static_cast<int>(i)) * 2 + 1] = 0x1E;
    }
  }

  fs::path dir_;
};

TEST_F(HeadlessKeys, APollArmsTheNextKeyAndTheSecondEmptyPollGetsIt) {
  Script("ab");
  Key key;
  // The buffer is empty, so this poll just arms the player; the next one delivers the key.
  EXPECT_FALSE(Peek(key));
  EXPECT_TRUE(Peek(key));
  EXPECT_EQ(key, (Key{'a', 0x1E}));
  EXPECT_TRUE(ReadNoWait(key));  // the key peeked at is still there
  EXPECT_EQ(key.character, 'a');
  // A wait needs no arming: it delivers the next key at once.
  EXPECT_EQ(Wait(), (Key{'b', 0x30}));
}

TEST_F(HeadlessKeys, AFlushLoopNeverSwallowsTheScript) {
  Script("ab");
  Key key;
  // The first poll arms 'a' and returns false, so the loop ends before any key is delivered.
  while (ReadNoWait(key)) {
  }
  // Flush empties the buffer, but 'a' is still in the script and has not reached it.
  Flush();
  EXPECT_EQ(Wait().character, 'a');
  EXPECT_EQ(Wait().character, 'b');
}

TEST_F(HeadlessKeys, AnEmptyPollMovesTheClockOneTick) {
  Script("a");
  double before = clock::Timer();
  Key key;
  EXPECT_FALSE(Peek(key));
  // One tick is 55 ms. The tolerance covers the real time that may pass before the first Peek
  // loads the script and fixes the clock.
  EXPECT_NEAR(clock::Timer() - before, 0.055, 0.0005);
}

TEST_F(HeadlessKeys, KeysTypedAheadAreInTheBufferAtOnce) {
  Script("x<Ahead>abc</Ahead>y");
  // Delivering 'x' also stores the keys typed ahead behind it, so the loop below gets them without
  // an empty poll in between. It stops at 'y', which has to be armed first.
  EXPECT_EQ(Wait().character, 'x');
  Key key;
  std::string got;
  while (ReadNoWait(key)) got += static_cast<char>(key.character);
  EXPECT_EQ(got, "abc");
  EXPECT_EQ(Wait().character, 'y');
}

TEST_F(HeadlessKeys, TheBufferHoldsFifteenKeysAndBeepsWhenFull) {
  Script("<Ahead>abcdefghijklmnop</Ahead>");
  Key key;
  std::string got;
  while (ReadNoWait(key)) got += static_cast<char>(key.character);
  // The ring has 16 words and one stays free to tell full from empty, so the sixteenth key, 'p',
  // is lost with a beep.
  EXPECT_EQ(got, "abcdefghijklmno");
  EXPECT_EQ(CountEvents("tone "), 1);
}

TEST_F(HeadlessKeys, TheBufferIsTheBiosBufferInMemory) {
  Script("");
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(Stuff(Key{static_cast<uint8_t>('a' + i), 1}));
  // The tail is at 0x1E + 15 * 2 = 0x3C; one step more would wrap to 0x1E, where the head is, and
  // that means full.
  EXPECT_FALSE(Stuff(Key{'z', 1}));
  EXPECT_EQ(PeekWord(bios::kKeyboardBuffer), 0x0161);  // character low, scan high
  EXPECT_EQ(PeekWord(bios::kKeyboardHead), 0x1E);
  EXPECT_EQ(PeekWord(bios::kKeyboardTail), 0x3C);
  Key key;
  ASSERT_TRUE(ReadNoWait(key));
  EXPECT_EQ(key, (Key{'a', 1}));
  // Taking 'a' moved the head to 0x20, so 'z' goes in at 0x3C and the tail wraps to 0x1E.
  EXPECT_TRUE(Stuff(Key{'z', 1}));  // the freed word takes the key, wrapping round
  EXPECT_EQ(PeekWord(bios::kKeyboardTail), 0x1E);
  Flush();
  EXPECT_FALSE(ReadNoWait(key) && key.character != 'x');
  // Stuff reports success for a byte that is no key, so that callers do not beep, and leaves head
  // and tail as they were.
  EXPECT_TRUE(Stuff(Key{0xFF, 0}));  // no key: dropped
  EXPECT_EQ(PeekWord(bios::kKeyboardHead), PeekWord(bios::kKeyboardTail));
}

TEST_F(HeadlessKeys, APauseHoldsTheNextKeyForItsVirtualTime) {
  Script("a<Wait:5>b<Wait:3>c");
  EXPECT_EQ(Wait().character, 'a');
  double start = clock::Timer();
  Key key;
  int polls = 0;
  while (!ReadNoWait(key)) ++polls;
  EXPECT_EQ(key.character, 'b');
  EXPECT_GE(clock::Timer() - start, 0.5 - 1e-9);
  // The pause begins when 'a' is delivered. Ten empty polls bring the clock to 550 ms, the
  // eleventh finds the pause over but only arms 'b' and moves on to 605 ms, and the twelfth gets
  // the key: within 500 + 2 * 55 = 610.
  EXPECT_LE(clock::Timer() - start, 0.5 + 2 * 0.055);
  EXPECT_GE(polls, 9);
  start = clock::Timer();
  EXPECT_EQ(Wait().character, 'c');  // a wait lets the time pass
  EXPECT_NEAR(clock::Timer() - start, 0.3, 0.001);
}

TEST_F(HeadlessKeys, APauseMayGoOnPastMidnight) {
  // 864100 tenths are 86410 seconds, a day and ten seconds.
  Script("a<Wait:864100>b");
  // Loading the script leaves a clock that is already fixed alone, so this start time holds.
  clock::Fix(clock::DateTime{1991, 1, 5, 23, 59, 0, 0});
  EXPECT_EQ(Wait().character, 'a');
  EXPECT_EQ(Wait().character, 'b');
  clock::DateTime now = clock::Now();  // a day and ten seconds later
  EXPECT_EQ(std::vector<int>({now.day, now.hour, now.minute, now.second}),
            std::vector<int>({6, 23, 59, 10}));
}

TEST_F(HeadlessKeys, DumpsAreMadeWhereTheProgramNextWaitsOrPolls) {
  Script("a<Dump>b<Dump:MENU>");
  Write(0, 0, "before");
  EXPECT_EQ(Wait().character, 'a');
  // Delivering 'a' moves on through the script but stops at a dump; it is made when the program
  // next waits, and so shows what is written below.
  EXPECT_FALSE(fs::exists(dir_ / "screens" / "001.scr"));
  Write(0, 0, "\xC9\xCD after");
  EXPECT_EQ(Wait().character, 'b');
  std::string cells = ReadAll(dir_ / "screens" / "001.scr");
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(cells.substr(0, 4), "\xC9\x1E\xCD\x1E");
  std::string text = ReadAll(dir_ / "screens" / "001.txt");
  // Each of the two box characters takes three bytes in UTF-8; with the six of " after" that makes
  // 12.
  EXPECT_EQ(text.substr(0, 12), "\xE2\x95\x94\xE2\x95\x90 after");
  std::istringstream lines(text);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // 25 rows of text, a blank line and 25 rows of attributes.
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(rows[25], "");
  EXPECT_EQ(rows[26].substr(0, 6), "1E 1E ");
  EXPECT_EQ(rows[26].size(), 80u * 3 - 1);
  Key key;
  // No key is left, but the poll still passes the dump at the end of the script.
  EXPECT_FALSE(Peek(key));
  EXPECT_TRUE(fs::exists(dir_ / "screens" / "MENU.scr"));
  EXPECT_EQ(Events(), (std::vector<std::string>{"screen 001", "screen MENU"}));
}

TEST_F(HeadlessKeys, AWaitAfterTheLastKeyEndsTheRun) {
  Script("a");
  EXPECT_EQ(Wait().character, 'a');
  EXPECT_EXIT(Wait(), testing::ExitedWithCode(3), "kst: the key script has ended");
  // The child logged these before it ended; the screen appears once, although the end of the keys
  // and the exit both look after it.
  EXPECT_EQ(Events(), (std::vector<std::string>{"screen last", "keys-ended"}));
  EXPECT_TRUE(fs::exists(dir_ / "screens" / "last.scr"));
}

TEST_F(HeadlessKeys, PollingAloneEndsTheRunAfterTenMinutesWithoutAKey) {
  Script("");
  // Poll n sees 55 * (n - 1) ms gone since the first. The run ends at 600000 - 27 = 599973 ms,
  // which poll 10910 is the first to reach; so 11000 polls end it and 10800 do not.
  EXPECT_EXIT(
      {
        Key key;
        for (int i = 0; i < 11000; ++i) ReadNoWait(key);
        std::exit(0);
      },
      testing::ExitedWithCode(3), "the key script has ended");
  EXPECT_EXIT(
      {
        Key key;
        for (int i = 0; i < 10800; ++i) ReadNoWait(key);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(HeadlessKeys, TheNextProgramOfTheSessionGoesOnInTheScript) {
  std::string error;
  // The session has to exist before the fork, so that parent and child share the memory in which
  // the position is kept.
  ASSERT_TRUE(CreateSession((dir_ / "memory").string(), error)) << error;
  Script("ab<Ahead>c</Ahead>d");
  pid_t child = fork();
  // _exit skips the exit handlers, which would otherwise run in this copy of the test program.
  if (child == 0) _exit(Wait().character == 'a' ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent loads the script for itself, finds the fingerprint the child stored and keeps the
  // position after 'a'.
  EXPECT_EQ(Wait().character, 'b');  // the script position lives in the session
  EXPECT_EQ(Wait().character, 'c');
  EXPECT_EQ(Wait().character, 'd');
  DetachSession();
}

TEST_F(HeadlessKeys, AScriptTheLauncherInstalledIsReadFromItsCompactFile) {
  // This names a script in KST_KEYS, which makes the run headless; the keys themselves come from
  // the installed file.
  Script("");
  std::ofstream(dir_ / "session-keys") << "xy<Ahead>z</Ahead><Dump:AT>w";
  std::string error;
  fs::create_directories(dir_ / "session");
  ASSERT_TRUE(InstallScript((dir_ / "session-keys").string(), (dir_ / "session").string(), error))
      << error;
  fs::remove(dir_ / "session-keys");  // the programs never read the text again
  EXPECT_EQ(Wait().character, 'x');
  EXPECT_EQ(Wait().character, 'y');
  EXPECT_EQ(Wait().character, 'z');
  // The wait for 'w' passes the dump in front of it.
  EXPECT_EQ(Wait().character, 'w');
  EXPECT_TRUE(fs::exists(dir_ / "screens" / "AT.scr"));
  std::ofstream(dir_ / "bad-keys") << "a\n<Bogus>";
  EXPECT_FALSE(InstallScript((dir_ / "bad-keys").string(), dir_.string(), error));
  EXPECT_NE(error.find("line 2: unknown key <Bogus>"), std::string::npos) << error;
  // A directory given as the script fails in reading, before any parsing.
  EXPECT_FALSE(InstallScript(dir_.string(), dir_.string(), error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  // Forgets the path of the compact file, which TearDown deletes.
  RestartScript();
}

TEST_F(HeadlessKeys, ABadScriptIsRefusedWithItsLine) {
  Script("ab\n<Bogus>");
  EXPECT_EXIT(Wait(), testing::ExitedWithCode(2), "line 2: unknown key <Bogus>");
}

TEST(WithoutAKeyboard, KeysTypedAheadComeThenPollingOnEndsTheRun) {
  // With input from /dev/null and no script, the stuffed key comes first; the empty polls after it
  // start the five-second limit. The loop runs for up to eight seconds, so the limit must strike
  // inside it. Codes 10, 11 and 12 tell which step went wrong.
  EXPECT_EXIT(
      {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        unsetenv("KST_KEYS");
        Stuff(Key{'a', 0x1E});
        Key key;
        if (!ReadNoWait(key) || key.character != 'a') std::exit(10);
        for (int i = 0; i < 1000; ++i)
          if (ReadNoWait(key)) std::exit(11);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < end) {
          ReadNoWait(key);
          usleep(1000);
        }
        std::exit(12);
      },
      testing::ExitedWithCode(1), "there is no terminal to read keys from");
}

TEST(KeyText, CharacterOrNulAndScanCode) {
  EXPECT_EQ(KeyText(Key{'a', 0x1E}), "a");
  // Scan code 59 is the character ';'. The length is given because the text begins with NUL.
  EXPECT_EQ(KeyText(Key{0, 59}), std::string("\0;", 2));
}

}  // namespace
}  // namespace plat::kbd
