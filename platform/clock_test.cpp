// The session clock: set date and time, the fixed clock, the start-up rule.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/session.h"

namespace plat::clock {
namespace {

void ExpectMoment(const DateTime& t, int year, int month, int day, int hour, int minute, int second,
                  int hundredths) {
  EXPECT_EQ(t.year, year);
  EXPECT_EQ(t.month, month);
  EXPECT_EQ(t.day, day);
  EXPECT_EQ(t.hour, hour);
  EXPECT_EQ(t.minute, minute);
  EXPECT_EQ(t.second, second);
  EXPECT_EQ(t.hundredths, hundredths);
}

// The clock as a process without a session finds it at its first use.
void FirstUse(const char* clockVariable, const char* keysVariable) {
  // Wiping the area removes the mark State() looks for, so the next clock call sets the clock up
  // afresh. Nothing here calls the clock, so the variables are in place by then. State() reads
  // them only when InSession() is false.
  std::memset(Area().clock, 0, sizeof Area().clock);
  if (clockVariable)
    setenv("KST_CLOCK", clockVariable, 1);
  else
    unsetenv("KST_CLOCK");
  if (keysVariable)
    setenv("KST_KEYS", keysVariable, 1);
  else
    unsetenv("KST_KEYS");
}

// The clock state and the environment are shared by the whole process, so each test hands them
// back with the variables unset and the clock following the host. The count behind Elapsed() is
// not reset.
class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("KST_CLOCK");
    unsetenv("KST_KEYS");
    UseHostClock();
  }
};

TEST_F(ClockTest, FixedClockMovesOnlyByAdvanceAndSleep) {
  Fix(DateTime{1991, 1, 5, 9, 0, 0, 0});
  EXPECT_TRUE(IsFixed());
  // A clock following the host would show about 3 hundredths after this real wait; the fixed one
  // must show none.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ExpectMoment(Now(), 1991, 1, 5, 9, 0, 0, 0);
  auto before = std::chrono::steady_clock::now();
  Sleep(90 * 60 * 1000);  // an hour and a half, at once
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  ExpectMoment(Now(), 1991, 1, 5, 10, 30, 0, 0);
  // 1250 ms is one second and 25 hundredths, which makes Timer() 36000 + 1800 + 1.25 = 37801.25.
  Advance(1250);
  ExpectMoment(Now(), 1991, 1, 5, 10, 30, 1, 25);
  EXPECT_DOUBLE_EQ(Timer(), 10 * 3600 + 30 * 60 + 1.25);
  Advance(-5000);  // time does not run back
  ExpectMoment(Now(), 1991, 1, 5, 10, 30, 1, 25);
}

TEST_F(ClockTest, FixedClockRollsOverMidnight) {
  Fix(DateTime{1991, 12, 31, 0, 0, 0, 0});
  ASSERT_EQ(SetTime(23, 59, 59, 50), 0);
  EXPECT_DOUBLE_EQ(Timer(), 86399.5);
  // From 86399500 ms into the day, 600 more reach 86400100: 100 ms past midnight, or 10
  // hundredths, with day, month and year all carried over.
  Advance(600);
  ExpectMoment(Now(), 1992, 1, 1, 0, 0, 0, 10);
  EXPECT_NEAR(Timer(), 0.1, 1e-9);
}

TEST_F(ClockTest, ElapsedTimeGoesOnOverMidnightAndSettingsOfTheTime) {
  Fix(DateTime{1991, 12, 31, 23, 59, 59, 0});
  // Only differences are compared, because earlier tests may already have moved the count on.
  int64_t start = Elapsed();
  Advance(2000);
  Sleep(500);
  EXPECT_EQ(Elapsed() - start, 2500);
  // Setting the time and then the date back changes the moment but not the count of time moved, so
  // the difference stays 2500.
  ASSERT_EQ(SetTime(1, 0, 0, 0), 0);
  ASSERT_EQ(SetDate(1980, 1, 1), 0);
  EXPECT_EQ(Elapsed() - start, 2500);
}

TEST_F(ClockTest, SetDateChangesOnlyTheSessionClock) {
  UseHostClock();
  EXPECT_FALSE(IsFixed());
  ASSERT_EQ(SetDate(1991, 1, 5), 0);
  DateTime t = Now();
  EXPECT_EQ(t.year, 1991);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 5);
  // The host keeps its date, and the session its time of day with the host.
  std::time_t host = std::time(nullptr);
  std::tm local{};
  localtime_r(&host, &local);
  // Shows that setting the session to 1991 left the host's own date alone.
  EXPECT_GE(local.tm_year + 1900, 2020);
  int hostSeconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  int sessionSeconds = t.hour * 3600 + t.minute * 60 + t.second;
  int apart = std::abs(hostSeconds - sessionSeconds);
  EXPECT_TRUE(apart <= 2 || apart >= 86398) << apart;  // the same time, maybe across midnight
  // The offset keeps running with the host clock.
  ASSERT_EQ(SetTime(10, 0, 0, 0), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  t = Now();
  EXPECT_EQ(t.day, 5);
  EXPECT_EQ(t.hour, 10);
  // The wait of 120 ms must show as at least 10 hundredths, which proves that the set time runs on
  // and did not freeze at 10:00.
  EXPECT_GE(t.hundredths + t.second * 100, 10);
}

TEST_F(ClockTest, InvalidDatesAndTimesAreRefused) {
  Fix(DateTime{1991, 1, 5, 9, 0, 0, 0});
  struct Date {
    int year, month, day, result;
  } dates[] = {
      {1979, 12, 31, 1}, {2100, 1, 1, 1},   {1991, 2, 29, 1}, {1992, 2, 30, 1}, {1900, 2, 29, 1},
      {1991, 13, 1, 1},  {1991, 0, 1, 1},   {1991, 4, 31, 1}, {1991, 1, 0, 1},  {1992, 2, 29, 0},
      {2000, 2, 29, 0},  {2099, 12, 31, 0}, {1980, 1, 1, 0},
  };
  for (const auto& d : dates) {
    // Starts each case from the same moment, since an accepted date moves the clock. A refused one
    // must leave it exactly here, and an accepted one must keep 09:00.
    Fix(DateTime{1991, 1, 5, 9, 0, 0, 0});
    EXPECT_EQ(SetDate(d.year, d.month, d.day), d.result)
        << d.year << "-" << d.month << "-" << d.day;
    DateTime t = Now();
    if (d.result == 0)
      ExpectMoment(t, d.year, d.month, d.day, 9, 0, 0, 0);
    else
      ExpectMoment(t, 1991, 1, 5, 9, 0, 0, 0);
  }
  struct Time {
    int hour, minute, second, hundredths;
  } times[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 100}, {-1, 0, 0, 0}};
  Fix(DateTime{1991, 1, 5, 9, 0, 0, 0});
  for (const auto& t : times) EXPECT_EQ(SetTime(t.hour, t.minute, t.second, t.hundredths), 1);
  ExpectMoment(Now(), 1991, 1, 5, 9, 0, 0, 0);
  EXPECT_EQ(SetTime(23, 59, 59, 99), 0);
  ExpectMoment(Now(), 1991, 1, 5, 23, 59, 59, 99);
}

TEST_F(ClockTest, Weekdays) {
  EXPECT_EQ(Weekday(1991, 1, 5), 6);  // a Saturday
  EXPECT_EQ(Weekday(1980, 1, 1), 2);
  EXPECT_EQ(Weekday(2000, 2, 29), 2);
  EXPECT_EQ(Weekday(2099, 12, 31), 4);
  // A date before 1970 has a negative day number, here -4, which must still come out as 0 for
  // Sunday.
  EXPECT_EQ(Weekday(1969, 12, 28), 0);
}

TEST_F(ClockTest, KstClockFixesTheClockAtFirstUse) {
  FirstUse("1995-06-15 13:45:30", nullptr);
  // This call is the first use: it reaches State(), which finds no mark and reads KST_CLOCK.
  EXPECT_TRUE(IsFixed());
  ExpectMoment(Now(), 1995, 6, 15, 13, 45, 30, 0);
}

TEST_F(ClockTest, HeadlessRunStartsOnTheFifthOfJanuary1991) {
  FirstUse(nullptr, "keys.txt");
  EXPECT_TRUE(IsFixed());
  ExpectMoment(Now(), 1991, 1, 5, 9, 0, 0, 0);
  // Wipes the area again; otherwise the clock fixed above would stay and the new variable would
  // not be read.
  FirstUse("2001-02-03 04:05:06", "keys.txt");  // KST_CLOCK wins
  ExpectMoment(Now(), 2001, 2, 3, 4, 5, 6, 0);
}

TEST_F(ClockTest, WithoutTheVariablesTheClockFollowsTheHost) {
  FirstUse(nullptr, nullptr);
  EXPECT_FALSE(IsFixed());
  std::time_t host = std::time(nullptr);
  std::tm local{};
  localtime_r(&host, &local);
  EXPECT_EQ(Now().year, local.tm_year + 1900);
}

TEST_F(ClockTest, AnUnreadableKstClockIsReported) {
  // Each text fails at a different step: too few fields, no such day, no such hour, no number at
  // all, and text left over after the seconds.
  for (const char* bad : {"1995-06-15", "1995-02-30 10:00:00", "1995-06-15 25:00:00", "tomorrow",
                          "1995-06-15 13:45:30x"}) {
    FirstUse(bad, nullptr);
    // The capture must begin before IsFixed(), because the message is printed during that first
    // use. With KST_KEYS unset, the clock is then left following the host.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(IsFixed()) << bad;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("KST_CLOCK"), std::string::npos);
  }
}

}  // namespace
}  // namespace plat::clock
