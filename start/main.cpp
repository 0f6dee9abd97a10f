// KUSTART: the first program of the suite, and the one the menu shell returns
// to when the operator leaves its top menu.
#include "platform/process.h"
#include "start/start.h"

int main(int argc, char** argv) {
  start::Start s;
  s.commandTail = plat::CommandTail(argc, argv);
  s.frame.ProgramStart([&s] { start::RunStart(s); });
}
