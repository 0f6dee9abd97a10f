// The session's clock, kept in the session memory as an offset from the host's
// local time, or as a fixed moment that only moves when a program waits.
//
// Moments are counted in milliseconds of local civil time since 1970-01-01.
#include "platform/clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/keyboard.h"
#include "platform/session.h"
#include "platform/video.h"

namespace plat::clock {
namespace {

constexpr int64_t kDay = 86400000;

// `fixed` decides which field counts: `moment` while it is set, `offset` while it is not. `moved`
// grows in both modes, and neither Fix nor UseHostClock resets it.
struct ClockState {
  char magic[4];
  uint8_t fixed;
  uint8_t reserved[3];
  int64_t offset;  // session minus host, while not fixed
  int64_t moment;  // the session's moment, while fixed
  int64_t moved;   // what Advance and Sleep have moved the clock on by
};
// State() lays this struct over the raw bytes of the session's clock area, so a field added here
// must still fit there.
static_assert(sizeof(ClockState) <= sizeof(PlatformArea::clock));

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. 1970-01-01 becomes day 306 of year 1969: era 4, day 135080 of the era, and 584388
  // + 135080 - 719468 = 0.
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters only on the final day of
  // an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Needs `month` already set: January and February go back to the following civil year.
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// Rounds down where C++ division rounds toward zero, so a moment before 1970 still falls in the
// right day: -1 ms is day -1, at 86399999 ms, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The month is checked before DaysInMonth, which uses it as an array index.
bool IsDate(int year, int month, int day) {
  return year >= 1980 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool IsTime(int hour, int minute, int second, int hundredths) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         hundredths >= 0 && hundredths < 100;
}

int64_t ToMoment(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kDay +
         ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10LL;
}

// Goes through the broken-down local time, so the result counts civil time, not UTC. The
// milliseconds are added at the end because DateTime holds only hundredths.
int64_t HostMoment() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  DateTime t{local.tm_year + 1900,
             local.tm_mon + 1,
             local.tm_mday,
             local.tm_hour,
             local.tm_min,
             local.tm_sec,
             0};
  return ToMoment(t) + now.tv_nsec / 1000000;
}

ClockState& State() {
  auto& state = *reinterpret_cast<ClockState*>(Area().clock);
  if (std::memcmp(state.magic, "CLK1", 4) != 0) {
    std::memset(&state, 0, sizeof state);
    // The mark must be written before SetUpFromEnvironment runs: that may call Fix, which calls
    // State() again, and without the mark the two would recurse without end. Inside a session the
    // zeroed state stands, which means following the host with no offset.
    std::memcpy(state.magic, "CLK1", 4);
    if (!InSession()) SetUpFromEnvironment();
  }
  return state;
}

int64_t Moment() {
  ClockState& state = State();
  return state.fixed ? state.moment : HostMoment() + state.offset;
}

void SetMoment(int64_t moment) {
  ClockState& state = State();
  if (state.fixed)
    state.moment = moment;
  else
    state.offset = moment - HostMoment();
}

bool ParseMoment(const char* text, DateTime& t) {
  int consumed = 0;
  // %n is not counted in the result, hence 6. `consumed` is where the seconds ended, so trailing
  // text such as the x in "13:45:30x" is refused.
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &consumed) != 6 ||
      text[consumed] != '\0')
    return false;
  t.hundredths = 0;
  return IsDate(t.year, t.month, t.day) && IsTime(t.hour, t.minute, t.second, 0);
}

}  // namespace

DateTime Now() {
  term::RefreshIfDue();
  int64_t moment = Moment();
  int64_t days = FloorDiv(moment, kDay);
  int64_t ms = moment - days * kDay;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.hundredths = static_cast<int>(ms / 10 % 100);
  return t;
}

int SetDate(int year, int month, int day) {
  if (!IsDate(year, month, day)) return 1;
  // The time of day is carried over to the new date, so only the day changes.
  int64_t moment = Moment();
  int64_t timeOfDay = moment - FloorDiv(moment, kDay) * kDay;
  SetMoment(DaysFromCivil(year, month, day) * kDay + timeOfDay);
  return 0;
}

int SetTime(int hour, int minute, int second, int hundredths) {
  if (!IsTime(hour, minute, second, hundredths)) return 1;
  int64_t midnight = FloorDiv(Moment(), kDay) * kDay;
  SetMoment(midnight + ((hour * 60LL + minute) * 60 + second) * 1000 + hundredths * 10LL);
  return 0;
}

double Timer() {
  term::RefreshIfDue();
  int64_t moment = Moment();
  return static_cast<double>(moment - FloorDiv(moment, kDay) * kDay) / 1000.0;
}

int Weekday(int year, int month, int day) {
  int64_t days = DaysFromCivil(year, month, day);
  // The remainder can be negative before 1970, so 7 is added and reduced again: 1969-12-27 is day
  // -5, giving -1 and then 6, a Saturday.
  return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

void Fix(const DateTime& moment) {
  ClockState& state = State();
  state.fixed = 1;
  state.moment = ToMoment(moment);
}

bool IsFixed() {
  return State().fixed != 0;
}

void Advance(int64_t milliseconds) {
  if (milliseconds <= 0) return;
  ClockState& state = State();
  // A move counts toward Elapsed() in either mode; SetDate and SetTime leave this field alone.
  state.moved += milliseconds;
  if (state.fixed)
    state.moment += milliseconds;
  else
    state.offset += milliseconds;
}

void Sleep(int64_t milliseconds) {
  if (milliseconds <= 0) return;
  if (IsFixed()) {
    Advance(milliseconds);
    return;
  }
  timespec wait{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000};
  // An interrupted nanosleep writes the time left into `wait`, so the loop goes on with the
  // remainder instead of starting over.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void PauseWatchingKeys(int tenths) {
  const double start = Timer();
  for (;;) {
    double elapsed = Timer() - start;
    // A negative time means the timer passed midnight: the pause ends there.
    if (elapsed < 0 || elapsed >= tenths / 10.0) return;
    kbd::Key waiting;
    kbd::Peek(waiting);
    // On a fixed clock this is what moves Timer() on; without it the loop would never end. A pause
    // of 5 tenths takes about 25 rounds.
    Sleep(20);
  }
}

int64_t Elapsed() {
  ClockState& state = State();
  // A real sleep is not added to `moved`, since the monotonic clock already counts it. The two
  // modes count from different bases, so compare only values taken in the same mode.
  if (state.fixed) return state.moved;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return state.moved + now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void UseHostClock() {
  ClockState& state = State();
  state.fixed = 0;
  state.offset = 0;
}

bool SetUpFromEnvironment() {
  // An empty KST_CLOCK counts as unset.
  if (const char* text = std::getenv("KST_CLOCK"); text && *text) {
    DateTime moment;
    if (ParseMoment(text, moment)) {
      Fix(moment);
      return true;
    }
    std::fprintf(stderr, "kst: KST_CLOCK=\"%s\" is not a moment of the form YYYY-MM-DD HH:MM:SS\n",
                 text);
    // A headless run still gets its fixed start when KST_CLOCK is unreadable, but the result stays
    // false so that the caller can tell.
    if (!std::getenv("KST_KEYS")) return false;
    Fix(DateTime{1991, 1, 5, 9, 0, 0, 0});
    return false;
  }
  if (std::getenv("KST_KEYS")) Fix(DateTime{1991, 1, 5, 9, 0, 0, 0});
  return true;
}

}  // namespace plat::clock
