// The start-up program's rules that need no session: the processing date
// text, the dates an operator may type, and the command-line switches.
#include <gtest/gtest.h>

#include "kustart/kustart.h"

namespace kustart {
namespace {

TEST(ProcessingDate, TextOfTheDate) {
  EXPECT_EQ(ProcessingDateText("12-31-1999"), "Dec31199912");
  EXPECT_EQ(ProcessingDateText("03-01-2001"), "Mar01190103");
  EXPECT_EQ(ProcessingDateText("01-07-1991"), "Jan07199101");
}

struct DateCase {
  const char* text;
  bool valid;
  int year, month, day;
};

TEST(ProcessingDate, TypedDates) {
  const DateCase cases[] = {
      {"12-31-1999", true, 1999, 12, 31}, {"3/1/2001", true, 2001, 3, 1},
      {"01-05-91  ", true, 1991, 1, 5},   {"01-05-05", true, 2005, 1, 5},
      {"13-45-1990", true, 1990, 13, 45},  // a number pattern: the DOS date refuses it
      {"12-31-199", false, 0, 0, 0},      {"12/31-1999", false, 0, 0, 0},
      {"12-31", false, 0, 0, 0},          {"", false, 0, 0, 0},
      {"ab-cd-efgh", false, 0, 0, 0},     {"123-1-1999", false, 0, 0, 0},
      {"1--1999", false, 0, 0, 0},
  };
  for (const DateCase& c : cases) {
    std::optional<Date> d = ParseDate(c.text);
    ASSERT_EQ(d.has_value(), c.valid) << c.text;
    if (!d) continue;
    EXPECT_EQ(d->year, c.year) << c.text;
    EXPECT_EQ(d->month, c.month) << c.text;
    EXPECT_EQ(d->day, c.day) << c.text;
  }
}

TEST(Switches, ArgumentsAreCutAtTheNextSwitch) {
  EXPECT_EQ(CompanySwitch("/C:ACME/AR"), "ACME");
  EXPECT_EQ(CompanySwitch("/C:ACME"), "ACME");
  EXPECT_EQ(CompanySwitch("/C:TOOLONGNAME"), "TOOLON");
  EXPECT_EQ(CompanySwitch("/AR"), "");
  const Text line = "/M:DAILY /AR";
  EXPECT_EQ(SwitchArgument(line, SwitchPosition(line, "/M:"), "/M:", 8, 6), "DAILY");
  const Text joined = "/M:DAILY/AR";
  EXPECT_EQ(SwitchArgument(joined, SwitchPosition(joined, "/M:"), "/M:", 8, 6), "DAILY");
}

TEST(Switches, BlankingKeepsTheNextSwitch) {
  Text line = "/A/C:ACME";
  BlankSwitch(line, SwitchPosition(line, "/A"), "/A");
  EXPECT_EQ(line, "/ /C:ACME");
  EXPECT_EQ(CompanySwitch(line), "ACME");
  Text macro = "/M:DAILY /F:14";
  BlankSwitch(macro, SwitchPosition(macro, "/M:"), "/M:");
  EXPECT_EQ(macro, "/  DAILY /F:14");
  Text app = "/AR";
  BlankSwitch(app, 1, "/AR");
  EXPECT_EQ(app, "/  ");
}

TEST(Switches, ApplicationKeys) {
  struct Case {
    const char* line;
    const char* name;
    const char* keys;
  };
  const Case cases[] = {
      {"/AR", "/AR", "\r\r\r"},      {"/OE", "/OE", "\r\rO\r"},  {"/PR", "/PR", "\r\rPP\r"},
      {"/BF", "/BF", "\rU\rB\r"},    {"/RF", "/RF", "\rU\rR\r"}, {"/AP /A", "/AP", "\r\rA\r"},
      {"/A /AR", "/AR", "\r\r\r"},   {"/A /F:1", "/A", "\r\r"},  {"/SM", "/SM", "\r"},
      {"/XT /DR", "/DR", "\r\rX\r"}, {"/F:14 /B:1", "", ""},
  };
  for (const Case& c : cases) {
    ApplicationSwitch found = FindApplicationSwitch(c.line);
    EXPECT_EQ(found.name, c.name) << c.line;
    EXPECT_EQ(found.keys, c.keys) << c.line;
  }
}

TEST(Switches, ColourTrial) {
  const ColourSet current = {7, 0, 15, 23, 24, 9};
  EXPECT_FALSE(HasColourSwitch("/AR /C:ACME"));
  EXPECT_TRUE(HasColourSwitch("/U:3"));
  EXPECT_EQ(ColourSwitchValues("/F:14 /B:1", current), (ColourSet{14, 1, 15, 23, 24, 9}));
  EXPECT_EQ(ColourSwitchValues("/F:2.6/B:1", current), (ColourSet{3, 1, 15, 23, 24, 9}));
  struct Case {
    ColourSet colours;
    bool passes;
  };
  const Case cases[] = {
      {{14, 1, 15, 23, 24, 9}, true},   // foreground 14 is tried as a background too
      {{7, 7, 15, 23, 24, 9}, false},   // B equal to F
      {{7, 0, 0, 23, 24, 9}, false},    // H equal to B
      {{7, 0, 15, 0, 24, 9}, false},    // N equal to B
      {{7, 0, 15, 23, 7, 9}, false},    // I equal to F
      {{7, 0, 15, 23, 24, 0}, false},   // U equal to B
      {{-1, 0, 15, 23, 24, 9}, false},  // negative
      {{31, 7, 15, 23, 24, 9}, true},  {{32, 7, 15, 23, 24, 9}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ColoursPass(c.colours), c.passes) << c.colours[0];
}

}  // namespace
}  // namespace kustart
