// KURECORD: lists the user's and the global keyboard macros, makes, renames,
// moves and deletes them, and arms the macro engine to record a new one into
// the programs that run next.
#include "macros/macros.h"

int main(int argc, char** argv) {
  const macros::Text tail = macros::ReadCommandTail(argc, argv);
  macros::StartProgram(tail);
  macros::Recorder recorder;
  recorder.extension = macros::MacroExtension();
  macros::RecorderMain(recorder);
  return 0;
}
