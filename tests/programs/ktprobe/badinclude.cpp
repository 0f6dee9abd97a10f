// A program that reaches the host terminal behind the platform's public face:
// the configuration must refuse it.
#include "platform/terminal.h"

int main() {
  return 0;
}
