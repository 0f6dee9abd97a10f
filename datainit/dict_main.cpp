// KUDICT: copies the data-dictionary definitions of an application's files
// from the master dictionary into the query tool's dictionary.
#include "datainit/datainit.h"

int main() {
  datainit::DictProgram program;
  program.Run();
}
