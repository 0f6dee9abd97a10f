// KUBUILD: initializes the data files of an application from their templates
// (launch parameter 1), or recovers a damaged data file and reloads it.
#include "kubuild/kubuild.h"

int main() {
  kubuild::BuildProgram program;
  program.Run();
}
