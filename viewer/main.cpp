// KUBROWSE: shows a text file, scrolls it, scrolls it automatically and
// searches it.
#include <string>
#include <vector>

#include "viewer/keys.h"
#include "viewer/startup.h"

int main(int argc, char** argv) {
  viewer::Viewer viewer;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (viewer::Start(viewer, arguments))
    viewer::KeyLoop(viewer);
  else
    viewer::EmptyFileLoop(viewer);
  viewer::NormalEnd(viewer);
}
