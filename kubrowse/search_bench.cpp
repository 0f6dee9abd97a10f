// The viewer's search beside grep -c -i over the same file in the same run
// (or, without grep, beside a plain memchr scan counting the lines): a file of
// text lines, 1024 MiB unless a size in MiB is given, the text only in its
// last line, so that both read the whole file. Prints the throughput ratio.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/os2/os2.h"
#include "kubrowse/search.h"
#include "kubrowse/kubrowse.h"

namespace {

namespace fs = std::filesystem;
namespace os2 = plat::os2;
using Clock = std::chrono::steady_clock;

constexpr const char* kText = "LEDGER TOTAL DUE";
constexpr const char* kGrepText = "ledger total due";
constexpr int kRuns = 3;

// Lines of words in which the text's first words come often but the text
// itself never, but for the last line.
void MakeFile(const fs::path& path, int64_t size) {
  static const char* const kWords[] = {"ledger",  "total",  "account", "paid",   "Kestrane",
                                       "invoice", "credit", "DEBIT",   "posted", "balance",
                                       "12.50",   "1991",   "journal", "tax",    "Totals"};
  std::mt19937 random(1991);
  std::vector<std::string> lines(4096);
  for (std::string& line : lines) {
    while (line.size() < 60) line += std::string(kWords[random() % 15]) + " ";
    line += "\r\n";
  }
  std::ofstream out(path, std::ios::binary);
  const std::string last = "the ledger Total due is 42\r\n";
  std::string chunk;
  for (int64_t written = 0; written + static_cast<int64_t>(last.size()) < size;) {
    chunk.clear();
    while (chunk.size() < (1 << 20)) chunk += lines[random() % lines.size()];
    const auto n = std::min<int64_t>(static_cast<int64_t>(chunk.size()),
                                     size - written - static_cast<int64_t>(last.size()));
    out.write(chunk.data(), n);
    written += n;
  }
  out << last;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// One search of the viewer from the file start, as F does it.
double ViewerSearch(const fs::path& path, int64_t& match) {
  os2::HFILE handle = -1;
  uint16_t action = 0;
  if (os2::DosOpen(path.string(), handle, action, os2::kOpenIfExists,
                   os2::kAccessReadOnly | os2::kShareDenyNone) != 0) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
  os2::FileStatus status;
  os2::DosQFileInfo(handle, os2::kFileInfoStandard, status);
  kubrowse::ViewedFile file(handle);
  kubrowse::FileWindow window(file, static_cast<int64_t>(status.fileSize),
                            [](const std::string& message) {
                              std::fprintf(stderr, "%s", message.c_str());
                              std::exit(1);
                            });
  kubrowse::SearchHooks hooks;
  hooks.escPressed = [] { return false; };
  const auto start = Clock::now();
  window.JumpToStart();
  match = kubrowse::FindText(window, kText, 0, hooks).match;
  const double seconds = Seconds(start);
  os2::DosClose(handle);
  return seconds;
}

// grep -c -i; false when there is no grep to run.
bool Grep(const fs::path& path, double& seconds, std::string& count) {
  int out[2];
  if (pipe(out) != 0) return false;
  const auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // Bytes as bytes, as the viewer compares them: grep's fastest way.
    setenv("LC_ALL", "C", 1);
    execlp("grep", "grep", "-c", "-i", kGrepText, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buffer[64];
  count.clear();
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    count.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  seconds = Seconds(start);
  while (!count.empty() && count.back() == '\n') count.pop_back();
  return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

// The floor without grep: the file read in large blocks, its lines counted.
double MemchrScan(const fs::path& path, std::string& count) {
  const auto start = Clock::now();
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::string buffer(1 << 20, '\0');
  int64_t lines = 0;
  for (std::size_t n; in && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
    for (const char* p = buffer.data();
         (p = static_cast<const char*>(
              std::memchr(p, '\n', n - static_cast<std::size_t>(p - buffer.data())))) != nullptr;
         ++p)
      ++lines;
  if (in) std::fclose(in);
  count = std::to_string(lines) + " lines";
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t mib = argc > 1 ? std::atoll(argv[1]) : 1024;
  if (mib < 1) {
    std::fprintf(stderr, "usage: %s [size in MiB]\n", argv[0]);
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "kst-search-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path dir = pattern;
  const fs::path path = dir / "big.txt";
  MakeFile(path, mib << 20);
  const double megabytes = static_cast<double>(fs::file_size(path)) / (1 << 20);

  double viewer = 1e30, floor = 1e30;
  int64_t match = -1;
  std::string count, floorName = "grep -c -i";
  for (int run = 0; run < kRuns; ++run) {
    viewer = std::min(viewer, ViewerSearch(path, match));
    double seconds = 0;
    if (floorName == "grep -c -i" && Grep(path, seconds, count)) {
      floor = std::min(floor, seconds);
    } else {
      floorName = "memchr line scan";
      floor = std::min(floor, MemchrScan(path, count));
    }
  }
  fs::remove_all(dir);

  std::printf("file: %.0f MiB, text \"%s\", found at offset %lld\n", megabytes, kText,
              static_cast<long long>(match));
  std::printf("viewer search:    %7.3f s  %8.1f MiB/s\n", viewer, megabytes / viewer);
  std::printf("%-16s  %7.3f s  %8.1f MiB/s  (%s)\n", (floorName + ":").c_str(), floor,
              megabytes / floor, count.c_str());
  std::printf("ratio viewer/%s throughput: %.3f (goal: at least 0.25)\n", floorName.c_str(),
              floor / viewer);
  return 0;
}
