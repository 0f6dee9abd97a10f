#include "platform/speaker.h"

#include <string>

#include "platform/clock.h"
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

void WaitForTone(int64_t milliseconds) {
  if (Live()) {
    if (clock::IsFixed()) clock::Advance(milliseconds);  // (as the sleep would move it)
    return;
  }
  clock::Sleep(milliseconds);
}

}  // namespace plat::term
