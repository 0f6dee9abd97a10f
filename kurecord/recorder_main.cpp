// KURECORD: lists the user's and the global keyboard macros, makes, renames,
// moves and deletes them, and arms the macro engine to record a new one into
// the programs that run next.
#include "kurecord/kurecord.h"

int main(int argc, char** argv) {
  const kurecord::Text tail = kurecord::ReadCommandTail(argc, argv);
  kurecord::StartProgram(tail);
  kurecord::Recorder recorder;
  recorder.extension = kurecord::MacroExtension();
  kurecord::RecorderMain(recorder);
  return 0;
}
