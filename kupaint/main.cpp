// KUPAINT: the operator chooses the colours of the colour scheme on a sample
// screen; F1 keeps them in the environment block for the programs that follow.
#include "kupaint/kupaint.h"

int main() {
  kupaint::ColourProgramMain();
  return 0;
}
