/*
 * Checks the glyph table in both directions: chosen bytes against their expected UTF-8 text, then
 * all 256 bytes, decoding each glyph and looking it up again with FromCodePoint.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace plat::term {
namespace {

TEST(Glyphs, CodePage437) {
  struct G {
    int character;
    const char* glyph;
  };
  const G glyphs[] = {{0, " "},    {1, "☺"},    {7, "•"},    {0x0D, "♪"}, {0x18, "↑"},
                      {0x1B, "←"}, {'A', "A"},  {0x7F, "⌂"}, {0x82, "é"}, {0xB0, "░"},
                      {0xB3, "│"}, {0xBA, "║"}, {0xC4, "─"}, {0xC9, "╔"}, {0xCD, "═"},
                      {0xDB, "█"}, {0xDF, "▀"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, " "}};
  for (const G& g : glyphs)
    EXPECT_STREQ(Glyph(static_cast<uint8_t>(g.character)), g.glyph) << g.character;
  // Never a control byte, and every glyph but the two blanks is told back.
  for (int c = 0; c < 256; ++c) {
    const char* glyph = Glyph(static_cast<uint8_t>(c));
    // The cast matters where char is signed, as UTF-8 lead bytes would compare as negative. An
    // empty string fails here too.
    ASSERT_GE(static_cast<unsigned char>(glyph[0]), 0x20u) << c;
    if (c != 0 && c != 255 && c != ' ') {
      // Undoes the encoding by its lead byte: C3 A9 gives 3 << 6 | 0x29 = 0xE9, which must lead
      // back to byte 0x82.
      char32_t code = 0;
      auto u = reinterpret_cast<const unsigned char*>(glyph);
      if (u[0] < 0x80)
        code = u[0];
      else if (u[0] < 0xE0)
        code = ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
      else
        code = ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
      EXPECT_EQ(FromCodePoint(code), c);
    }
  }
}

}  // namespace
}  // namespace plat::term
