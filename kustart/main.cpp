// KUSTART: the first program of the suite, and the one the menu shell returns
// to when the operator leaves its top menu.
#include "kustart/kustart.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kustart::Start s;
  s.commandTail = plat::CommandTail(argc, argv);
  s.frame.ProgramStart([&s] { kustart::RunStart(s); });
}
