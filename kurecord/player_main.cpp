// KUPLAY: arms the macro engine to play a keyboard macro into the programs
// that run next: the one named on the command line, or one chosen from the
// list of the user's and the global macros.
#include "kurecord/kurecord.h"

int main(int argc, char** argv) {
  const kurecord::Text tail = kurecord::ReadCommandTail(argc, argv);
  kurecord::StartProgram(tail);
  kurecord::Player player;
  player.extension = kurecord::MacroExtension();
  // The name is the text before the first "/", up to its first blank.
  kurecord::Text name = tail.substr(0, tail.find('/'));
  name.erase(name.find_last_not_of(' ') + 1);
  name = name.substr(0, name.find(' '));
  if (name.empty())
    kurecord::SelectAndPlay(player);
  else
    kurecord::PlayNamedMacro(player, name);
  return 0;
}
