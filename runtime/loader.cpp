/*
 * Finds the module file, loads it and returns a reference to the table inside it. FindModule tries
 * the places in turn and stops at the first that holds the file; Typed, the last of them, repeats
 * its question until a directory fits or the program ends. The search helpers return a host path,
 * with an empty string meaning not found, so Bind receives a path where a regular file was seen.
 * Failures end in GiveUp, which does not return, and callers need no error check.
 */
#include "runtime/loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/session.h"
#include "platform/video.h"

namespace rtm {
namespace {

constexpr const char* kPrompt = "Input run-time module path: ";
constexpr uint8_t kEnter = 13, kEscape = 27, kBackspace = 8;
// Further characters are neither stored nor echoed, so the screen keeps matching the answer.
constexpr std::size_t kLongestAnswer = 64;

bool IsFile(const std::string& hostPath) {
  struct stat st {};
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The module file in a DOS directory, as a host path; "" when it is not there.
std::string InDosDirectory(std::string directory) {
  while (!directory.empty() && (directory.back() == '\\' || directory.back() == ' '))
    directory.pop_back();
  if (directory.empty()) return {};
  std::string host;
  if (plat::dos::ToHost(directory + "\\" + kModuleFileName, host) != plat::dos::kOk) return {};
  return IsFile(host) ? host : std::string();
}

std::string InHostDirectory(std::string directory) {
  if (directory.empty()) return {};
  std::string host = directory + "/" + kModuleFileName;
  return IsFile(host) ? host : std::string();
}

// Keeps empty parts: A;;B gives A, an empty string and B. The directory helpers refuse the empty
// ones.
std::vector<std::string> Split(const std::string& list, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = list.find(separator, start);
    parts.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool StartsWithDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string InCurrentDirectory() {
  return InDosDirectory(std::string(1, plat::dos::CurrentDrive()) + ":" +
                        plat::dos::CurrentDirectory());
}

// A session's PATH holds DOS directories separated by ";". A program started
// on its own may see the host's PATH instead: ":"-separated host directories.
std::string OnPath() {
  const char* value = std::getenv("PATH");
  if (!value || !*value) return {};
  std::string path = value;
  // Outside a session a semicolon, a backslash or a leading drive such as C: still marks a DOS
  // list. Splitting that at colons would tear the drive letters off.
  bool hostPath = !plat::InSession() && path.find(';') == std::string::npos &&
                  path.find('\\') == std::string::npos && !StartsWithDrive(path);
  for (const std::string& directory : Split(path, hostPath ? ':' : ';')) {
    std::string found = hostPath ? InHostDirectory(directory) : InDosDirectory(directory);
    if (!found.empty()) return found;
  }
  return {};
}

[[noreturn]] void GiveUp(const std::string& message) {
  plat::term::Teletype("\r\n" + message + "\r\n");
  plat::term::Refresh();
  std::exit(1);
}

// The operator's answer to the prompt, echoed as typed; false on Esc.
bool AskDirectory(std::string& answer) {
  plat::term::Teletype(kPrompt);
  answer.clear();
  while (true) {
    plat::kbd::Key key = plat::kbd::Wait();
    if (key.character == kEnter) {
      plat::term::Teletype("\r\n");
      return true;
    }
    if (key.character == kEscape) return false;
    if (key.character == kBackspace) {
      // With nothing typed, a backspace must not eat into the prompt.
      if (!answer.empty()) {
        answer.pop_back();
        plat::term::Teletype("\b \b");
      }
    } else if (key.character >= 32 && answer.size() < kLongestAnswer) {
      answer += static_cast<char>(key.character);
      plat::term::Teletype(std::string(1, static_cast<char>(key.character)));
    }
  }
}

std::string Typed() {
  const std::string notFound =
      std::string("The run-time module ") + kModuleFileName + " was not found; the program ends.";
  while (true) {
    std::string answer;
    // Esc, an empty answer and one of blanks alone end the program here, so the code below can
    // look at the first character.
    if (!AskDirectory(answer) || answer.find_first_not_of(' ') == std::string::npos)
      GiveUp(notFound);
    std::string found = InDosDirectory(answer);
    // Outside a session the operator may as well name a host directory.
    if (found.empty() && !plat::InSession() && answer[0] == '/') found = InHostDirectory(answer);
    if (!found.empty()) return found;
    plat::term::Teletype(std::string(kModuleFileName) + " is not in " + answer + "\r\n");
  }
}

std::string FindModule() {
  if (std::string found = InCurrentDirectory(); !found.empty()) return found;
  if (std::string found = OnPath(); !found.empty()) return found;
  return Typed();
}

// RTLD_NOW resolves the module's functions at once, so a missing one is reported here and not in
// the middle of a later call. The module is not closed again, because the returned table lies
// inside it.
const RtmExportTable& Bind(const std::string& hostPath) {
  void* module = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module)
    GiveUp(std::string("The run-time module ") + hostPath + " cannot be loaded: " + dlerror());
  void* table = dlsym(module, kTableSymbol);
  if (!table)
    GiveUp(std::string("The file ") + hostPath + " is no run-time module: it has no " +
           kTableSymbol + ".");
  return *static_cast<const RtmExportTable*>(table);
}

}  // namespace

const RtmExportTable& LoadRuntime() {
  // The static reference makes the search, and a possible question to the operator, happen on the
  // first call; later calls return the same table.
  static const RtmExportTable& table = Bind(FindModule());
  return table;
}

}  // namespace rtm
