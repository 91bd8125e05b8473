// Upper case of a to z only, and runs of one character.
#include "text/text_utility.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(UpperCaseTest, OnlyAToZChange) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"abcxyz", "ABCXYZ"},
      {"Mixed 123 {}", "MIXED 123 {}"},
      {"`az{", "`AZ{"},
      {"\x84\x81\x94\xA4", "\x84\x81\x94\xA4"},  // CP437 accented letters stay
      {"", ""},
      {"all of c:\\fd\\busy.~ \x81\x84", "ALL OF C:\\FD\\BUSY.~ \x81\x84"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperCase(c.text), c.expected) << c.text;
}

TEST(RepeatCharTest, GivesCountCopies) {
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('-', -2), "");
  EXPECT_EQ(RepeatChar('\xC4', 255), std::string(255, '\xC4'));
}

}  // namespace
}  // namespace text
