// The DORINFO lines: the COM port of line 4, the caller's name, the SBBS line
// number of a file name, and the eleven lines of the rewrite.
#include "formats/dorinfo_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formats {
namespace {

// Checks the DORINFO helpers on plain strings, without any file, mostly through tables of input
// and expected result.
TEST(DorInfoComPortTest, ThePortIsTheNumberBehindTheFirstThreeCharacters) {
  // Blanks before the number are accepted but one behind it spoils it: "COM   4" gives 4 and "COM2
  // " gives 0. The first three characters are not examined, so "XYZ7" gives 7.
  struct Case {
    const char* line;
    uint8_t port;
  } cases[] = {
      {"COM2", 2}, {"COM1", 1}, {"COM 3", 3}, {"COM   4", 4}, {"COM2 ", 0}, {"COM", 0},    {"", 0},
      {"COM0", 0}, {"COMX", 0}, {"COM2X", 0}, {"XYZ7", 7},    {"COM+2", 2}, {"COM12", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(DorInfoComPort(c.line), c.port) << '"' << c.line << '"';
}

TEST(DorInfoFileTest, CallerNameAndLineNumber) {
  EXPECT_EQ(DorInfoCallerName("JOHN", "SMITH"), "JOHN SMITH");
  // The blank between the names is added even when both are empty.
  EXPECT_EQ(DorInfoCallerName("", ""), " ");
  EXPECT_EQ(DorInfoLineNumber("DORINFO3.DEF"), 3);
  EXPECT_EQ(DorInfoLineNumber("DORINFO1.DEF"), 1);
  // Seven characters leave no eighth to read, hence 0.
  EXPECT_EQ(DorInfoLineNumber("DORINFO"), 0);
  EXPECT_EQ(DorInfoStem(2), "DORINFO2");
  // A round trip: 48 + 7 is the code of '7', and taking 48 away gives 7 again.
  EXPECT_EQ(DorInfoLineNumber(DorInfoStem(7) + ".DEF"), 7);
}

TEST(DorInfoFileTest, TheRewriteHasElevenLines) {
  std::vector<std::string> thirteen;
  for (int i = 1; i <= 13; ++i) thirteen.push_back("line " + std::to_string(i));
  struct Case {
    std::vector<std::string> old;
    uint16_t minutes;
    std::vector<std::string> rewritten;
  };
  // The cases cover too many lines, where 11 to 13 are dropped, too few, where empty ones fill up
  // to ten, and none at all with the largest 16-bit value.
  const Case cases[] = {
      {thirteen,
       42,
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
        "line 10", "42"}},
      {{"a", "b", "c"}, 0, {"a", "b", "c", "", "", "", "", "", "", "", "0"}},
      {{}, 65535, {"", "", "", "", "", "", "", "", "", "", "65535"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DorInfoRewrite(c.old, c.minutes), c.rewritten);
}

}  // namespace
}  // namespace formats
