/*
 * Runs a screen program in a pseudo-terminal of a chosen size and checks what an operator would
 * meet: the bytes sent, the keys reported, the exit status and the modes the terminal is left in.
 * Keys go in by typing and come back as report lines of character and scan code, while the output
 * is fed to a model terminal that holds the cells and counts those printed. Tests that type first
 * wait for the rendered screen. Where only later output matters, the size of the output is noted
 * before the action and searches start there. RealTerminal tests start the program directly,
 * LiveSession tests go through the launcher, and two pipe-based checks fork a child of their own.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/keydecode.h"
#include "platform/pty_terminal.h"
#include "platform/render.h"
#include "platform/session.h"
#include "platform/video.h"
#include "tests/support/vt_model.h"

namespace plat::term {
namespace {

// Everything a pipe gives until its writer ends; the pipe is closed after.
std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[512];
  // A read gives 0 only when the last copy of the write end is closed, so a caller that still
  // holds one would wait here forever. An error (-1) ends the loop too, with the text read so far.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// What a program without a session leaves on its standard output at the end.
std::string OutputAtExit(const std::function<void()>& run) {
  int out[2];
  if (pipe(out) != 0) return "(no pipe)";
  pid_t child = fork();
  if (child == 0) {
    // After dup2 the child's standard output is the pipe.
    dup2(out[1], 1);
    close(out[0]);
    // The child inherits the test's environment; with the session variable still set it would not
    // be a program without a session.
    for (const char* name : {"KST_KEYS", "KST_SCREENS", "KST_EVENTS", kMemoryVariable})
      unsetenv(name);
    run();
    // The kept lines are printed on the way out, so the child must leave by std::exit, which runs
    // exit handlers and flushes the streams; _exit would skip both.
    std::exit(0);
  }
  // The parent's copy of the write end has to go before reading, or the pipe would stay open after
  // the child has ended.
  close(out[1]);
  std::string text = ReadToEnd(out[0]);
  // Waiting comes after reading: a child with more output than the pipe holds would otherwise
  // block in its write while the parent waits for it.
  waitpid(child, nullptr, 0);
  return text;
}

TEST(TeletypeAtExit, TheLinesWrittenArePrinted) {
  // The pair \r\n comes out as a single newline, and the unfinished last line "two" gets a newline
  // of its own.
  EXPECT_EQ(OutputAtExit([] { Teletype("one\r\ntwo"); }), "one\ntwo\n");
  EXPECT_EQ(OutputAtExit([] { Teletype("\a\r"); }), "");  // a bell alone prints no line
}

// --- a real terminal ------------------------------------------------------------
TEST_F(RealTerminal, TheScreenArrivesWithItsGlyphsAndColours) {
  // The size is given as rows, then columns.
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered)) << testing::PrintToString(terminal.Output());
  Vt model(25, 80);
  model.Feed(terminal.Output());
  EXPECT_TRUE(model.alternate);
  EXPECT_EQ(model.CellAt(0, 0).glyph + model.CellAt(0, 1).glyph, "KT");
  // Attribute 0x1F is foreground 15 (bright white) on background 1 (blue).
  EXPECT_EQ(model.CellAt(0, 0).colours, Vt::ColoursOf(0x1F, false));
  // The program shows a 16 by 16 table from row 2, column 0, in which cell n has both character n
  // and attribute n. For n = 65 that is row 2 + 4 = 6, column 1, so one pass covers every glyph
  // and every colour pair.
  for (int n = 0; n < 256; ++n) {
    const Vt::Cell& cell = model.CellAt(2 + n / 16, n % 16);
    EXPECT_EQ(cell.glyph, Glyph(static_cast<uint8_t>(n))) << n;
    EXPECT_EQ(cell.colours, Vt::ColoursOf(static_cast<uint8_t>(n), false)) << n;
  }
  // The model counts from 0, the escape sequences from 1: row 21, column 5 is the \x1b[22;6H that
  // other tests wait for as the end of a picture.
  EXPECT_EQ(model.row, 21);
  EXPECT_EQ(model.column, 5);
  // No control byte reaches the terminal but the escape sequences and the
  // cursor moves carriage return and backspace.
  for (char c : terminal.Output()) {
    // Where char is signed, the UTF-8 bytes of the glyphs are negative and would fail the
    // comparison with 0x20, hence the cast.
    auto u = static_cast<unsigned char>(c);
    EXPECT_TRUE(u >= 0x20 || u == 0x1B || u == '\r' || u == '\b') << int(u);
  }
}

TEST_F(RealTerminal, AfterAOneCellChangeOnlyThatCellIsSent) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  terminal.ReadQuiet();
  std::size_t start = terminal.Output().size();
  // The answer is the character code and the BIOS scan code: 'x' is 120, its key 45.
  EXPECT_EQ(KeyOf(terminal, "x"), "120 45");
  ASSERT_TRUE(terminal.ReadUntil(
      [&](const std::string& out) { return out.find('X', start) != std::string::npos; }));
  terminal.ReadQuiet();
  std::string sent = terminal.Output().substr(start);
  Vt model(25, 80);
  model.Feed(terminal.Output().substr(0, start));  // (the moves may go from where the cursor was)
  // The counter already includes the first picture, so only its growth tells how many cells the
  // change cost.
  int before = model.printed;
  model.Feed(sent);
  EXPECT_EQ(model.printed - before, 1) << testing::PrintToString(sent);
  // Row 23, column 39 is where the program puts the typed letter in upper case; 0x4E is yellow on
  // red.
  EXPECT_EQ(model.CellAt(23, 39).glyph, "X");
  EXPECT_EQ(model.CellAt(23, 39).colours, Vt::ColoursOf(0x4E, false));
}

TEST_F(RealTerminal, AfterAChildTheWholeScreenIsPaintedAgain) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  terminal.ReadQuiet();
  std::size_t start = terminal.Output().size();
  EXPECT_EQ(KeyOf(terminal, "s"), "115 31");
  ASSERT_TRUE(terminal.ReadUntil([&](const std::string& out) {
    // The child's text must come first and the cursor's resting place after it; a cursor move from
    // before the child would say nothing about the repaint.
    std::size_t foreign = out.find("FOREIGN", start);
    return foreign != std::string::npos && out.find("\x1b[22;6H", foreign) != std::string::npos;
  }));
  std::string after = terminal.Output().substr(terminal.Output().find("FOREIGN", start));
  Vt model(25, 80);
  model.Feed(after);
  // The model starts empty at the child's text: the 7 letters of FOREIGN, then 25 x 80 = 2000
  // cells. A smaller count would mean that the renderer relied on cells the child may have
  // overwritten.
  EXPECT_EQ(model.printed, 2000 + 7);
  EXPECT_EQ(model.CellAt(2, 1).glyph, Glyph(1));
  EXPECT_EQ(model.CellAt(0, 0).glyph, "K");
}

TEST_F(RealTerminal, TerminalSequencesDecodeToBiosKeys) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  // Each pair holds the bytes typed and the "character scan" report expected; keys without a
  // character report 0 first. In the sequences a modifier of 2 is Shift, 3 is Alt and 5 is Ctrl,
  // so \x1b[1;5D is Ctrl+Left, 115. Some literals are split after \x1b because a following hex
  // digit, as in "a" or "1", would be read as part of the escape.
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"\x1bOP", "0 59"},
      {"\x1bOQ", "0 60"},
      {"\x1bOR", "0 61"},
      {"\x1bOS", "0 62"},
      {"\x1b[15~", "0 63"},
      {"\x1b[17~", "0 64"},
      {"\x1b[18~", "0 65"},
      {"\x1b[19~", "0 66"},
      {"\x1b[20~", "0 67"},
      {"\x1b[21~", "0 68"},
      {"\x1b[H", "0 71"},
      {"\x1b[A", "0 72"},
      {"\x1b[5~", "0 73"},
      {"\x1b[D", "0 75"},
      {"\x1b[E", "0 76"},
      {"\x1b[C", "0 77"},
      {"\x1b[F", "0 79"},
      {"\x1b[B", "0 80"},
      {"\x1b[6~", "0 81"},
      {"\x1b[2~", "0 82"},
      {"\x1b[3~", "0 83"},
      {"\x1bOA", "0 72"},
      {"\x1b[1;5D", "0 115"},
      {"\x1b[1;5C", "0 116"},
      {"\x1b[1;5F", "0 117"},
      {"\x1b[6;5~", "0 118"},
      {"\x1b[1;5H", "0 119"},
      {"\x1b[5;5~", "0 132"},
      {"\x1bq", "0 16"},
      {"\x1b"
       "a",
       "0 30"},
      {"\x1bm", "0 50"},
      {"\x1b"
       "1",
       "0 120"},
      {"\x1b[Z", "0 15"},
      {"\x1b[1;2P", "0 84"},
      {"\x1b[15;5~", "0 98"},
      {"\x1b[21;3~", "0 113"},
      {"\x11", "17 16"},
      {"\x13", "19 31"},
      {"\x03", "3 46"},
      {"\r", "13 28"},
      {"\x7f", "8 14"},
      {"-", "45 12"},
      {"\x1b", "27 1"},
      {"\x1b[[A", "0 59"},
  };
  // One program takes the whole table, and each report is awaited before the next bytes go out.
  // Without that the lone Esc near the end would run together with the sequence after it.
  for (const auto& [bytes, expected] : keys)
    EXPECT_EQ(KeyOf(terminal, bytes), expected) << testing::PrintToString(bytes);
  // A sequence that arrives in two parts within the Esc timeout is still one key.
  terminal.Type("\x1b[");
  // Long enough for the first part to be read alone, short enough to stay within the timeout after
  // which a lone Esc counts as a key.
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(KeyOf(terminal, "A"), "0 72");
  EXPECT_EQ(KeyOf(terminal, "\x1b\x1b"), "27 1");
  // Nothing more is typed here: this is the report of the second of the two Esc bytes above, which
  // must count as two keys.
  EXPECT_EQ(KeyOf(terminal, ""), "27 1");
}

TEST_F(RealTerminal, APasteOfThousandsOfBytesIsTypedWhole) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  std::string paste;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    // Holds for i = 0, 97, ... 2910, so 31 sequences are mixed in: 3031 keys are expected from
    // 3000 + 31 x 3 = 3093 bytes.
    if (i % 97 == 0) {
      paste += "\x1b[A";  // sequences too, some of them cut by the reads
      expected.push_back("0 72");
    }
    // The 16 letters leave out f, p, q and s, which other tests use as commands to the program.
    auto c = static_cast<uint8_t>("abcdeghijklmnort"[i % 16]);  // none of the program's own
    paste += static_cast<char>(c);
    kbd::Key key = kbd::CharacterKey(c);
    expected.push_back(std::to_string(key.character) + " " + std::to_string(key.scan));
  }
  terminal.Type(paste);
  // The deadline makes a lost key fail the comparison below, where the lists show which one,
  // instead of hanging the test.
  auto end = std::chrono::steady_clock::now() + 10s;
  while (Reports().size() < expected.size() && std::chrono::steady_clock::now() < end)
    terminal.ReadQuiet(5ms);
  EXPECT_EQ(Reports(), expected);
  EXPECT_EQ(terminal.Output().find('\a'), std::string::npos);  // no full-buffer beep
}

TEST_F(RealTerminal, AFlushDropsEveryKeyThatHasArrived) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  EXPECT_EQ(KeyOf(terminal, "f" + std::string(40, 'a')), "102 33");  // more than the buffer holds
  terminal.ReadQuiet();
  EXPECT_EQ(KeyOf(terminal, "d"), "100 32");
  // The whole list is compared, so even one of the 40 letters surviving the flush would show up
  // between the two reports.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"102 33", "100 32"}));
}

TEST_F(RealTerminal, TheTerminalIsPutBackAtTheEnd) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  EXPECT_FALSE(terminal.Cooked());
  terminal.Type("q");
  int status = terminal.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.Cooked());
  const std::string& out = terminal.Output();
  // The last switch back to the normal screen is what counts; text sent before it vanishes with
  // the alternate screen.
  std::size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  // What the program wrote by teletype stays readable in the shell.
  EXPECT_NE(out.find("ktscreen ready", left), std::string::npos);
  EXPECT_NE(out.rfind("\x1b[?25h"), std::string::npos);
}

TEST_F(RealTerminal, ASignalPutsTheTerminalBack) {
  for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
    Terminal terminal({report_.string()}, 25, 80);
    ASSERT_TRUE(terminal.ReadUntil(Rendered));
    kill(terminal.Pid(), signo);
    int status = terminal.WaitExit();
    // The program must die of the signal itself, not exit with a code after tidying up, so that
    // its parent learns the true cause.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signo);
    EXPECT_TRUE(terminal.Cooked());
    EXPECT_NE(terminal.Output().rfind("\x1b[?1049l"), std::string::npos);
  }
}

TEST_F(RealTerminal, AnIgnoredSignalLeavesTheTerminalAsItIs) {
  // An ignored signal stays ignored across exec, while a handler does not, so this setting can be
  // made before the program starts.
  Terminal terminal({report_.string()}, 25, 80, [] { signal(SIGINT, SIG_IGN); });
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  terminal.ReadQuiet();
  std::size_t start = terminal.Output().size();
  kill(terminal.Pid(), SIGINT);
  // The answer to a key typed after the signal proves that the program lives on, and gives it time
  // to do anything wrong before the next two checks.
  EXPECT_EQ(KeyOf(terminal, "a"), "97 30");
  EXPECT_FALSE(terminal.Cooked());
  EXPECT_EQ(terminal.Output().find("\x1b[?1049l", start), std::string::npos);
}

TEST_F(RealTerminal, AfterASignalThatTheProgramHandlesTheTerminalIsTakenAgain) {
  Terminal terminal({report_.string()}, 25, 80, [] { setenv("KTSCREEN_CATCH_INT", "1", 1); });
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  terminal.ReadQuiet();
  std::size_t start = terminal.Output().size();
  kill(terminal.Pid(), SIGINT);
  ASSERT_TRUE(terminal.ReadUntil([&](const std::string& out) {
    // Taking the alternate screen again is not enough: the cursor's resting place after it shows
    // that the picture has been sent as well.
    std::size_t back = out.find("\x1b[?1049h", start);
    return back != std::string::npos && out.find("\x1b[22;6H", back) != std::string::npos;
  })) << testing::PrintToString(terminal.Output().substr(start));
  EXPECT_FALSE(terminal.Cooked());
  EXPECT_EQ(KeyOf(terminal, "a"), "97 30");
  std::string after = terminal.Output().substr(terminal.Output().find("\x1b[?1049h", start));
  Vt model(25, 80);
  model.Feed(after);
  // The alternate screen comes back empty, so all 25 x 80 cells must be sent again and not just
  // the changed ones.
  EXPECT_EQ(model.printed, 2000);
  EXPECT_EQ(model.CellAt(0, 0).glyph, "K");
}

TEST_F(RealTerminal, AHungUpTerminalEndsAPollingProgram) {
  // SIGHUP ignored, as under nohup: the program itself must notice.
  Terminal terminal({report_.string()}, 25, 80, [] { signal(SIGHUP, SIG_IGN); });
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  // From this key on the program polls for keys instead of waiting for one, so no blocking read
  // can tell it that the terminal is gone.
  EXPECT_EQ(KeyOf(terminal, "p"), "112 25");
  std::this_thread::sleep_for(50ms);
  terminal.Close();
  int status = terminal.WaitExit();
  // An ordinary exit with code 1 is expected, since the ignored SIGHUP cannot end the program.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(RealTerminal, ASmallTerminalIsRefused) {
  // One row and one column short of the least size, the nearest case that fails on both counts.
  // The message names the columns first.
  Terminal terminal({report_.string()}, 24, 79);
  int status = terminal.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(terminal.Output().find("The terminal has 79 columns and 24 rows; Kestrane needs at "
                                   "least 80 columns and 25 rows."),
            std::string::npos)
      << terminal.Output();
  EXPECT_TRUE(terminal.Cooked());
}

// What a program or the launcher says to a terminal that cannot place its
// cursor, having sent it nothing.
void ExpectRefusedWithoutCursor(Terminal& terminal) {
  // No rendered screen is awaited, because the refusal comes before anything is painted.
  int status = terminal.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(terminal.Output().find("The terminal (TERM=dumb) cannot move its cursor; Kestrane "
                                   "needs a terminal that can place its cursor at any row and "
                                   "column."),
            std::string::npos)
      << terminal.Output();
  // Not one escape byte may be sent, not even a reset at the exit, since such a terminal would
  // show it as stray characters.
  EXPECT_EQ(terminal.Output().find('\x1b'), std::string::npos) << terminal.Output();
  EXPECT_TRUE(terminal.Cooked());
}

TEST_F(RealTerminal, ATerminalThatCannotPlaceItsCursorIsRefused) {
  Terminal terminal({report_.string()}, 25, 80, [] { setenv("TERM", "dumb", 1); });
  ExpectRefusedWithoutCursor(terminal);
}

TEST_F(RealTerminal, ATerminalMadeSmallerShowsANoticeUntilItIsLargeAgain) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  terminal.ReadQuiet();
  std::size_t start = terminal.Output().size();
  terminal.Resize(20, 60);
  ASSERT_TRUE(terminal.ReadUntil([&](const std::string& out) {
    return out.find("Kestrane needs at least 80 columns and 25 rows.", start) != std::string::npos;
  })) << testing::PrintToString(terminal.Output().substr(start));
  EXPECT_NE(terminal.Output().find("The terminal has 60 columns and 20 rows;", start),
            std::string::npos);
  EXPECT_EQ(KeyOf(terminal, "x"), "120 45");  // the program goes on meanwhile
  terminal.ReadQuiet();
  // The program's title must not appear while the notice stands: changes go to video memory but
  // not to the terminal.
  EXPECT_EQ(terminal.Output().find("KTSCREEN", start), std::string::npos);
  start = terminal.Output().size();
  terminal.Resize(25, 80);
  ASSERT_TRUE(terminal.ReadUntil(
      [&](const std::string& out) { return out.find("\x1b[22;6H", start) != std::string::npos; }));
  Vt model(25, 80);
  model.Feed(terminal.Output().substr(start));
  // Only output from after the enlargement is fed, so 2000 printed cells mean a whole new picture,
  // with nothing left over from the notice.
  EXPECT_EQ(model.printed, 2000);
  EXPECT_EQ(model.CellAt(0, 0).glyph, "K");
  // The X was typed while the notice was up; its presence shows that the repaint uses video memory
  // as it is now, not the last picture sent.
  EXPECT_EQ(model.CellAt(23, 39).glyph, "X");
}

TEST_F(RealTerminal, InASessionATerminalMadeSmallerMeanwhileGetsTheNotice) {
  fs::path memory = report_.string() + ".memory";
  std::string error;
  ASSERT_TRUE(CreateSession(memory.string(), error)) << error;
  // Runs before each program starts and names the session's memory in the environment, which is
  // how both programs join the same session.
  auto inSession = [&] { setenv(kMemoryVariable, memory.c_str(), 1); };
  {
    Terminal first({report_.string()}, 25, 80, inSession);  // the session's terminal, accepted
    ASSERT_TRUE(first.ReadUntil(Rendered));
    first.Type("q");
    ASSERT_EQ(first.WaitExit(), 0);
  }
  Terminal next({report_.string()}, 24, 79, inSession);
  // Within a session a small terminal brings the notice, broken in two lines by \r\n, and the
  // program runs on; without one the same size ends the program with code 1.
  EXPECT_TRUE(next.ReadUntil([](const std::string& out) {
    return out.find("The terminal has 79 columns and 24 rows;\r\nKestrane needs") !=
           std::string::npos;
  })) << testing::PrintToString(next.Output());
  EXPECT_EQ(KeyOf(next, "a"), "97 30");
  next.Type("q");
  EXPECT_EQ(next.WaitExit(), 0);
  // This process created the session and is attached to it as well, so it lets go before the file
  // is removed.
  DetachSession();
  fs::remove(memory);
}

TEST_F(RealTerminal, WithoutATerminalTheTeletypeLinesArePrinted) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    // Standard error joins the same pipe, so the complaint and the teletype lines are both found
    // in one text.
    dup2(out[1], 2);
    // Input from /dev/null leaves the program without a terminal for its keys.
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    for (const char* name : {"KST_KEYS", "KST_SCREENS", "KST_EVENTS", kMemoryVariable})
      unsetenv(name);
    execl(Program().c_str(), "KTSCREEN", static_cast<char*>(nullptr));
    // Reached only when exec fails. The code 127 differs from the 1 expected below, and _exit
    // keeps the forked copy of the test from running the exit handlers.
    _exit(127);
  }
  close(out[1]);
  std::string text = ReadToEnd(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(text.find("no terminal"), std::string::npos) << text;
  EXPECT_NE(text.find("ktscreen ready\n"), std::string::npos) << text;
}

// The last SGR sequence of an output, "" when it has none.
std::string LastColours(const std::string& out) {
  std::string last;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    // The scan starts behind "\x1b[", because '[' is itself above 0x40 and would end it at once.
    // Parameters lie below 0x40 and the first byte from there up is the final one: in "\x1b[0;1m"
    // the scan stops at index 5, the 'm', and six characters are kept. A sequence cut off by the
    // end of the output is passed over.
    std::size_t end = at + 2;
    while (end < out.size() && static_cast<unsigned char>(out[end]) < 0x40) ++end;
    if (end < out.size() && out[end] == 'm') last = out.substr(at, end + 1 - at);
  }
  return last;
}

TEST_F(LiveSession, AProgramKilledInRawModeLeavesTheTerminalAsTheLauncherFoundIt) {
  std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN"});
  ASSERT_TRUE(terminal->ReadUntil(Rendered)) << testing::PrintToString(terminal->Output());
  EXPECT_FALSE(terminal->Cooked());
  terminal->Type("K");
  int status = terminal->WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // This is the launcher's exit code, not the program's: the killed program can put nothing back
  // itself, so the checks below are about the launcher's work.
  EXPECT_EQ(WEXITSTATUS(status), 1);  // the program ended abnormally
  EXPECT_TRUE(terminal->Cooked());
  const std::string& out = terminal->Output();
  EXPECT_NE(out.rfind("\x1b[?1049l"), std::string::npos);
  EXPECT_EQ(LastColours(out), "\x1b[0m");
  EXPECT_NE(out.rfind("\x1b[?25h"), std::string::npos);
}

TEST_F(LiveSession, TheLauncherRefusesATerminalThatCannotPlaceItsCursor) {
  std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN"}, [] { setenv("TERM", "dumb", 1); });
  ExpectRefusedWithoutCursor(*terminal);
}

// The session's alternate screen is the terminal database's (xterm's also
// keeps the window title), for the launcher and for its programs alike.
TEST_F(LiveSession, TheSessionTakesTheAlternateScreenAsTheDatabaseSays) {
  std::unique_ptr<Terminal> terminal = Launch("", {"KTSCREEN"});
  ASSERT_TRUE(terminal->ReadUntil(Rendered)) << testing::PrintToString(terminal->Output());
  terminal->Type("K");
  terminal->WaitExit();
  const std::string& out = terminal->Output();
  // The longer sequence must start where the first switch to the alternate screen does, so a plain
  // switch sent earlier, without saving the title, fails.
  EXPECT_EQ(out.find("\x1b[?1049h\x1b[22;0;0t"), out.find("\x1b[?1049h"))
      << testing::PrintToString(out);
  EXPECT_NE(out.rfind("\x1b[?1049l\x1b[23;0;0t"), std::string::npos) << testing::PrintToString(out);
}

TEST_F(LiveSession, ARefusedSettingIsReportedOnTheShellsScreen) {
  // The second case asks for an environment of 16 bytes with a value of 300 characters, which
  // cannot fit.
  const std::pair<std::string, std::string> cases[] = {
      {"root=C:\\NOPE\n", "setting root: C:\\NOPE does not exist"},
      {"master_environment_size=16\nenv.LONG=" + std::string(300, 'x') + "\n",
       "setting master_environment_size"},
  };
  for (const auto& [settings, message] : cases) {
    std::unique_ptr<Terminal> terminal = Launch(settings, {"KTSCREEN"});
    int status = terminal->WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // Code 2 sets a refused setting apart from a program that ended abnormally, which gives 1.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string& out = terminal->Output();
    EXPECT_NE(out.find(message), std::string::npos) << out;
    // Nothing is painted over the message, and the shell types in its own colours.
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << testing::PrintToString(out);
    std::string colours = LastColours(out);
    // No colour sequence at all is fine too, as the launcher may stop before it has sent any.
    EXPECT_TRUE(colours.empty() || colours == "\x1b[0m") << testing::PrintToString(colours);
    EXPECT_TRUE(terminal->Cooked());
  }
}

// A program that has not taken the terminal yet (as a help command of a hot
// key) hands it to a child: the terminal's reset at the hand-over shows the
// cursor, so the child must hide it again.
TEST_F(LiveSession, TheHiddenCursorStaysHiddenInTheChildOfAProgramThatReadNoKey) {
  fs::path viewer = Program().parent_path() / "KUBROWSE.EXE";
  if (!fs::exists(viewer)) GTEST_SKIP() << viewer << " is not built";
  // The link puts the viewer into the session's own directory tree, where the program finds it by
  // its bare name.
  fs::create_symlink(viewer, dir_ / "c" / "KST" / "KUBROWSE.EXE");
  std::ofstream(dir_ / "c" / "KST" / "NOTE.TXT") << "A note\r\n";
  std::unique_ptr<Terminal> terminal =
      Launch("env.KTSCREEN_RUN_HIDDEN=KUBROWSE NOTE.TXT\n", {"KTSCREEN"});
  ASSERT_TRUE(terminal->ReadUntil([](const std::string& out) {
    return out.find("A note") != std::string::npos;
  })) << testing::PrintToString(terminal->Output());
  terminal->ReadQuiet();
  // The whole output is fed from the beginning, since whether the cursor shows depends on the last
  // of all the show and hide sequences sent.
  Vt model(25, 80);
  model.Feed(terminal->Output());
  EXPECT_FALSE(model.cursorVisible) << testing::PrintToString(terminal->Output());
  terminal->Type("\x1b");
  terminal->ReadQuiet();
  terminal->Type("q");
  EXPECT_NE(terminal->WaitExit(), -1);
}

TEST_F(RealTerminal, AProgramAtWorkReadsNoMoreKeysThanItHasRoomFor) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  EXPECT_EQ(KeyOf(terminal, "w"), "119 17");
  // The program polls without taking keys: once its buffers are full it leaves
  // the rest of a paste to the terminal, which then takes no more.
  std::string paste(1 << 20, 'a');
  // Of 1048576 bytes fewer than 262144 may be taken. The bound is loose because the terminal's own
  // queue takes some bytes besides the program's buffers; a program that kept reading would let
  // far more through.
  EXPECT_LT(terminal.TypeWhatFits(paste), paste.size() / 4);
}

TEST_F(RealTerminal, APollingProgramAtWorkIsNeverPutToSleep) {
  Terminal terminal({report_.string()}, 25, 80);
  ASSERT_TRUE(terminal.ReadUntil(Rendered));
  EXPECT_EQ(KeyOf(terminal, "z"), "122 44");
  // The first report is the key's, the second the line of counts. If that never comes, the last
  // report is still "122 44" and the parse below fails, showing it.
  auto end = std::chrono::steady_clock::now() + 5s;
  while (Reports().size() < 2 && std::chrono::steady_clock::now() < end) terminal.ReadQuiet(5ms);
  std::string line = Reports().back();
  long polls = 0, sleeps = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "polls %ld sleeps %ld", &polls, &sleeps), 2) << line;
  EXPECT_GT(polls, 1000);
  // Fewer than one poll in 50 may sleep: with 1001 polls 20 sleeps pass (1000 < 1001) and 21 fail.
  EXPECT_LT(sleeps * 50, polls) << line;
}

}  // namespace
}  // namespace plat::term
