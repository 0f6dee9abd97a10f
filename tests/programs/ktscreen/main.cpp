// KTSCREEN.EXE [REPORT-FILE]: writes a known screen into video memory (all 256
// characters, each in the attribute of its own number, at rows 3-18 and columns
// 1-16), then waits for keys and appends "CHARACTER SCAN" to the report file for
// each, both in decimal. "x" changes one cell (row 24, column 40, "X" in 0x4E);
// "s" hands the terminal to a stand-in child, which clears it, and takes it back;
// "p" polls for the next key without waiting, as a ticking clock does; "f"
// flushes the keys typed ahead; "w" polls on and on without taking a key, as a
// program at work that looks for Esc now and then; "z" polls for half a second
// and reports "polls N sleeps M" (how often the process gave the processor up);
// "K" kills the program (SIGKILL); "q" ends the program. With KTSCREEN_CATCH_INT set it has a
// SIGINT handler of its own and goes on after the signal. With KTSCREEN_RUN_HIDDEN set it hides
// the cursor and, before it reads its first key, runs that command of the session.
//
// For the hand-overs of a session: "N" starts "KTSCREEN REPORT-FILE HOLD" in its own
// place, "R" ends with a launch request for it; with HOLD the program first makes
// REPORT-FILE.started and waits for REPORT-FILE.go before it takes the terminal.
// "O" ends with a launch request for the host program OUTSIDE (no extension: not
// of the suite) with REPORT-FILE, then KTSCREEN REPORT-FILE; "E" ends with the
// request to end the session; "D" writes the 4000 bytes of video
// memory to REPORT-FILE.scr. Until REPORT-FILE.go exists (each removes it at its
// end): "M" shows "MESSAGE" on row 11 and pauses, looking for keys; "I" does the
// same with idle waits; "L" counts on row 13 without waiting for keys, reading the
// clock. "T" sounds a tone of 65535 units and waits for its duration. "C" starts
// "KTSCREEN REPORT-FILE HOPn" in its own place (n one more than its own, 0 when it
// has none), which shows "HOP n" on row 1 at column 30.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/block_layout.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace {

void PaintTestScreen(uint8_t* page) {
  for (int cell = 0; cell < 2000; ++cell) {
    page[cell * 2] = ' ';
    page[cell * 2 + 1] = 0x07;
  }
  const char* title = "KTSCREEN";
  for (int i = 0; title[i]; ++i) {
    page[i * 2] = static_cast<uint8_t>(title[i]);
    page[i * 2 + 1] = 0x1F;
  }
  for (int n = 0; n < 256; ++n) {
    int cell = (2 + n / 16) * 80 + n % 16;
    page[cell * 2] = static_cast<uint8_t>(n);
    page[cell * 2 + 1] = static_cast<uint8_t>(n);
  }
}

void PutText(uint8_t* page, int row, int column, const std::string& text, uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cell = row * 80 + column + static_cast<int>(i);
    page[cell * 2] = static_cast<uint8_t>(text[i]);
    page[cell * 2 + 1] = attribute;
  }
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Waits for the test's word (a file), then takes it away.
void AwaitGo(const std::string& report) {
  while (!Exists(report + ".go")) usleep(2000);
  unlink((report + ".go").c_str());
}

uint32_t Block(const plat::block::Field& field) {
  return plat::Linear(plat::PeekWord(plat::bios::kBlockSegment),
                      plat::PeekWord(plat::bios::kBlockOffset)) +
         field.offset;
}

void Request(uint8_t code, const std::string& command, const std::string& returnTo = "") {
  for (std::size_t i = 0; i < plat::block::kCommandLine.width; ++i)
    plat::Byte(Block(plat::block::kCommandLine) + static_cast<uint32_t>(i)) =
        i < command.size()    ? static_cast<uint8_t>(command[i])
        : i == command.size() ? 13
                              : 0;
  for (std::size_t i = 0; i <= returnTo.size(); ++i)
    plat::Byte(Block(plat::block::kReturnProgram) + static_cast<uint32_t>(i)) =
        i < returnTo.size() ? static_cast<uint8_t>(returnTo[i]) : 13;
  plat::Byte(Block(plat::block::kLaunchCode)) = code;
}

// The keys of the hand-overs and the pauses; false for any other key.
bool HandOverKey(uint8_t c, const std::string& report, uint8_t* page, long hop) {
  std::string next = "KTSCREEN " + report + " HOLD";
  if (c == 'C') {
    std::string error;
    plat::ChainTo("KTSCREEN " + report + " HOP" + std::to_string(hop + 1), "", error);
    std::exit(1);
  }
  if (c == 'N') {
    std::string error;
    plat::ChainTo(next, "", error);
    std::exit(1);
  }
  if (c == 'O') {
    Request(0, "OUTSIDE. " + report, "KTSCREEN " + report);
    std::exit(0);
  }
  if (c == 'R' || c == 'E') {
    Request(c == 'R' ? 0 : '2', c == 'R' ? next : "");
    std::exit(0);
  }
  if (c == 'D') {
    std::FILE* out = std::fopen((report + ".scr").c_str(), "wb");
    if (!out || std::fwrite(page, 1, 4000, out) != 4000) std::exit(1);
    std::fclose(out);
  } else if (c == 'M' || c == 'I') {
    PutText(page, 10, 0, "MESSAGE", 0x4F);
    for (plat::kbd::Key waiting; !Exists(report + ".go");) {
      if (c == 'M') {
        plat::kbd::Peek(waiting);
        plat::clock::Sleep(2);
      } else {
        plat::kbd::IdleWait(2);
      }
    }
    AwaitGo(report);
  } else if (c == 'L') {
    for (long n = 0; !Exists(report + ".go"); ++n) {
      PutText(page, 12, 0, "WORK " + std::to_string(n), 0x1E);
      plat::clock::Timer();
    }
    AwaitGo(report);
  } else if (c == 'T') {
    plat::term::Tone(896, 65535);
    plat::term::WaitForTone(65535);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("KTSCREEN_CATCH_INT")) signal(SIGINT, [](int) {});
  std::string reportName = argc > 1 ? argv[1] : "";
  if (argc > 2 && std::strcmp(argv[2], "HOLD") == 0) {
    std::fclose(std::fopen((reportName + ".started").c_str(), "w"));
    AwaitGo(reportName);
  }
  std::FILE* report = argc > 1 ? std::fopen(argv[1], "a") : nullptr;
  plat::term::Teletype("ktscreen ready\r\n");
  uint8_t* page = plat::Memory() + plat::term::VideoAddress();
  PaintTestScreen(page);
  long hop = -1;
  if (argc > 2 && std::strncmp(argv[2], "HOP", 3) == 0) {
    hop = std::atol(argv[2] + 3);
    PutText(page, 0, 30, "HOP " + std::to_string(hop), 0x07);
  }
  plat::term::SetCursorPosition(21, 5);
  plat::term::SetCursorShape(6, 7);
  if (const char* command = std::getenv("KTSCREEN_RUN_HIDDEN")) {
    plat::term::SetCursorShape(0x20, 7);
    std::string error;
    if (plat::RunCommand(command, error) < 0) return 1;
  }
  for (;;) {
    plat::kbd::Key key = plat::kbd::Wait();
    if (report) {
      std::fprintf(report, "%d %d\n", key.character, key.scan);
      std::fflush(report);
    }
    if (key.character == 'x') {
      int cell = 23 * 80 + 39;
      page[cell * 2] = 'X';
      page[cell * 2 + 1] = 0x4E;
    }
    if (key.character == 's') {
      plat::term::Suspend();
      const char child[] = "\x1b[2JFOREIGN";
      if (write(STDOUT_FILENO, child, sizeof child - 1) < 0) return 1;
      plat::term::Resume();
    }
    if (key.character == 'p') {
      plat::kbd::Key next;
      while (!plat::kbd::Peek(next)) {
      }
    }
    if (key.character == 'f') plat::kbd::Flush();
    if (key.character == 'w')
      for (plat::kbd::Key next;;) plat::kbd::Peek(next);
    if (key.character == 'z' && report) {
      rusage before{}, after{};
      getrusage(RUSAGE_SELF, &before);
      long polls = 0;
      auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      for (plat::kbd::Key next; std::chrono::steady_clock::now() < end; ++polls)
        plat::kbd::Peek(next);
      getrusage(RUSAGE_SELF, &after);
      std::fprintf(report, "polls %ld sleeps %ld\n", polls, after.ru_nvcsw - before.ru_nvcsw);
      std::fflush(report);
    }
    if (report) HandOverKey(key.character, reportName, page, hop);
    if (key.character == 'K') raise(SIGKILL);
    if (key.character == 'q') break;
  }
  if (report) std::fclose(report);
  return 0;
}
