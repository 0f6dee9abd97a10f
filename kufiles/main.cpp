// KUFILES: the maintenance of a user's system files, started by the menu in
// its place with the function to serve.
#include "frame/frame.h"
#include "kufiles/kufiles.h"

int main() {
  frame::ProgramFrame frame("", kufiles::Policy());
  kufiles::Maintenance program(frame);
  frame.ProgramStart([&] { program.Main(); });
}
