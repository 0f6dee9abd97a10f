// KUDICT: copies the data-dictionary definitions of an application's files
// from the master dictionary into the query tool's dictionary.
#include "kubuild/kubuild.h"

int main() {
  kubuild::DictProgram program;
  program.Run();
}
