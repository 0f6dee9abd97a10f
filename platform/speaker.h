// The PC speaker of the emulated workstation.
#pragma once

namespace plat::term {

// Sounds a tone without waiting for it: frequency in hertz, duration in the
// speaker's units (0 means 65536). Logged as "tone F D" in a headless run; in a
// live run the terminal bell may sound.
void Tone(int frequency, int duration);

}  // namespace plat::term
