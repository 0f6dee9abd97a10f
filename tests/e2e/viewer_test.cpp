// The text file viewer end to end: KUBROWSE.EXE run headless on files the tests
// make, on its own (no session) or in a session memory the test sets up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/block_layout.h"
#include "platform/dos.h"
#include "platform/session.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_dump.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kNormal = 0x07, kReverse = 0x70, kHigh = 0x0F;
const std::string kDoubleLine(80, static_cast<char>(205));

using ViewerRun = RunResult;

// The viewer's beep is two tones.
int Beeps(const ViewerRun& run) {
  return run.Count("tone ") / 2;
}

// Lines "L0000" ... with the given line end.
std::string Lines(int count, const std::string& end, int from = 0) {
  std::string text;
  char line[16];
  for (int i = from; i < from + count; ++i) {
    std::snprintf(line, sizeof line, "L%04d", i);
    text += line + end;
  }
  return text;
}

std::string Trim(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

class Viewer : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kst-viewer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }

  // Runs KUBROWSE.EXE in the test directory with a key script; with a session
  // memory file when memory is not empty.
  ViewerRun Run(const std::vector<std::string>& arguments, const std::string& keys,
                const fs::path& memory = {}) {
    return RunAlone("KUBROWSE.EXE", arguments, keys, dir_, memory);
  }

  // A session memory with the launcher's signature and an environment block
  // holding the nine setting bytes and the macro state; drive C is the test
  // directory.
  fs::path Session(const std::vector<uint8_t>& settings, uint8_t macroState) {
    fs::path memory = dir_ / ("memory-" + std::to_string(++runs_));
    std::string error;
    EXPECT_TRUE(plat::CreateSession(memory.string(), error)) << error;
    namespace layout = plat::layout;
    const uint32_t block = plat::Linear(layout::kBlockSegment, layout::kBlockOffset);
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockOffset, layout::kBlockOffset);
    plat::PokeWord(plat::bios::kBlockSegment, layout::kBlockSegment);
    for (std::size_t i = 0; i < settings.size(); ++i)
      plat::Byte(block + plat::block::kColours1.offset + static_cast<uint32_t>(i)) = settings[i];
    plat::PokeWord(block + plat::block::kMacroAreaOffset.offset, layout::kMacroAreaOffset);
    plat::Byte(block + layout::kMacroAreaOffset + plat::macro_area::kState.offset) = macroState;
    plat::Byte(plat::bios::kVideoMode) = 3;
    plat::dos::MapDrive('C', dir_.string());
    plat::dos::SetCurrentDrive('C');
    plat::dos::ChangeDirectory("C:\\");
    plat::DetachSession();
    return memory;
  }

  fs::path dir_;
  int runs_ = 0;
};

// --- the frame and the layout -----------------------------------------------

TEST_F(Viewer, FrameTitlePercentAndKeyLine) {
  Write("notes.txt", Lines(3, "\r\n"));
  ViewerRun r = Run({"notes.txt"}, "<Dump:page><Esc>");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const Screen& s = r["page"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(s.Text(2, 1, 1), "\xBA");
  EXPECT_EQ(s.Text(2, 80, 1), "\xBA");
  EXPECT_EQ(s.Text(2, 30, 22), "VIEWING FILE NOTES.TXT");  // centred: column (80 - 22) / 2 from 0
  EXPECT_EQ(s.Text(2, 75, 4), "  1%");
  EXPECT_EQ(s.Row(3), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(s.Row(24), std::string(80, '\xC4'));
  EXPECT_EQ(s.Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(s.Attr(1, 1), kReverse);
  EXPECT_EQ(s.Attr(2, 40), kReverse);
  EXPECT_EQ(s.Attr(24, 1), kHigh);
  EXPECT_EQ(s.Attr(25, 1), kReverse);
  EXPECT_EQ(s.Attr(4, 1), kNormal);
  EXPECT_EQ(Trim(s.Row(4)), "L0000");
  EXPECT_EQ(Trim(s.Row(6)), "L0002");
  EXPECT_EQ(s.Row(7), kDoubleLine);
  EXPECT_EQ(Trim(s.Row(8)), "");

  // The normal end: row 25 blank but "WAIT" in the flash inverse attribute.
  const Screen& last = r["last"];
  EXPECT_EQ(last.Row(25), std::string(75, ' ') + "WAIT ");
  EXPECT_EQ(last.Attr(25, 76), kReverse);
  EXPECT_EQ(last.Attr(25, 1), kNormal);
}

TEST_F(Viewer, LongTitleIsCutToItsRow) {
  std::string name(120, 'n');
  Write(name, "x\n");
  ViewerRun r = Run({name}, "<Dump:page><Esc>");
  const Screen& s = r["page"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(s.Row(3), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(s.Text(2, 1, 1), "\xBA");
  EXPECT_EQ(s.Text(2, 2, 13), "VIEWING FILE ");
  EXPECT_EQ(s.Text(2, 73, 8), "NN  1%N\xBA");  // the percentage is written over it

  // A name as long as a typed one fits the row and is centred whole.
  std::string typed(63, 't');
  Write(typed, "x\n");
  ViewerRun t = Run({typed}, "<Dump:page><Esc>");
  ASSERT_FALSE(t["page"].Empty()) << t.output;
  EXPECT_EQ(t["page"].Text(2, 3, 13), "VIEWING FILE ");
  EXPECT_EQ(t["page"].Text(2, 16, 63), std::string(59, 'T') + "  1%");
}

TEST_F(Viewer, TabsAndTheTabSwitch) {
  Write("tabs.txt", "A\tB\n\tC\n");
  ViewerRun eight = Run({"tabs.txt"}, "<Dump:page><Esc>");
  EXPECT_EQ(Trim(eight["page"].Row(4)), "A        B");
  EXPECT_EQ(Trim(eight["page"].Row(5)), "        C");
  ViewerRun four = Run({"tabs.txt", "/T4"}, "<Dump:page><Esc>");
  EXPECT_EQ(Trim(four["page"].Row(4)), "A    B");
  ViewerRun first = Run({"/T2", "tabs.txt"}, "<Dump:page><Esc>");
  EXPECT_EQ(Trim(first["page"].Row(5)), "  C");
  ViewerRun zero = Run({"tabs.txt", "/T0"}, "<Dump:page><Esc>");
  EXPECT_EQ(Trim(zero["page"].Row(4)), "A        B");
}

TEST_F(Viewer, LineEndsOfEveryKindAndCtrlZ) {
  Write("mixed.txt", std::string("lf\ncr\rcrlf\r\nlfcr\n\rctrl\x1Az\r\rlast"));
  ViewerRun r = Run({"mixed.txt"}, "<Dump:page><Esc>");
  const Screen& s = r["page"];
  ASSERT_FALSE(s.Empty()) << r.output;
  const char* rows[] = {"lf", "cr", "crlf", "lfcr", "ctrlz", "", "last"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Trim(s.Row(4 + i)), rows[i]) << i;
  EXPECT_EQ(s.Row(11), kDoubleLine);
}

TEST_F(Viewer, LongLinesAndTheHorizontalKeys) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  Write("wide.txt", line + "\nshort\n");
  ViewerRun r = Run({"wide.txt"},
                    "<Dump:start><Right><Dump:right><End><End><End><Dump:end><End><Left>"
                    "<Dump:left><Home><Dump:home><Home><Left><Esc>");
  ASSERT_FALSE(r["start"].Empty()) << r.output;
  EXPECT_EQ(r["start"].Row(4), line.substr(0, 80));
  EXPECT_EQ(Trim(r["start"].Row(5)), line.substr(256));  // the line goes on on the next row
  EXPECT_EQ(Trim(r["start"].Row(6)), "short");
  EXPECT_EQ(r["right"].Row(4), line.substr(1, 80));
  EXPECT_EQ(r["end"].Row(4), line.substr(175, 80).substr(0, 81));  // the window stops at 175
  EXPECT_EQ(r["left"].Row(4), line.substr(174, 80));
  EXPECT_EQ(r["home"].Row(4), line.substr(0, 80));
  EXPECT_EQ(Beeps(r), 3);  // End at 175, Home at 0, Left at 0
}

// --- vertical moves across the blocks of a file larger than the window -----------

TEST_F(Viewer, PagingAcrossBlockBoundaries) {
  for (const std::string end : {"\r\n", "\n"}) {
    const int width = 5 + static_cast<int>(end.size());
    Write("big.txt", Lines(6000, end));  // 42000 or 36000 bytes
    std::string keys = "<Dump:p0>";
    for (int i = 1; i <= 150; ++i) keys += "<PgDn>";
    keys += "<Dump:p150><Down><Dump:down><PgUp><Dump:pgup><Up><Dump:up>";
    keys += "<Ctrl-Home><Dump:home><PgDn><Dump:home1>";
    for (int i = 1; i < 70; ++i) keys += "<PgDn>";
    for (int i = 0; i < 70; ++i) keys += "<PgUp>";
    keys += "<Dump:back><Ctrl-End><Dump:end><Down><Dump:enddown>";
    keys += "<Esc>";
    ViewerRun r = Run({"big.txt"}, keys);
    ASSERT_FALSE(r["p0"].Empty()) << r.output;
    EXPECT_EQ(Trim(r["p150"].Row(4)), "L3000") << end.size();
    EXPECT_EQ(Trim(r["p150"].Row(23)), "L3019");
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d", 3000 * width * 100 / (6000 * width) + 1);
    EXPECT_EQ(r["p150"].Text(2, 75, 3), percent);
    EXPECT_EQ(Trim(r["down"].Row(4)), "L3001");
    EXPECT_EQ(Trim(r["pgup"].Row(4)), "L2981");
    EXPECT_EQ(Trim(r["up"].Row(4)), "L2980");
    EXPECT_EQ(Trim(r["home"].Row(4)), "L0000");
    EXPECT_EQ(r["home"].Text(2, 75, 3), "  1");
    EXPECT_EQ(Trim(r["home1"].Row(4)), "L0020");  // paging goes on from the start
    EXPECT_EQ(Trim(r["back"].Row(4)), "L0000");   // and back to it
    if (end == "\r\n") {
      EXPECT_EQ(Trim(r["end"].Row(4)), "L5980");
      EXPECT_EQ(Trim(r["end"].Row(23)), "L5999");
      EXPECT_EQ(r["end"].Text(2, 75, 3), "100");
      EXPECT_EQ(Trim(r["enddown"].Row(4)), "L5981");  // down to the last line alone
    } else {
      EXPECT_EQ(Trim(r["end"].Row(4)), "L5979");
      EXPECT_EQ(Trim(r["enddown"].Row(23)), "L5999");
    }
    EXPECT_EQ(Beeps(r), 0);
  }
}

TEST_F(Viewer, UpAtTheStartAndPgDnNearTheEndBeep) {
  Write("few.txt", Lines(25, "\r\n"));
  ViewerRun r = Run({"few.txt"}, "<Up><PgUp><PgDn><Dump:moved><PgDn><Dump:stay><Esc>");
  EXPECT_EQ(Beeps(r), 3);
  EXPECT_EQ(Trim(r["moved"].Row(4)), "L0005");
  EXPECT_EQ(Trim(r["stay"].Row(4)), "L0005");
}

TEST_F(Viewer, FileOfExactlyTwoBlocksShowsNothingPastItsEnd) {
  std::string text;
  for (int i = 0; i < 256; ++i) text += std::string(63, static_cast<char>('a' + i % 26)) + "\n";
  Write("exact.txt", text);
  ViewerRun r = Run({"exact.txt"},
                    "<Ctrl-End><Down><Down><Down><Down><Down><Down><Down><Down>"
                    "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                    "<Down><Down><Down><Dump:end><Esc>");
  const Screen& s = r["end"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(Trim(s.Row(4)), std::string(63, static_cast<char>('a' + 255 % 26)));
  EXPECT_EQ(s.Row(5), kDoubleLine);
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(Trim(s.Row(row)), "") << row;
}

// A file of any length is viewed to its end: a sparse file of 5 GiB whose
// lines lie past the 4 GiB that 32-bit offsets reach.
TEST_F(Viewer, FileOfFiveGibibytesShowsItsLastLines) {
  const fs::path path = Write("huge.txt", "");
  const std::string tail = "\r\n" + Lines(30, "\r\n");
  const off_t size = off_t{5} << 30;
  const off_t start = size - static_cast<off_t>(tail.size());
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  if (ftruncate(fd, start) != 0) {
    close(fd);
    GTEST_SKIP() << "no sparse file of 5 GiB here";
  }
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), start), static_cast<ssize_t>(tail.size()));
  close(fd);
  ViewerRun r = Run({"huge.txt"}, "<Ctrl-End><Dump:end><Up><Dump:up><Ctrl-Home><Dump:home><Esc>");
  const Screen& end = r["end"];
  ASSERT_FALSE(end.Empty()) << r.output;
  EXPECT_EQ(Trim(end.Row(4)), "L0010");
  EXPECT_EQ(Trim(end.Row(23)), "L0029");
  EXPECT_EQ(end.Text(2, 75, 3), "100");
  EXPECT_EQ(Trim(r["up"].Row(4)), "L0009");
  EXPECT_EQ(r["home"].Text(2, 75, 3), "  1");
  EXPECT_EQ(Beeps(r), 0);
}

// --- the search -----------------------------------------------------------------

TEST_F(Viewer, SearchHighlightsAndFindsTheNextMatch) {
  std::string text = Lines(50, "\r\n");
  text += "there is abc here and ABC there\r\n" + Lines(10, "\r\n", 50) + "last Abc\r\n";
  Write("find.txt", text);
  // Each poll of a search lets a tick pass: the waits keep later keys for later.
  ViewerRun r = Run({"find.txt"},
                    "<PgDn><PgDn>F<Dump:prompt>abc<Enter><Wait:100><Dump:first>"
                    "F<Dump:again><Enter><Wait:100><Dump:second>"
                    "<F3><Wait:100><Dump:third><Esc>");
  ASSERT_FALSE(r["prompt"].Empty()) << r.output;
  EXPECT_EQ(r["prompt"].Text(25, 2, 10), "Find What?");
  EXPECT_EQ(r["prompt"].Text(25, 62, 17), "<ESC>=Cancel Find");
  EXPECT_EQ(r["prompt"].Attr(25, 1), kReverse);

  const Screen& first = r["first"];
  EXPECT_EQ(Trim(first.Row(4)), "there is abc here and ABC there");
  EXPECT_EQ(first.Attr(4, 10), kHigh);
  EXPECT_EQ(first.Attr(4, 12), kHigh);
  EXPECT_EQ(first.Attr(4, 13), kNormal);
  EXPECT_EQ(first.Attr(4, 23), kNormal);
  EXPECT_EQ(first.Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");

  EXPECT_EQ(r["again"].Text(25, 13, 3), "ABC");  // the text is offered again
  const Screen& second = r["second"];
  EXPECT_EQ(Trim(second.Row(4)), "there is abc here and ABC there");
  EXPECT_EQ(second.Attr(4, 10), kNormal);
  EXPECT_EQ(second.Attr(4, 23), kHigh);  // the second match, where it is
  EXPECT_EQ(second.Attr(4, 25), kHigh);

  const Screen& third = r["third"];
  EXPECT_EQ(Trim(third.Row(4)), "last Abc");
  EXPECT_EQ(third.Attr(4, 6), kHigh);
  EXPECT_EQ(Beeps(r), 0);
}

TEST_F(Viewer, SecondMatchAfterOneAtColumnZeroIsHighlightedWhereItIs) {
  Write("zero.txt", "abc\tand abc\n");
  ViewerRun r =
      Run({"zero.txt"}, "Fabc<Enter><Wait:10><Dump:first><F3><Wait:10><Dump:second><Esc>");
  ASSERT_FALSE(r["first"].Empty()) << r.output;
  EXPECT_EQ(r["first"].Attr(4, 1), kHigh);
  EXPECT_EQ(r["first"].Attr(4, 4), kNormal);
  EXPECT_EQ(r["second"].Attr(4, 1), kNormal);
  EXPECT_EQ(r["second"].Text(4, 16, 3), "abc");  // after the tab's 8 blanks
  EXPECT_EQ(r["second"].Attr(4, 15), kNormal);
  EXPECT_EQ(r["second"].Attr(4, 16), kHigh);
  EXPECT_EQ(r["second"].Attr(4, 18), kHigh);
}

// The offset of the last match belongs to the page it was found on: after a
// jump, F3 goes on from the new top and skips nothing.
TEST_F(Viewer, FindNextAfterAJumpStartsAtTheNewTop) {
  Write("jump.txt", "ab and ab\r\nxxxxxxxxxxxx ab\r\n" + Lines(30, "\r\n"));
  ViewerRun r = Run({"jump.txt"},
                    "Fab<Enter><Wait:50><F3><Wait:50><F3><Wait:50><Dump:third>"
                    "<Ctrl-Home><F3><Wait:50><Dump:after><Esc>");
  ASSERT_FALSE(r["third"].Empty()) << r.output;
  EXPECT_EQ(Trim(r["third"].Row(4)), "xxxxxxxxxxxx ab");
  EXPECT_EQ(Trim(r["after"].Row(4)), "ab and ab");
  EXPECT_EQ(r["after"].Attr(4, 1), kNormal);
  EXPECT_EQ(r["after"].Attr(4, 8), kHigh);
  EXPECT_EQ(r["after"].Attr(4, 9), kHigh);
}

TEST_F(Viewer, NewTextStartsAtTheFileStartAndBackspaceEdits) {
  Write("ab.txt", "A first\r\n" + Lines(100, "\r\n") + "AB second\r\n");
  ViewerRun r = Run({"ab.txt"}, "<Ctrl-End>FAB<Bksp><Enter><Wait:200><Dump:found><Esc>");
  ASSERT_FALSE(r["found"].Empty()) << r.output;
  EXPECT_EQ(Trim(r["found"].Row(4)), "A first");
  EXPECT_EQ(r["found"].Attr(4, 1), kHigh);
  EXPECT_EQ(r["found"].Attr(4, 2), kNormal);
}

TEST_F(Viewer, TextNotFoundPutsThePageBack) {
  Write("none.txt", Lines(3000, "\n"));
  ViewerRun r = Run({"none.txt"},
                    "<PgDn><PgDn><PgDn>Fnothere<Enter><Wait:3000><Dump:nf>"
                    "<Down><Dump:after><Esc>");
  const Screen& s = r["nf"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(25, 62, 17), "   TEXT NOT FOUND");
  EXPECT_EQ(Trim(s.Row(4)), "L0060");
  EXPECT_EQ(Beeps(r), 1);
  EXPECT_EQ(Trim(r["after"].Row(4)), "L0061");  // paging goes on where it was
  EXPECT_EQ(r["after"].Text(25, 65, 14), std::string(14, ' '));
}

TEST_F(Viewer, EscStopsASearchAlsoWithoutLineEnds) {
  Write("flat.txt", std::string(100000, 'q') + "needle");
  ViewerRun r = Run({"flat.txt"}, "Fneedle<Enter><Esc><Wait:100><Dump:nf><Esc>");
  ASSERT_FALSE(r["nf"].Empty()) << r.output;
  EXPECT_EQ(r["nf"].Text(25, 62, 17), "   TEXT NOT FOUND");
  EXPECT_EQ(r["nf"].Text(2, 75, 3), "  1");
}

TEST_F(Viewer, SearchReachesTheEndOfAFileWithoutLineEnds) {
  Write("flat.txt", std::string(70000, 'q'));
  ViewerRun r = Run({"flat.txt"}, "Fneedle<Enter><Wait:100><Dump:nf><Esc>");
  EXPECT_EQ(r["nf"].Text(25, 62, 17), "   TEXT NOT FOUND") << r.output;
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(Viewer, MatchBeyondColumn255CannotBeDisplayed) {
  Write("far.txt", std::string(260, '.') + "XYZ\n");
  ViewerRun r = Run({"far.txt"}, "Fxyz<Enter><Wait:10><Dump:far><Esc>");
  const Screen& s = r["far"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(25, 66, 14), "CANNOT DISPLAY");
  EXPECT_EQ(s.Attr(25, 66), kReverse);
  EXPECT_EQ(s.Row(4), std::string(80, '.'));  // the window at column 175
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.Attr(4, c), kNormal) << c;
  EXPECT_EQ(Beeps(r), 1);
}

TEST_F(Viewer, MatchRightOfTheWindowMovesIt) {
  Write("right.txt", std::string(150, '.') + "XYZ\n");
  ViewerRun r = Run({"right.txt"}, "Fxyz<Enter><Wait:10><Dump:m><Esc>");
  const Screen& s = r["m"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(4, 78, 3), "XYZ");  // leftColumn 153 - 80 = 73
  EXPECT_EQ(s.Attr(4, 78), kHigh);
  EXPECT_EQ(s.Attr(4, 77), kNormal);
}

// --- help, auto scroll, empty file ----------------------------------------------

TEST_F(Viewer, HelpScreen) {
  Write("h.txt", "text\n");
  ViewerRun r = Run({"h.txt"}, "<Tab><Dump:help>x<Dump:back><Esc>");
  const Screen& s = r["help"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(2, 31, 20), "FILE VIEWING UTILITY");
  EXPECT_EQ(s.Text(2, 75, 4), "HELP");
  EXPECT_EQ(Trim(s.Row(25)), std::string(33, ' ') + "Press Any Key");
  EXPECT_EQ(Trim(s.Row(5)),
            "  The following keys allow you to move around the file you are viewing :");
  EXPECT_EQ(s.Text(10, 46, 8), "<Ctrl \x1A>");
  EXPECT_EQ(s.Text(13, 3, 3), "<\x18>");
  EXPECT_EQ(s.Text(14, 46, 3), "<\x1B>");
  EXPECT_EQ(Trim(s.Row(21)), "  <Esc>       = Exit the viewing program");
  EXPECT_EQ(s.Attr(5, 1), kNormal);
  EXPECT_EQ(Trim(r["back"].Row(4)), "text");
  EXPECT_EQ(r["back"].Text(2, 75, 4), "  1%");
  EXPECT_EQ(Beeps(r), 0);
}

TEST_F(Viewer, AutoScrollSpeedsPauseAndTurn) {
  Write("auto.txt", Lines(400, "\r\n"));
  // From line 200: minus scrolls up every 0.2 s.
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "<PgDn>";
  keys += "-<Dump:up><Wait:20><Dump:up2>";
  keys += "-<Wait:10><Dump:fast>";  // no delay: much faster
  keys += "++<Wait:10><Dump:paused><Wait:20><Dump:paused2>";
  keys += "+<Wait:10><Dump:down> <Dump:stopped><Esc>";
  ViewerRun r = Run({"auto.txt"}, keys);
  ASSERT_FALSE(r["up"].Empty()) << r.output;
  EXPECT_EQ(r["up"].Text(25, 13, 56), " <Spacebar>=Abort scroll  <->=Speed up  <+>=Slow down   ");
  auto top = [&](const char* name) { return std::stoi(Trim(r[name].Row(4)).substr(1)); };
  const int up = top("up"), up2 = top("up2");
  EXPECT_LT(up2, up);
  EXPECT_GE(up - up2, 5);  // 2 s at 0.2 s a line, less the polls
  EXPECT_LE(up - up2, 10);
  EXPECT_GT(up2 - top("fast"), up - up2);
  EXPECT_EQ(r["paused"].Text(25, 13, 56),
            "<Spacebar>=Abort scroll  <->=Scroll up  <+>=Scroll down ");
  EXPECT_EQ(top("paused"), top("paused2"));
  EXPECT_EQ(r["down"].Text(25, 13, 56), " <Spacebar>=Abort scroll  <+>=Speed up  <->=Slow down   ");
  EXPECT_GT(top("down"), top("paused2"));
  EXPECT_EQ(r["stopped"].Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(Beeps(r), 0);
}

TEST_F(Viewer, AutoScrollStopsWithABeepAtTheStartAndOnOtherKeys) {
  Write("auto.txt", Lines(100, "\r\n"));
  ViewerRun atStart = Run({"auto.txt"}, "<Down><Down>-<Wait:20><Dump:s><Esc>");
  EXPECT_EQ(Trim(atStart["s"].Row(4)), "L0000");
  EXPECT_EQ(atStart["s"].Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(Beeps(atStart), 1);
  ViewerRun other = Run({"auto.txt"}, "=<Wait:5>x<Wait:5><Dump:s><Esc>");
  EXPECT_EQ(other["s"].Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(Beeps(other), 1);
}

TEST_F(Viewer, EmptyFile) {
  Write("empty.txt", "");
  ViewerRun r = Run({"empty.txt"}, "<Dump:empty>x<Tab><Dump:help>y<Dump:again><Esc>");
  const Screen& s = r["empty"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(2, 30, 22), "VIEWING FILE EMPTY.TXT");
  EXPECT_EQ(s.Text(2, 78, 1), " ");  // no percent sign
  EXPECT_EQ(s.Text(25, 19, 43), "Viewed File is Empty, <Tab>=Help <Esc>=Exit");
  EXPECT_EQ(s.Row(4), kDoubleLine);
  EXPECT_EQ(r["help"].Text(2, 31, 20), "FILE VIEWING UTILITY");
  EXPECT_EQ(r["again"].Text(25, 19, 43), "Viewed File is Empty, <Tab>=Help <Esc>=Exit");
  EXPECT_EQ(Beeps(r), 1);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r["last"].Text(25, 76, 4), "WAIT");
}

// --- the command line and the ways out -----------------------------------------------

TEST_F(Viewer, NamePromptForASwitchAlone) {
  Write("typed.txt", "typed text\n");
  ViewerRun r = Run({"/T4"}, "<Dump:prompt>typed.txt<Dump:typing><Enter><Dump:page><Esc>");
  ASSERT_FALSE(r["prompt"].Empty()) << r.output;
  EXPECT_EQ(r["prompt"].Text(25, 2, 18), "Enter file name : ");
  EXPECT_EQ(r["typing"].Text(25, 19, 9), "TYPED.TXT");
  EXPECT_EQ(r["page"].Text(2, 30, 22), "VIEWING FILE TYPED.TXT");
  EXPECT_EQ(Trim(r["page"].Row(4)), "typed text");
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
  EXPECT_EQ(Trim(r["page"].Row(4)), "mixed");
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
  EXPECT_EQ(Trim(s.Row(4)), "colour");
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
  EXPECT_EQ(Trim(shown["page"].Row(4)), "screen print") << shown.output;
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
