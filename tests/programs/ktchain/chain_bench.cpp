// A program start beside its floor, measured in the same run: KTCHAIN starting
// itself in its own place N times in a session of the launcher, against a
// minimal C program that execs itself N times and loads one small shared
// library with dlopen each time. A hop is the processor time (user and system,
// of the run and all it started: steadier than the wall clock on a busy
// machine) of a run with N hops less that of a run with none, over N; each is
// the best of several rounds.
//
//   chain_bench [HOPS [ROUNDS]]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs argv in directory, its output thrown away; the processor seconds it
// took, or -1 when it fails.
double Run(std::vector<std::string> args, const fs::path& directory) {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The best of several rounds of a run with hops and of one with none.
struct Best {
  std::vector<std::string> withHops, without;
  double hops = 1e9, none = 1e9;
  bool Round(const fs::path& directory) {
    double t = Run(withHops, directory), n = Run(without, directory);
    hops = std::min(hops, t);
    none = std::min(none, n);
    return t >= 0 && n >= 0;
  }
  double PerHop(int count) const { return (hops - none) * 1000.0 / count; }
};

}  // namespace

int main(int argc, char** argv) {
  int hops = argc > 1 ? std::atoi(argv[1]) : 200;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
  if (hops < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: chain_bench [HOPS [ROUNDS]]\n");
    return 2;
  }
  fs::path bench = fs::canonical("/proc/self/exe").parent_path();
  fs::path bin = bench.parent_path() / "bin";
  if (const char* env = std::getenv("KST_BIN"); env && *env) bin = env;

  std::string pattern = (fs::temp_directory_path() / "kst-chain-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  fs::path dir = pattern;
  fs::create_directories(dir / "c" / "KST");
  fs::create_directories(dir / "screens");
  for (const char* name : {"KTCHAIN.EXE", "KSTRTM.RTM"})
    fs::create_symlink(bin / name, dir / "c" / "KST" / name);
  std::ofstream(dir / "keys") << "";
  std::ofstream(dir / "KST.CFG") << "drive.C=" << (dir / "c").string() << "\n"
                                 << "keys=" << (dir / "keys").string() << "\n"
                                 << "screens=" << (dir / "screens").string() << "\n"
                                 << "events=" << (dir / "events").string() << "\n";

  std::string kst = (bin / "KST").string(), cfg = (dir / "KST.CFG").string();
  std::string floor = (bench / "chain_floor").string();
  std::string library = (bench / "libchainfloor.so").string();
  std::string n = std::to_string(hops);
  Best floorRuns{{floor, n, library}, {floor, "0", library}};
  Best chainRuns{{kst, "-c", cfg, "KTCHAIN", n}, {kst, "-c", cfg, "KTCHAIN", "0"}};
  bool ok = true;
  // Interleaved, so that both meet the machine in the same states.
  for (int i = 0; i < rounds && ok; ++i) ok = floorRuns.Round(dir) && chainRuns.Round(dir);
  double hop = chainRuns.PerHop(hops), floorHop = floorRuns.PerHop(hops);
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!ok || hop < 0 || floorHop <= 0) {
    std::fprintf(stderr, "chain_bench: a run failed\n");
    return 1;
  }
  std::printf("program start (KTCHAIN in place):  %.3f ms a hop\n", hop);
  std::printf("floor (exec and one dlopen):       %.3f ms a hop\n", floorHop);
  std::printf("ratio to the floor:                %.2f\n", hop / floorHop);
  return 0;
}
