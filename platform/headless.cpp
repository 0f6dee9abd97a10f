/*
 * Turns the text page in video memory into files and keeps a log of events, so that a run without
 * a terminal can be examined afterwards. DumpScreen writes the raw cells and a readable form, then
 * logs the dump through LogEvent. The environment is read at each call, and an unset or empty
 * variable switches its output off. DumpLastScreen relies on the copy that DumpScreen keeps of a
 * screen named "last".
 */
#include "platform/headless.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/session.h"
#include "platform/video.h"

namespace plat::term {
namespace {

std::string lastDump;  // the screen of the last "last" dump

// A cell is two bytes, character then attribute: row 1, column 2 has its character at (80 + 2) * 2
// = 164 and its attribute at 165.
std::string ScreenText(const uint8_t* page) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) text += Glyph(page[(row * 80 + column) * 2]);
    text += '\n';
  }
  text += '\n';
  static const char kHex[] = "0123456789ABCDEF";
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      uint8_t attribute = page[(row * 80 + column) * 2 + 1];
      if (column) text += ' ';
      text += kHex[attribute >> 4];
      text += kHex[attribute & 15];
    }
    text += '\n';
  }
  return text;
}

// As mkdir -p; what cannot be made shows when the screens are written.
void MakeDirectories(const std::string& path) {
  // The search starts at 1 to pass over a leading slash: "/a/b/c" makes "/a" and "/a/b" here.
  for (std::size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1))
    mkdir(path.substr(0, end).c_str(), 0777);
  mkdir(path.c_str(), 0777);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wbe");
  if (!out) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write; it also
  // reports errors of the final flush.
  return std::fclose(out) == 0 && written;
}

}  // namespace

bool Headless() {
  const char* keys = std::getenv("KST_KEYS");
  return keys && *keys;
}

void DumpScreen(const std::string& name) {
  const uint8_t* page = Memory() + VideoAddress();
  if (name == "last") lastDump.assign(reinterpret_cast<const char*>(page), kScreenBytes);
  if (const char* directory = std::getenv("KST_SCREENS"); directory && *directory) {
    std::string dir = directory;
    MakeDirectories(dir);
    if (dir.back() != '/') dir += '/';
    std::string cells(reinterpret_cast<const char*>(page), kScreenBytes);
    if (!WriteFile(dir + name + ".scr", cells) || !WriteFile(dir + name + ".txt", ScreenText(page)))
      std::fprintf(stderr, "kst: the screen %s cannot be written into %s\n", name.c_str(),
                   directory);
  }
  LogEvent("screen " + name);
}

void LogEvent(const std::string& line) {
  const char* path = std::getenv("KST_EVENTS");
  if (!path || !*path) return;
  // One append per line, so that the processes of a session log in turn.
  std::FILE* log = std::fopen(path, "ae");
  if (!log) return;
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), log);
  std::fclose(log);
}

void DumpLastScreen() {
  std::string page(reinterpret_cast<const char*>(Memory() + VideoAddress()), kScreenBytes);
  // Dumps under other names do not touch lastDump, so a screen already saved as "one" is still
  // written as "last".
  if (page != lastDump) DumpScreen("last");
}

}  // namespace plat::term
