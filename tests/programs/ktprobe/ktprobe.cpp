// KTPROBE MODE: exercises the run-time module through its table.
//   CHECK   the start-up check, then "PROBE PASSED" at row 1, column 1, one key
//   SIMPLE  the same with the simple start-up check
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video.h"
#include "runtime/rtm.h"

namespace {

std::string FirstWord(const std::string& tail) {
  std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::string word = tail.substr(start, tail.find(' ', start) - start);
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

int Passed() {
  rtm::Call(rtm::Rt().PrintAt, 1, 1, "PROBE PASSED");
  plat::kbd::Wait();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = FirstWord(plat::CommandTail(argc, argv));
  if (mode == "CHECK") {
    rtm::Real offset = 0, segment = 0;
    rtm::Rt().StartupCheck(offset, segment);
    return Passed();
  }
  if (mode == "SIMPLE") {
    rtm::Call(rtm::Rt().StartupCheckSimple, 1);
    return Passed();
  }
  plat::term::Teletype("KTPROBE: unknown mode \"" + mode + "\"\r\n");
  plat::term::Refresh();
  return 2;
}
