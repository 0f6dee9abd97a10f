// KUSHELL: the utilities' menu. It rebuilds its menu at every start, shows it
// and runs what is chosen, in its place or through the launcher.
#include "kushell/kushell.h"

int main() {
  kushell::Shell shell;
  shell.frame.ProgramStart([&] {
    kushell::StartShell(shell);
    kushell::MenuLoop(shell);
  });
}
