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
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/session.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("KTSCREEN_CATCH_INT")) signal(SIGINT, [](int) {});
  std::FILE* report = argc > 1 ? std::fopen(argv[1], "a") : nullptr;
  plat::term::Teletype("ktscreen ready\r\n");
  uint8_t* page = plat::Memory() + plat::term::VideoAddress();
  PaintTestScreen(page);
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
    if (key.character == 'K') raise(SIGKILL);
    if (key.character == 'q') break;
  }
  if (report) std::fclose(report);
  return 0;
}
