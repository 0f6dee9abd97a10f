#include "platform/speaker.h"

#include <string>

#include "platform/headless.h"
#include "platform/terminal.h"

namespace plat::term {

void Tone(int frequency, int duration) {
  if (Headless()) {
    LogEvent("tone " + std::to_string(frequency) + " " + std::to_string(duration));
    return;
  }
  Bell();
}

}  // namespace plat::term
