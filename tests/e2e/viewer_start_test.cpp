// The text file viewer end to end: its command line, the name prompt, files it
// cannot open, the ways out, and in a session the block's colours, the
// restricted mode and a start by the launcher.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

#include "tests/e2e/viewer_fixture.h"

namespace kst::test {
namespace {

// --- the command line and the ways out -----------------------------------------------

TEST_F(Viewer, NamePromptForASwitchAlone) {
  Write("typed.txt", "typed text\n");
  ViewerRun r = Run({"/T4"}, "<Dump:prompt>typed.txt<Dump:typing><Enter><Dump:page><Esc>");
  ASSERT_FALSE(r["prompt"].Empty()) << r.output;
  EXPECT_EQ(r["prompt"].Text(25, 2, 18), "Enter file name : ");
  EXPECT_EQ(r["typing"].Text(25, 19, 9), "TYPED.TXT");
  EXPECT_EQ(r["page"].Text(2, 30, 22), "VIEWING FILE TYPED.TXT");
  EXPECT_EQ(RTrim(r["page"].Row(4)), "typed text");
}

TEST_F(Viewer, EscAtTheNamePromptEndsTheRun) {
  ViewerRun r = Run({"/T4"}, "<Esc>");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r["last"].Show().find("No file entered"), std::string::npos) << r["last"].Show();
  EXPECT_EQ(Beeps(r), 1);
}

TEST_F(Viewer, UsageWithoutArguments) {
  ViewerRun r = Run({}, "");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::string screen = r["last"].Show();
  EXPECT_NE(screen.find("Usage : kubrowse path\\filename [/Tnum]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Where num is the number of spaces for tab expansion"), std::string::npos);
}

TEST_F(Viewer, LinuxPathAndLowerCaseName) {
  Write("MixedCase.txt", "mixed\n");
  ViewerRun r = Run({(dir_ / "MixedCase.txt").string()}, "<Dump:page><Esc>");
  ASSERT_FALSE(r["page"].Empty()) << r.output;
  EXPECT_EQ(RTrim(r["page"].Row(4)), "mixed");
  EXPECT_NE(r["page"].Row(2).find("MIXEDCASE.TXT"), std::string::npos);
}

TEST_F(Viewer, CannotOpenExitsWithTheLowByteOfFFF0) {
  fs::create_directories(dir_ / "folder");
  mkfifo((dir_ / "pipe").c_str(), 0600);
  for (const char* name : {"missing.txt", "folder", "pipe"}) {
    ViewerRun r = Run({name}, "");
    EXPECT_EQ(r.exitCode, 0xF0) << name << r.output;
    std::string expected = "Cannot Open " + std::string(name) + " ";
    for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    expected.replace(0, 12, "Cannot Open ");
    EXPECT_NE(r["last"].Show().find(expected), std::string::npos) << r["last"].Show();
    EXPECT_EQ(Beeps(r), 1);
  }
}

// --- in a session: the block's colours and the restricted mode -----------------------

TEST_F(Viewer, ColoursFromTheEnvironmentBlock) {
  Write("col.txt", "colour\n");
  fs::path memory = Session({14, 1, 0, 11, 12, 4, 0, 6, 7}, 0);
  ViewerRun r = Run({"C:\\COL.TXT"}, "<Dump:page><Esc>", memory);
  const Screen& s = r["page"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(RTrim(s.Row(4)), "colour");
  EXPECT_EQ(s.Attr(4, 1), 0x1E);            // normal: yellow on blue
  EXPECT_EQ(s.Attr(1, 1), 0x61);            // reverse
  EXPECT_EQ(s.Attr(24, 1), 0x1B);           // high
  EXPECT_EQ(r["last"].Attr(25, 76), 0x64);  // flash inverse
}

TEST_F(Viewer, EveryWayOutPutsTheEntryCursorBack) {
  Write("one.txt", "one\n");
  auto cursorLines = [](const fs::path& memory) {
    std::ifstream in(memory, std::ios::binary);
    in.seekg(plat::bios::kCursorEndLine);
    char lines[2] = {};
    in.read(lines, 2);
    return std::make_pair(static_cast<int>(lines[1]), static_cast<int>(lines[0]));
  };
  const std::vector<uint8_t> settings = {7, 0, 0, 15, 7, 0, 0, 4, 7};
  struct Way {
    std::vector<std::string> arguments;
    const char* keys;
  } ways[] = {{{"C:\\ONE.TXT"}, "<Esc>"},  // the normal end
              {{"C:\\NONE.TXT"}, ""},      // cannot open
              {{"/T4"}, "<Esc>"}};         // no file entered
  for (const Way& way : ways) {
    fs::path memory = Session(settings, 0);
    ViewerRun r = Run(way.arguments, way.keys, memory);
    EXPECT_EQ(cursorLines(memory), std::make_pair(4, 7)) << way.arguments[0] << r.output;
  }
}

TEST_F(Viewer, RestrictedModeShowsOnlyTheScreenPrint) {
  Write("SCRN.TMP", "screen print\n");
  Write("README", "readme\n");
  fs::path memory = Session({7, 0, 0, 15, 7, 0, 0, 6, 7}, 1);
  ViewerRun shown = Run({"C:\\SCRN.TMP"}, "<Dump:page><Esc>", memory);
  EXPECT_EQ(RTrim(shown["page"].Row(4)), "screen print") << shown.output;
  memory = Session({7, 0, 0, 15, 7, 0, 0, 6, 7}, 1);
  ViewerRun refused = Run({"C:\\README"}, "<Dump:page><Esc>", memory);
  EXPECT_EQ(refused.exitCode, 0);
  EXPECT_TRUE(refused["page"].Empty());
  EXPECT_EQ(Beeps(refused), 0);
}

// Started by the launcher: the viewer finds the block (and its defaults, as
// no configuration has been loaded) and the suite's drive.
TEST(ViewerInASession, ShowsAFileOfTheInstallation) {
  Installation kst;
  kst.WriteFile("SCRN.TMP", "printed screen\r\n");
  RunResult r = kst.Run("<Dump:page><Esc>", {"KUBROWSE", "C:\\KST\\SCRN.TMP"});
  auto page = r.screens.find("page");
  ASSERT_NE(page, r.screens.end()) << r.output;
  EXPECT_EQ(page->second.Text(2, 27, 28), "VIEWING FILE C:\\KST\\SCRN.TMP");
  EXPECT_EQ(page->second.Text(4, 1, 14), "printed screen");
  EXPECT_EQ(page->second.Attr(4, 1), 0x07);
}

}  // namespace
}  // namespace kst::test
