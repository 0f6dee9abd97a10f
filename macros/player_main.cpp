// KUPLAY: arms the macro engine to play a keyboard macro into the programs
// that run next: the one named on the command line, or one chosen from the
// list of the user's and the global macros.
#include "macros/macros.h"

int main(int argc, char** argv) {
  const macros::Text tail = macros::ReadCommandTail(argc, argv);
  macros::StartProgram(tail);
  macros::Player player;
  player.extension = macros::MacroExtension();
  // The name is the text before the first "/", up to its first blank.
  macros::Text name = tail.substr(0, tail.find('/'));
  name.erase(name.find_last_not_of(' ') + 1);
  name = name.substr(0, name.find(' '));
  if (name.empty())
    macros::SelectAndPlay(player);
  else
    macros::PlayNamedMacro(player, name);
  return 0;
}
