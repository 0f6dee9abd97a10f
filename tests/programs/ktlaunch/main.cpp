// KTLAUNCH NAME ACTION [WORDS...]: a program for the launcher's tests. It logs
// how it was started into C:\KST\LAUNCH.LOG, then leaves the launch request
// that ACTION names:
//   0:COMMAND:RETURN  code 0 ("_" stands for a blank; an empty RETURN is a lone CR)
//   1:PROGRAM         code "1"        2       code "2"
//   NONE              no request      DIE     killed by a signal    SLEEP  30 seconds
//   DEAF              30 seconds, deaf to SIGTERM
//   FDS[:ACTION]      logs the open file descriptors, then ACTION
//   GONE:ACTION       removes the directory above the current one and all in it, then ACTION
//   CD:DIR:ACTION     changes the current directory first, then ACTION
//   DRIVE:X:ACTION    makes X the current drive first, then ACTION
//   ENV:NAME:ACTION   logs the environment variable NAME, then ACTION
//   CHAIN/COMMAND/COMMON  starts COMMAND ("+" for a blank) in this process's place,
//                     COMMON kept for it
//   ZAP:COMMAND       runs COMMAND as a child, block byte 0x1C0 cleared, then code "2"
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/block.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "platform/session.h"

namespace {

namespace block = plat::block;
constexpr uint16_t kCode = block::kLaunchCode.offset;

uint32_t Block(uint16_t offset) {
  return block::Address(offset);
}

void PokeText(const block::Field& field, const std::string& text) {
  for (std::size_t i = 0; i < field.width; ++i)
    plat::Byte(Block(static_cast<uint16_t>(field.offset + i))) =
        i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

std::string Blanks(std::string s) {
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

void Log(const std::string& line) {
  std::string host;
  if (plat::dos::ToHost("C:\\KST\\LAUNCH.LOG", host) == plat::dos::kOk)
    std::ofstream(host, std::ios::app) << line << "\n";
}

void Act(const std::string& action) {
  if (action.rfind("CD:", 0) == 0) {
    std::size_t colon = action.find(':', 3);
    plat::dos::ChangeDirectory(action.substr(3, colon - 3));
    return Act(colon == std::string::npos ? "NONE" : action.substr(colon + 1));
  }
  if (action.rfind("DRIVE:", 0) == 0 && action.size() > 6) {
    plat::dos::SetCurrentDrive(action[6]);
    return Act(action.size() > 8 ? action.substr(8) : "NONE");
  }
  if (action.rfind("GONE:", 0) == 0) {
    std::string host;
    if (plat::dos::ToHost(
            std::string(1, plat::dos::CurrentDrive()) + ":" + plat::dos::CurrentDirectory(),
            host) == plat::dos::kOk)
      std::filesystem::remove_all(std::filesystem::path(host).parent_path());
    return Act(action.substr(5));
  }
  if (action.rfind("FDS", 0) == 0) {
    std::vector<int> numbers;
    if (DIR* dir = opendir("/proc/self/fd")) {
      while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(dir))
          numbers.push_back(std::atoi(entry->d_name));
      closedir(dir);
    }
    std::sort(numbers.begin(), numbers.end());
    std::string fds;
    for (int fd : numbers) fds += " " + std::to_string(fd);
    Log("fds" + fds);
    return Act(action.size() > 4 ? action.substr(4) : "NONE");
  }
  if (action.rfind("ENV:", 0) == 0) {
    std::size_t colon = action.find(':', 4);
    std::string name = action.substr(4, colon - 4);
    const char* value = std::getenv(name.c_str());
    Log("env " + name + "=" + (value ? value : "(unset)"));
    return Act(colon == std::string::npos ? "NONE" : action.substr(colon + 1));
  }
  if (action.rfind("0:", 0) == 0) {
    std::size_t colon = action.find(':', 2);
    plat::Byte(Block(kCode)) = 0;
    plat::Byte(Block(kCode + 1)) = 1;
    PokeText(block::kCommandLine, Blanks(action.substr(2, colon - 2)) + "\r");
    PokeText(block::kReturnProgram,
             (colon == std::string::npos ? "" : Blanks(action.substr(colon + 1))) + "\r");
  } else if (action.rfind("1:", 0) == 0) {
    plat::Byte(Block(kCode)) = '1';
    PokeText(block::kCommandLine, action.substr(2) + "\r");
    PokeText(block::kReturnProgram, action.substr(2) + "\r");
  } else if (action == "2") {
    plat::Byte(Block(kCode)) = '2';
  } else if (action == "DIE") {
    kill(getpid(), SIGKILL);
  } else if (action == "SLEEP") {
    sleep(30);
  } else if (action == "DEAF") {
    signal(SIGTERM, SIG_IGN);
    sleep(30);
  } else if (action.rfind("CHAIN/", 0) == 0) {
    std::size_t slash = action.find('/', 6);
    std::string error;
    std::string command = action.substr(6, slash - 6);
    std::replace(command.begin(), command.end(), '+', ' ');
    plat::ChainTo(command, slash == std::string::npos ? "" : action.substr(slash + 1), error);
    Log("chain failed: " + error);
  } else if (action.rfind("ZAP:", 0) == 0) {
    // Runs a command as a child with the block not showing that the launcher
    // started it, over a screen that already holds text.
    uint32_t video = plat::Linear(plat::layout::kColourVideoSegment, 0);
    std::string text = "EARLIER TEXT";
    for (std::size_t i = 0; i < text.size(); ++i) {
      plat::Byte(video + 2 * i) = static_cast<uint8_t>(text[i]);
      plat::Byte(video + 2 * i + 1) = 0x1E;
    }
    plat::Byte(plat::bios::kCursorPosition) = 0;
    plat::Byte(plat::bios::kCursorPosition + 1) = 2;
    plat::Byte(Block(block::kStartedByLauncher.offset)) = 0;
    std::string error;
    int status = plat::RunCommand(Blanks(action.substr(4)), error);
    Log("child status " + std::to_string(status));
    plat::Byte(Block(kCode)) = '2';
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = argc > 1 ? argv[1] : "";
  std::string line = "ran " + name + " in " + std::string(1, plat::dos::CurrentDrive()) + ":" +
                     plat::dos::CurrentDirectory() + " tail [" + plat::CommandTail(argc, argv) +
                     "] started " +
                     std::to_string(plat::Byte(Block(block::kStartedByLauncher.offset)));
  if (std::string common = plat::LoadFrameCommon(); !common.empty())
    line += " common [" + common + "]";
  Log(line);
  Act(argc > 2 ? argv[2] : "NONE");
  return 0;
}
