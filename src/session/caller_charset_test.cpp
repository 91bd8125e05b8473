// The caller's character set: the 128 upper code page 437 bytes as UTF-8
// (checked against the code page's published table), control bytes and
// escape sequences untouched, and typed UTF-8 back to code page 437 with its
// broken and foreign forms.
#include "session/caller_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cp437_upper_half.h"

namespace session {
namespace {

// Checks the caller's character conversion in both directions: code page 437 bytes sent out as
// UTF-8, and typed UTF-8 turned back into code page bytes. Utf8 encodes the expected characters on
// its own, so the upper-half test does not lean on the code under test, and Decoded feeds a whole
// string through the decoder. Two loops take all 256 byte values out and back again. Two tables
// then cover typed input that has no counterpart or is malformed, and the setting values that
// select a character set.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// One decoder serves the whole string, because a character's bytes arrive singly and the state
// must carry over between calls. Nothing is flushed at the end, so only what has come out by the
// last byte is compared.
std::string Decoded(const std::string& typed) {
  Utf8Decoder decoder;
  std::string out;
  for (char byte : typed) DecodeUtf8Byte(decoder, static_cast<uint8_t>(byte), &out);
  return out;
}

TEST(CallerCharsetTest, EveryUpperByteGoesOutAsItsCharacterAndComesBack) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string out;
    AppendAsUtf8(static_cast<uint8_t>(byte), &out);
    // The table starts at 80h, so byte 0x80 reads entry 0 and 0xFF reads entry 127.
    EXPECT_EQ(out, Utf8(test_support::kCp437UpperHalf[byte - 0x80])) << std::hex << byte;
    EXPECT_EQ(Decoded(out), std::string(1, static_cast<char>(byte))) << std::hex << byte;
  }
}

TEST(CallerCharsetTest, BytesBelow80hPassUnchanged) {
  for (int byte = 0; byte < 0x80; ++byte) {
    std::string out;
    AppendAsUtf8(static_cast<uint8_t>(byte), &out);
    EXPECT_EQ(out, std::string(1, static_cast<char>(byte))) << byte;
    EXPECT_EQ(Decoded(out), out) << byte;
  }
  const std::string sequence = "\x1b[0;37;40m\x1b[2J\x1b[1;1H\r\n\b\x07";
  std::string out;
  for (char byte : sequence) AppendAsUtf8(static_cast<uint8_t>(byte), &out);
  EXPECT_EQ(out, sequence);
}

TEST(CallerCharsetTest, TypedFormsThatCodePage437Lacks) {
  struct Case {
    const char* name;
    std::string typed;
    std::string expected;
  };
  // A broken sequence gives one question mark, and the byte that cut it is still decoded: in C3 C3
  // BC the first C3 becomes "?", then C3 BC is U+00FC, which is 81h. Some literals are split
  // because a following "a" or "e" is a hex digit and would be swallowed by the escape.
  const std::vector<Case> cases = {
      {"umlauts", "Gr\xC3\xBC\xC3\x9F\x65 \xC3\x84\xC3\x96\xC3\x9C",
       "Gr\x81\xE1"
       "e \x8E\x99\x9A"},
      {"euro sign", "5 \xE2\x82\xAC", "5 ?"},
      {"emoji", "\xF0\x9F\x98\x80!", "?!"},
      {"glyph of a control code", "\xE2\x98\xBA", "?"},  // U+263A is 01h's glyph, not a key
      {"house", "\xE2\x8C\x82", "?"},                    // U+2302 is 7Fh's glyph
      {"lone continuation",
       "\x80"
       "a",
       "?a"},
      {"cut by ASCII",
       "\xC3"
       "a",
       "?a"},
      {"cut by an escape", "\xE2\x94\x1b[A", "?\x1b[A"},
      {"cut by a new lead", "\xC3\xC3\xBC", "?\x81"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", "???"},  // C0, AF alone, E0 80 AF overlong
      {"surrogate", "\xED\xA0\x80", "?"},
      {"beyond Unicode", "\xF4\x90\x80\x80", "?"},
      {"not UTF-8 at all", "\xFE\xFF", "??"},
      {"no-break space", "\xC2\xA0", "\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.typed), c.expected) << c.name;
}

TEST(CallerCharsetTest, ValueOfTheVariable) {
  struct Case {
    const char* value;
    CallerCharset charset;
    bool known;
  };
  const Case cases[] = {
      {"", CallerCharset::kCp437, true},        {"utf-8", CallerCharset::kUtf8, true},
      {"UTF-8", CallerCharset::kUtf8, true},    {"utf8", CallerCharset::kUtf8, true},
      {"cp437", CallerCharset::kCp437, true},   {"CP437", CallerCharset::kCp437, true},
      {"437", CallerCharset::kCp437, true},     {"latin1", CallerCharset::kCp437, false},
      {"utf-16", CallerCharset::kCp437, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag unset fails
    // the check. Unknown values still yield code page 437; only this flag tells them from a real
    // "cp437" or an empty value.
    bool known = !c.known;
    EXPECT_EQ(CharsetFromValue(c.value, &known), c.charset) << c.value;
    EXPECT_EQ(known, c.known) << c.value;
  }
}

}  // namespace
}  // namespace session
