// The screen an operator sees while programs hand over, pause and work, read
// back from a pseudo-terminal with the model terminal and compared with video
// memory; keys typed meanwhile.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <string>

#include "platform/pty_terminal.h"
#include "tests/support/vt_model.h"

namespace plat::term {
namespace {

class LiveScreen : public LiveSession {
 protected:
  void SetUp() override {
    LiveSession::SetUp();
    RemoveMarks();
  }
  void TearDown() override {
    RemoveMarks();
    LiveSession::TearDown();
  }
  void RemoveMarks() const {
    for (const char* suffix : {".go", ".started", ".outside", ".scr"})
      fs::remove(report_.string() + suffix);
  }
  void Touch(const std::string& suffix) { std::ofstream(report_.string() + suffix) << ""; }
  bool Exists(const std::string& suffix) const { return fs::exists(report_.string() + suffix); }
  // What the terminal shows, against video memory as the program wrote it out.
  std::string Differences(Terminal& terminal) {
    std::size_t before = Reports().size();
    fs::remove(report_.string() + ".scr");
    terminal.Type("D");
    auto end = std::chrono::steady_clock::now() + 3s;
    while (Reports().size() <= before && std::chrono::steady_clock::now() < end)
      terminal.ReadQuiet(5ms);
    terminal.ReadQuiet();
    std::string page = ReadAll(report_.string() + ".scr");
    if (page.size() != 4000) return "(no video memory)";
    Vt model(25, 80);
    model.Feed(terminal.Output());
    return model.Differences(reinterpret_cast<const uint8_t*>(page.data()), false);
  }
  // The terminal's input queue holds at least `count` bytes not yet read.
  static bool Queued(Terminal& terminal, int count) {
    int waiting = 0;
    return ioctl(terminal.Slave(), FIONREAD, &waiting) == 0 && waiting >= count;
  }
  void EndSession(Terminal& terminal) {
    terminal.Type("E");
    int status = terminal.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(terminal.Cooked());
  }
};

// A cursor key typed while one program hands over to the next (in its place,
// or through the launcher) is neither echoed nor lost: the next program takes
// it, and the terminal shows what video memory holds.
TEST_F(LiveScreen, AKeyTypedDuringAHandOverReachesTheNextProgramUnseen) {
  for (const char* handOver : {"N", "R"}) {
    SCOPED_TRACE(handOver);
    fs::remove(report_);
    std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN", report_.string()});
    ASSERT_TRUE(terminal->ReadUntil(Rendered)) << testing::PrintToString(terminal->Output());
    terminal->ReadQuiet();
    EXPECT_EQ(KeyOf(*terminal, handOver),
              std::to_string(handOver[0]) + " " + (handOver[0] == 'N' ? "49" : "19"));
    auto end = std::chrono::steady_clock::now() + 3s;
    while (!Exists(".started") && std::chrono::steady_clock::now() < end) terminal->ReadQuiet(2ms);
    ASSERT_TRUE(Exists(".started"));
    terminal->Type("\x1b[D");
    // Echoed by a terminal in its own modes, or waiting for the next program.
    end = std::chrono::steady_clock::now() + 3s;
    while (terminal->Output().find("^[") == std::string::npos && !Queued(*terminal, 3) &&
           std::chrono::steady_clock::now() < end)
      terminal->ReadQuiet(2ms);
    std::size_t reported = Reports().size();
    Touch(".go");
    end = std::chrono::steady_clock::now() + 3s;
    while (Reports().size() <= reported && std::chrono::steady_clock::now() < end)
      terminal->ReadQuiet(5ms);
    ASSERT_GT(Reports().size(), reported);
    EXPECT_EQ(Reports()[reported], "0 75");
    EXPECT_EQ(terminal->Output().find("^["), std::string::npos);
    EXPECT_EQ(Differences(*terminal), "");
    EndSession(*terminal);
    RemoveMarks();
  }
}

// A host program outside the suite gets the terminal as the session found it
// (echo, its own line editing); the next program of the suite takes it back and
// shows its whole screen.
TEST_F(LiveScreen, AProgramOutsideTheSuiteGetsTheTerminalInItsOwnModes) {
  fs::path outside = dir_ / "c" / "KST" / "OUTSIDE";
  std::ofstream(outside) << "#!/bin/sh\n: > \"$1.outside\"\n"
                         << "while [ ! -e \"$1.go\" ]; do /bin/sleep 0.01; done\nrm \"$1.go\"\n";
  fs::permissions(outside, fs::perms::owner_all);
  std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN", report_.string()});
  ASSERT_TRUE(terminal->ReadUntil(Rendered));
  EXPECT_FALSE(terminal->Cooked());
  terminal->Type("O");
  auto end = std::chrono::steady_clock::now() + 3s;
  while (!Exists(".outside") && std::chrono::steady_clock::now() < end) terminal->ReadQuiet(2ms);
  ASSERT_TRUE(Exists(".outside"));
  EXPECT_TRUE(terminal->Cooked());
  std::size_t reported = Reports().size();
  Touch(".go");
  end = std::chrono::steady_clock::now() + 3s;
  while (Reports().size() == reported && std::chrono::steady_clock::now() < end) {
    terminal->ReadQuiet(5ms);
    if (!terminal->Cooked()) terminal->Type("x");  // (once the next program holds it)
  }
  EXPECT_FALSE(terminal->Cooked());
  EXPECT_EQ(Differences(*terminal), "");
  EndSession(*terminal);
}

// A key whose first bytes came with the key that ended the program (one read)
// and whose last came after it reaches the next program whole.
TEST_F(LiveScreen, AKeyCutByAHandOverReachesTheNextProgramWhole) {
  for (const char* handOver : {"N", "R"}) {
    SCOPED_TRACE(handOver);
    fs::remove(report_);
    std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN", report_.string()});
    ASSERT_TRUE(terminal->ReadUntil(Rendered));
    terminal->ReadQuiet();
    terminal->Type(std::string(handOver) + "\x1b[");
    auto end = std::chrono::steady_clock::now() + 3s;
    while (!Exists(".started") && std::chrono::steady_clock::now() < end) terminal->ReadQuiet(2ms);
    ASSERT_TRUE(Exists(".started"));
    terminal->Type("D");
    Touch(".go");
    end = std::chrono::steady_clock::now() + 3s;
    while (Reports().size() < 2 && std::chrono::steady_clock::now() < end) terminal->ReadQuiet(5ms);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Reports()[1], "0 75");
    EndSession(*terminal);
    RemoveMarks();
  }
}

// A message shown while a key already waits reaches the terminal during the
// pause that shows it, whether the program polls or waits idly.
TEST_F(LiveScreen, APauseShowsItsMessageWithAKeyTypedAhead) {
  for (const char* pause : {"M", "I"}) {
    SCOPED_TRACE(pause);
    fs::remove(report_);
    std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN", report_.string()});
    ASSERT_TRUE(terminal->ReadUntil(Rendered));
    terminal->ReadQuiet();
    std::size_t start = terminal->Output().size();
    terminal->Type(std::string(pause) + "x");
    EXPECT_TRUE(terminal->ReadUntil([&](const std::string& out) {
      return out.find("MESSAGE", start) != std::string::npos;
    })) << testing::PrintToString(terminal->Output().substr(start));
    Touch(".go");
    auto end = std::chrono::steady_clock::now() + 3s;
    while (Reports().size() < 2 && std::chrono::steady_clock::now() < end) terminal->ReadQuiet(5ms);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Reports()[1], "120 45");  // the key typed ahead is still there
    EXPECT_EQ(Differences(*terminal), "");
    EndSession(*terminal);
  }
}

// A program at work, waiting for no key, still sends its screen: the count it
// shows reaches the terminal while the loop runs.
TEST_F(LiveScreen, AProgramAtWorkShowsItsScreenWhileItWorks) {
  std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN", report_.string()});
  ASSERT_TRUE(terminal->ReadUntil(Rendered));
  terminal->ReadQuiet();
  std::size_t start = terminal->Output().size();
  terminal->Type("L");
  // Two frames of the count before the loop is let go.
  EXPECT_TRUE(terminal->ReadUntil([&](const std::string& out) {
    std::size_t first = out.find("WORK", start);
    if (first == std::string::npos) return false;
    std::size_t cursorBack = out.find("\x1b[22;6H", first);  // each frame puts the cursor back
    return cursorBack != std::string::npos &&
           out.find("\x1b[22;6H", cursorBack + 1) != std::string::npos;
  })) << testing::PrintToString(terminal->Output().substr(start));
  EXPECT_FALSE(Exists(".go"));
  Touch(".go");
  EXPECT_EQ(Differences(*terminal), "");
  EndSession(*terminal);
}

// In a live terminal a tone has no duration to wait for: the program goes on
// at once (a tone of 65535 units would hold it for over a minute).
TEST_F(LiveScreen, ATonesDurationIsNotWaitedFor) {
  std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN", report_.string()});
  ASSERT_TRUE(terminal->ReadUntil(Rendered));
  EXPECT_EQ(KeyOf(*terminal, "T"), "84 20");
  EXPECT_EQ(KeyOf(*terminal, "x"), "120 45");
  EndSession(*terminal);
}

}  // namespace
}  // namespace plat::term
