// The PC speaker of the emulated workstation.
#pragma once

#include <cstdint>

namespace plat::term {

// Sounds a tone without waiting for it: frequency in hertz, duration in the
// speaker's units (0 means 65536). Logged as "tone F D" in a headless run; in a
// live run the terminal bell may sound.
void Tone(int frequency, int duration);

// What a program that sounds a tone for its duration waits: the session clock
// moves on by it (a headless run's fixed clock, or a real sleep without a
// terminal); in a live terminal the bell has no duration and nothing is waited.
void WaitForTone(int64_t milliseconds);

}  // namespace plat::term
