// The terminal database's word, and the name's guess where it says nothing.
#include "platform/launcher/terminfo.h"

#include <gtest/gtest.h>

#include <string>

namespace kst {
namespace {

TEST(Terminfo, TheDatabaseSaysWhatATerminalCanDo) {
  struct Case {
    const char* term;
    bool cursor, shapes;
    std::string enter, leave;
  } cases[] = {
      // xterm: its alternate screen also keeps the window's title.
      {"xterm", true, true, "\x1b[?1049h\x1b[22;0;0t", "\x1b[?1049l\x1b[23;0;0t"},
      // The console has no alternate screen nor shapes in the database: the guess stays.
      {"linux", true, false, "\x1b[?1049h", "\x1b[?1049l"},
      {"dumb", false, false, "\x1b[?1049h", "\x1b[?1049l"},
      // No entry: the name's guess.
      {"kst-no-such-terminal", true, true, "\x1b[?1049h", "\x1b[?1049l"},
      {"", true, false, "\x1b[?1049h", "\x1b[?1049l"},
  };
  for (const Case& c : cases) {
    plat::term::Capabilities caps = ReadCapabilities(c.term);
    EXPECT_TRUE(caps.known) << c.term;
    EXPECT_EQ(bool(caps.cursorAddressing), c.cursor) << c.term;
    EXPECT_EQ(bool(caps.shapes), c.shapes) << c.term;
    EXPECT_EQ(caps.enterScreen, c.enter) << c.term;
    EXPECT_EQ(caps.leaveScreen, c.leave) << c.term;
  }
}

}  // namespace
}  // namespace kst
