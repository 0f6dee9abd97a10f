// KUBROWSE: shows a text file, scrolls it, scrolls it automatically and
// searches it.
#include <string>
#include <vector>

#include "kubrowse/keys.h"
#include "kubrowse/startup.h"

int main(int argc, char** argv) {
  kubrowse::Viewer viewer;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (kubrowse::Start(viewer, arguments))
    kubrowse::KeyLoop(viewer);
  else
    kubrowse::EmptyFileLoop(viewer);
  kubrowse::NormalEnd(viewer);
}
