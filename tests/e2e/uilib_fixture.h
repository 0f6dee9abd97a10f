// The window and field-entry library's end-to-end tests: KTUI drives it
// through the run-time module, headless under the launcher; the fixture runs it
// with a list of actions and reads the results it logs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace kst::test {

// Default colours: reverse 0x70, high 0x0F, flash 0x87, zoom 0x07; the
// launcher's shadow attribute 0x08. FILL paints the screen in 0x1E.
inline constexpr uint8_t kReverse = 0x70, kHigh = 0x0F, kFlash = 0x87, kZoom = 0x07, kShadow = 0x08,
                         kFilled = 0x1E;
inline const std::string kFill = "FILL 2E 1E ";

class Ui : public testing::Test {
 protected:
  RunResult Run(const std::string& keys, const std::string& actions) {
    std::istringstream in("KTUI " + actions);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    RunResult r = kst_.Run(keys, words);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.Count("ktui failed"), 0) << r.output;
    return r;
  }
  // The events "ktui WHAT ..." without the prefix.
  static std::vector<std::string> Logged(const RunResult& r, const std::string& what) {
    std::vector<std::string> found;
    for (const std::string& e : r.events)
      if (e.rfind("ktui " + what + " ", 0) == 0) found.push_back(e.substr(6 + what.size()));
    return found;
  }
  static int ErrorBeeps(const RunResult& r) { return r.Count("tone ") / 2; }

  Installation kst_;
};

}  // namespace kst::test
