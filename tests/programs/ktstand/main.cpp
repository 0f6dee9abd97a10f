// KTSTAND: the stand-in for the programs that lie outside the utilities: the
// other applications' menu programs, the query tool, the backup and restore
// programs and the help commands of the hot keys. The demo installation holds
// it under each of their names. It says that it is a stand-in, shows the name
// it was started by, its command line, its current directory and the
// environment it was given, and waits for a key. Under the names of the
// backup and restore programs it also lists the files that its first argument
// (the file mask) matches. Under a name whose text file lies beside it (the
// help commands UTHELP and UTNOTES) it shows that text in the viewer instead.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/video.h"

extern char** environ;

namespace {

namespace dos = plat::dos;

constexpr int kRows = 25, kColumns = 80;
constexpr uint8_t kNormal = 0x07, kBanner = 0x70;

// Writes lines into video memory from the top, each wrapped at the screen's
// width, up to the row before the last.
class Screen {
 public:
  Screen() : page_(plat::Memory() + plat::term::VideoAddress()) {
    for (int cell = 0; cell < kRows * kColumns; ++cell) Put(cell, ' ', kNormal);
  }
  void Line(const std::string& text, uint8_t attribute = kNormal) {
    std::size_t at = 0;
    do {
      if (row_ >= kRows - 1) return;
      std::string piece = text.substr(at, kColumns);
      for (int c = 0; c < kColumns; ++c)
        Put(row_ * kColumns + c,
            c < static_cast<int>(piece.size()) ? piece[static_cast<std::size_t>(c)] : ' ',
            attribute);
      ++row_;
      at += kColumns;
    } while (at < text.size());
  }
  void Last(const std::string& text) {
    for (int c = 0; c < static_cast<int>(text.size()) && c < kColumns; ++c)
      Put((kRows - 1) * kColumns + c, text[static_cast<std::size_t>(c)], kBanner);
  }

 private:
  void Put(int cell, char character, uint8_t attribute) {
    page_[cell * 2] = static_cast<uint8_t>(character);
    page_[cell * 2 + 1] = attribute;
  }
  uint8_t* page_;
  int row_ = 0;
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The name the program was started by, without its directory and extension.
std::string BaseName(const std::string& started) {
  std::string name = started.substr(started.find_last_of("\\/:") + 1);
  return Upper(name.substr(0, name.find('.')));
}

std::string FirstWord(const std::string& tail) {
  std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return tail.substr(start, tail.find(' ', start) - start);
}

// The environment as given, without the platform's own variables (the
// session's memory, the headless run's files, the terminal).
std::vector<std::string> GivenEnvironment() {
  std::vector<std::string> given;
  for (char** variable = environ; *variable; ++variable) {
    std::string text = *variable;
    if (text.rfind("KST_", 0) == 0 || text.rfind("TERM=", 0) == 0 ||
        text.rfind("COLORTERM=", 0) == 0)
      continue;
    given.push_back(text);
  }
  return given;
}

// The names of the files a DOS mask matches, as the backup program would take them.
std::vector<std::string> Matches(const std::string& mask) {
  std::vector<std::string> names;
  std::string found;
  for (int result = dos::FindFirst(mask, 0, found); result == dos::kOk;
       result = dos::FindNext(found)) {
    std::string name = found.substr(dos::kFindName);
    names.push_back(name.substr(0, name.find('\0')));
  }
  return names;
}

// The help commands: the text file of the program's own name beside it, shown
// in the viewer. False when there is none.
bool ShowHelpText(const std::string& started, Screen& screen) {
  std::string program = plat::FindProgram(started);
  std::size_t dot = program.find_last_of('.');
  if (program.empty() || dot == std::string::npos || dot < program.find_last_of('\\')) return false;
  std::string text = program.substr(0, dot);
  if (!dos::Exists(text)) return false;
  std::string error;
  if (plat::RunCommand("KUBROWSE " + text, error) >= 0 && error.empty()) return true;
  screen.Line("The viewer cannot show " + text + ": " + error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string started = argc > 0 ? argv[0] : "";
  std::string name = BaseName(started);
  std::string tail = plat::CommandTail(argc, argv);
  Screen screen;
  if ((name == "UTHELP" || name == "UTNOTES") && ShowHelpText(started, screen)) return 0;
  screen.Line(" STAND-IN PROGRAM " + name + " - not a program of the Kestrane utilities", kBanner);
  screen.Line("");
  screen.Line("This demo installation stands in for " + name + " with this small program.");
  screen.Line("");
  screen.Line("Command line:      " + Upper(started) + (tail.empty() ? "" : " " + tail));
  screen.Line("Current directory: " + std::string(1, dos::CurrentDrive()) + ":" +
              dos::CurrentDirectory());
  screen.Line("Environment:");
  for (const std::string& variable : GivenEnvironment()) screen.Line("  " + variable);
  if (name == "KUSAVE" || name == "KULOAD") {
    std::string mask = FirstWord(tail);
    std::vector<std::string> names = Matches(mask);
    screen.Line("Files matching " + mask + ": " + std::to_string(names.size()));
    std::string line;
    for (const std::string& file : names) {
      if (line.size() + file.size() + 2 > kColumns) {
        screen.Line(line);
        line.clear();
      }
      line += "  " + file;
    }
    if (!line.empty()) screen.Line(line);
  }
  screen.Last(" Press any key to return ");
  plat::term::SetCursorPosition(kRows - 1, 25);
  plat::kbd::Wait();
  return 0;
}
