// Tests of ClassColouredText: the sequence of each class, sequences only
// where the class sequence changes, and the cut at 255 characters that never
// splits a sequence.
#include "list_screen/class_coloured_text.h"

#include <gtest/gtest.h>

namespace list_screen {
namespace {

const std::string kCyan = "\x1b[1;36m";
const std::string kWhite = "\x1b[1;37m";
const std::string kBlue = "\x1b[1;34m";
const std::string kGrey = "\x1b[0;37m";

TEST(ClassColouredTextTest, Sequences) {
  struct Case {
    std::string text;
    std::string coloured;
  };
  const Case cases[] = {
      {"", ""},
      {"A", kGrey + "A"},
      {"Ab1", kGrey + "A" + kWhite + "b" + kCyan + "1"},
      {"ab cd", kWhite + "ab cd"},
      {"\x01\x1f", kCyan + "\x01\x1f"},
      {"!/:@[`", kBlue + "!/:@[`"},
      {"09", kCyan + "09"},
      {"AZ", kGrey + "AZ"},
      {"az", kWhite + "az"},
      {"{\xc4\xff", kCyan + "{\xc4\xff"},
      // Digits and the characters above "z" share light cyan: one sequence.
      {"1{", kCyan + "1{"},
      {"A1A", kGrey + "A" + kCyan + "1" + kGrey + "A"},
      {"12:30", kCyan + "12" + kBlue + ":" + kCyan + "30"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassColouredText(c.text), c.coloured) << c.text;
}

TEST(ClassColouredTextTest, EveryCodeGetsTheSequenceOfItsClass) {
  for (int code = 0; code < 256; ++code) {
    std::string expected;
    if (code <= 31 || (code >= 48 && code <= 57) || code >= 123) expected = kCyan;
    if (code == 32 || (code >= 97 && code <= 122)) expected = kWhite;
    if ((code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96))
      expected = kBlue;
    if (code >= 65 && code <= 90) expected = kGrey;
    std::string ch(1, static_cast<char>(code));
    EXPECT_EQ(ClassColouredText(ch), expected + ch) << code;
  }
}

TEST(ClassColouredTextTest, ResultIsAtMost255AndCutOnlyBetweenCharacters) {
  // Alternating classes: every character carries a sequence of 7 bytes.
  std::string text;
  for (int i = 0; i < 100; ++i) text += i % 2 == 0 ? "A" : "a";
  std::string coloured = ClassColouredText(text);
  EXPECT_LE(coloured.size(), kColouredTextMax);
  // 31 pieces of 8 bytes fit (248); the 32nd would end at 256.
  EXPECT_EQ(coloured.size(), 248u);
  EXPECT_EQ(coloured.substr(coloured.size() - 8), kGrey + "A");
  // A single class: one sequence and 248 characters.
  std::string plain = ClassColouredText(std::string(300, 'x'));
  EXPECT_EQ(plain, kWhite + std::string(248, 'x'));
}

TEST(ClassColouredTextTest, AFullResultEndsWithACharacterNotASequence) {
  // For every length of a one-class prefix, the last piece would be cut at a
  // different byte of its sequence; the result always ends in a character.
  for (size_t prefix = 240; prefix <= 255; ++prefix) {
    std::string text = std::string(prefix, 'a') + "A1A1A1";
    std::string coloured = ClassColouredText(text);
    ASSERT_LE(coloured.size(), kColouredTextMax) << prefix;
    size_t lastEsc = coloured.rfind('\x1b');
    ASSERT_NE(lastEsc, std::string::npos);
    // The last sequence is whole and followed by its character.
    EXPECT_GE(coloured.size(), lastEsc + 8) << prefix;
    EXPECT_NE(coloured.back(), 'm') << prefix;
  }
}

}  // namespace
}  // namespace list_screen
