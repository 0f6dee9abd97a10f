// The session's own date and time. Setting the date changes the session's
// clock, never the host's; a test or a headless run fixes the clock, and then it
// moves only when the program waits (virtual time).
#pragma once

#include <cstdint>

namespace plat::clock {

struct DateTime {
  int year = 1991, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

DateTime Now();
int SetDate(int year, int month, int day);  // DOS rules: 1980-2099, a real day; 0 or 1 (bad date)
int SetTime(int hour, int minute, int second, int hundredths);  // 0 or 1 (bad time)
// Seconds since midnight, as the BIOS timer counts them.
double Timer();
// The day of the week of a date, 0 = Sunday.
int Weekday(int year, int month, int day);

// Fixes the clock at a moment: it then advances only through Advance and Sleep
// (headless runs). Advance on a clock that is not fixed moves the session's clock on.
void Fix(const DateTime& moment);
bool IsFixed();
void Advance(int64_t milliseconds);
// Waits: a real sleep, or virtual time moving on when the clock is fixed.
void Sleep(int64_t milliseconds);
// A pause of `tenths` of the session's clock that shows what is on the screen:
// keys typed meanwhile are looked for, never taken, as a poll would.
void PauseWatchingKeys(int tenths);
// Milliseconds the session's clock has moved on, from no particular start:
// what waits count, as the BIOS counts timer ticks. Unlike the time of day it
// never goes round at midnight, nor jumps when the date or time is set.
int64_t Elapsed();

// The clock follows the host's again, without an offset.
void UseHostClock();
// The rule of a run: KST_CLOCK ("YYYY-MM-DD HH:MM:SS") fixes the clock there;
// else a headless run (KST_KEYS set) fixes it at 1991-01-05 09:00:00. A process
// without a session applies it at first use; a launcher may apply it to its
// session. False (with a message) when KST_CLOCK cannot be read.
bool SetUpFromEnvironment();

}  // namespace plat::clock
