// KTPLAY: stands in for the macro player, under the name KUPLAY.EXE. It logs
// "ktplay " and its command tail, and ends.
#include "platform/headless.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  plat::term::LogEvent("ktplay " + plat::CommandTail(argc, argv));
  return 0;
}
