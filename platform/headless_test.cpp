/*
 * Checks what a headless run leaves behind: dumped screens, logged events and the time a tone
 * takes. The tests put bytes straight into the page, call the dump, log or tone functions, and
 * read the files back from the fixture's directory.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/headless_fixture.h"
#include "platform/session.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace plat::term {
namespace {

using fixture::Headless;

// A headless run's tone lasts its duration on the session's fixed clock.
TEST_F(Headless, WaitingForAToneMovesTheFixedClock) {
  clock::Fix(clock::Now());
  int64_t before = clock::Elapsed();
  WaitForTone(120);
  EXPECT_EQ(clock::Elapsed() - before, 120);
}

TEST_F(Headless, DumpsEventsAndTones) {
  Page()[0] = 0xC9;
  Page()[1] = 0x1F;
  DumpScreen("one");
  LogEvent("help 12");
  Tone(1200, 20);
  EXPECT_EQ(ReadAll(dir_ / "events"), "screen one\nhelp 12\ntone 1200 20\n");
  std::string cells = ReadAll(dir_ / "screens" / "one.scr");
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(cells.substr(0, 2), "\xC9\x1F");
  std::string text = ReadAll(dir_ / "screens" / "one.txt");
  // The corner character takes three bytes in UTF-8, so four bytes cover it and the blank after
  // it.
  EXPECT_EQ(text.substr(0, 4), "╔ ");  // NUL shows as a blank
}

TEST_F(Headless, MakesTheScreensDirectoryWithItsParents) {
  setenv("KST_SCREENS", (dir_ / "a" / "b" / "screens").c_str(), 1);
  Page()[0] = 'S';
  DumpScreen("deep");
  EXPECT_EQ(ReadAll(dir_ / "a" / "b" / "screens" / "deep.scr").substr(0, 1), "S");
}

TEST_F(Headless, EveryExitDumpsTheLastScreen) {
  // The exit happens in a child process; its files stay on disk for the checks below.
  EXPECT_EXIT(
      {
        Page()[0] = 'Q';
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadAll(dir_ / "screens" / "last.scr").substr(0, 1), "Q");
  EXPECT_EQ(ReadAll(dir_ / "events"), "screen last\n");
}

}  // namespace
}  // namespace plat::term
