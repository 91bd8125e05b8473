// Code page 437 and Unicode: the glyph table, the way back, UTF-8 text, and
// that every glyph takes one terminal column.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

namespace platform {
namespace {

// Checks both directions of the byte-to-glyph mapping, first on hand-picked bytes and then over
// the byte range, and the UTF-8 text built from it. Bytes 0x00 and 0x20 both show as a blank, so
// byte 0 has no way back and the round trip starts at 1. The reverse direction uses 0 as its
// answer for no match.
TEST(Cp437Test, GlyphsOfSelectedBytes) {
  const struct {
    unsigned char byte;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'},
      {0x0D, U'\u266A'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},
      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x84, U'\u00E4'},
      {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBF, U'\u2510'}, {0xC4, U'\u2500'},
      {0xC9, U'\u2554'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
      {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int{c.byte};
  }
}

// Byte 0x7F falls in the else branch because it shows as a house glyph, U+2302, not as ASCII. The
// set size of 255 proves that bytes 1 to 255 share no glyph, without which the way back would be
// ambiguous.
TEST(Cp437Test, EveryByteComesBackFromItsGlyph) {
  std::set<char32_t> glyphs;
  for (int c = 1; c < 256; ++c) {
    char32_t glyph = Cp437ToUnicode(static_cast<unsigned char>(c));
    glyphs.insert(glyph);
    if (c >= 0x20 && c < 0x7F) {
      EXPECT_EQ(glyph, static_cast<char32_t>(c));
    } else {
      EXPECT_GE(glyph, 0xA0u) << "byte " << c << " shows as a printable glyph";
      EXPECT_EQ(UnicodeToCp437(glyph), c) << "byte " << c;
    }
  }
  EXPECT_EQ(glyphs.size(), 255u);
}

// Control characters map to their own value although the same byte also has a glyph: U+0001 and
// U+263A both give byte 1.
TEST(Cp437Test, TypedCharactersToBytes) {
  const struct {
    char32_t typed;
    unsigned char byte;
  } cases[] = {
      {U'a', 'a'},        {U'\t', 9},        {U'\x1B', 27},     {U'\x01', 1},
      {U'\u263A', 0x01},  {U'\u00FC', 0x81}, {U'\u00DC', 0x9A}, {U'\u00DF', 0xE1},
      {U'\u2588', 0xDB},  {U'\u00A0', 0xFF}, {U'\u20AC', 0},    {U'\u4E00', 0},
      {U'\U0001F600', 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeToCp437(c.typed), c.byte) << "U+" << std::hex << uint32_t{c.typed};
  }
}

TEST(Cp437Test, TextToUtf8) {
  EXPECT_EQ(Cp437ToUtf8("\xFA\xF9\xFE "), "·∙■ ");
  EXPECT_EQ(Cp437ToUtf8("\xDA\xC4\xBF\x01\xB0\xDB"), "┌─┐☺░█");
  // The explicit length keeps the NUL inside the text; a plain literal would end at "A".
  EXPECT_EQ(Cp437ToUtf8(std::string("A\0B", 3)), "A B");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

TEST(Cp437Test, EveryGlyphIsOneColumnWide) {
  // wcwidth depends on LC_CTYPE, hence the switch to UTF-8. The old name is copied because a later
  // setlocale call may overwrite the returned string.
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(c)))), 1)
        << "byte " << c;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace platform
