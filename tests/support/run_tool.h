// Runs a host tool of the build for a test: the program and its arguments
// straight to exec (no shell between), standard input, output and error from
// and to files when named.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kst::test {

struct ToolFiles {
  std::string in, out, err;  // "" leaves the stream as it is; "/dev/null" drops it
};

// The tool's exit status; -1 when it could not start or did not exit.
inline int RunTool(const std::filesystem::path& tool, const std::vector<std::string>& args,
                   const ToolFiles& files = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!files.in.empty())
    posix_spawn_file_actions_addopen(&actions, 0, files.in.c_str(), O_RDONLY, 0);
  if (!files.out.empty())
    posix_spawn_file_actions_addopen(&actions, 1, files.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  if (!files.err.empty())
    posix_spawn_file_actions_addopen(&actions, 2, files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  std::vector<std::string> words{tool.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int started = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program of the build's bin directory (KST_BIN, set by the test runner).
inline std::filesystem::path BuiltTool(const std::string& name) {
  const char* bin = std::getenv("KST_BIN");
  return std::filesystem::path(bin ? bin : "") / name;
}

}  // namespace kst::test
