// The caller's character set: the 128 upper code page 437 bytes as UTF-8
// (checked against the code page's published table), control bytes and
// escape sequences untouched, and typed UTF-8 back to code page 437 with its
// broken and foreign forms.
#include "session/caller_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session {
namespace {

// Code page 437, bytes 80h to FFh, in Unicode (the published mapping).
const char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
    EXPECT_EQ(out, Utf8(kUpperHalf[byte - 0x80])) << std::hex << byte;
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
    bool known = !c.known;
    EXPECT_EQ(CharsetFromValue(c.value, &known), c.charset) << c.value;
    EXPECT_EQ(known, c.known) << c.value;
  }
}

}  // namespace
}  // namespace session
