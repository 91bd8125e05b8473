// Tests of the utility routines: the edge cases of each, a calendar walk for
// the day count, and FastPos against a plain search on random texts.
#include "session/utility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/environment.h"
#include "session/stored_text.h"

namespace session {
namespace {

// Checks each utility routine against tables of hand-picked cases, and the ones with more involved
// arithmetic or searching also against a simpler calculation of the same result. IntPower is
// compared with a plain multiplication loop, DayNumber with the calendar of std::chrono, and
// FastPos with std::string::find. The stored texts are scrambled and read back, both at run time
// and from a literal built at compile time. The random generators have fixed seeds, so a failing
// round comes back on the next run.
TEST(AddBackslashTest, AppendsThePathsOwnSeparator) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\BBS", "C:\\BBS\\"},        {"C:\\BBS\\", "C:\\BBS\\"},       {"", "/"},
      {"/srv/bbs/ra", "/srv/bbs/ra/"}, {"/srv/bbs/ra/", "/srv/bbs/ra/"}, {"RA", "RA/"},
      {"C:\\RA/sub", "C:\\RA/sub/"},   {"/srv\\ra", "/srv\\ra\\"},
  };
  // In the two mixed paths the last separator decides which one is appended.
  for (const Case& c : cases) {
    std::string path = c.path;
    AddBackslash(path);
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

TEST(GetProgramDirectoryTest, IsTheDirectoryOfTheRunningProgram) {
  std::string directory = GetProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.front(), '/');
  EXPECT_EQ(directory.back(), '/');
  EXPECT_EQ(platform::ProgramPath(), directory + "session_test");
}

TEST(TwoDigitsTest, LeadingZeroBelowTen) {
  struct Case {
    int32_t value;
    const char* expected;
  } cases[] = {{0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {59, "59"}, {1994, "1994"}};
  // Values above 99 are not cut to two digits: 1994 stays whole.
  for (const Case& c : cases) EXPECT_EQ(TwoDigits(c.value), c.expected) << c.value;
}

TEST(HexWordTest, FourCapitalDigits) {
  struct Case {
    uint16_t value;
    const char* expected;
  } cases[] = {{0, "0000"}, {4660, "1234"}, {65535, "FFFF"}, {0x00AB, "00AB"}, {0xA0F1, "A0F1"}};
  for (const Case& c : cases) EXPECT_EQ(HexWord(c.value), c.expected) << c.value;
}

TEST(IntPowerTest, PowersWrapAt32BitsExponentZeroGivesOneAndANegativeOneTheBase) {
  struct Case {
    int32_t base;
    int32_t exponent;
    int32_t expected;
  } cases[] = {
      {2, 7, 128},
      {5, 0, 1},
      {5, 1, 5},
      {5, -3, 5},
      {0, 0, 1},
      {-2, 3, -8},
      {2, 31, INT32_MIN},
      {2, 32, 0},
      {10, 9, 1000000000},
      {10, 10, 1410065408},
      // Huge exponents wrap the same way and return promptly.
      {3, INT32_MAX, -1431655765},
      {7, 1000003, 1327885143},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IntPower(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
}

TEST(IntPowerTest, EqualsRepeatedWrappingMultiplication) {
  std::mt19937 random(77);
  for (int round = 0; round < 300; ++round) {
    auto base = static_cast<int32_t>(random());
    auto exponent = static_cast<int32_t>(random() % 300);
    // Unsigned, because overflow of a signed product would be undefined while this one wraps.
    uint32_t product = static_cast<uint32_t>(base);
    // The product starts as the base itself, so counting from 2 gives exponent - 1
    // multiplications.
    for (int32_t step = 2; step <= exponent; ++step) product *= static_cast<uint32_t>(base);
    // The loop leaves the base for exponent 0 as well, so that case is set apart.
    int32_t expected = exponent == 0 ? 1 : static_cast<int32_t>(product);
    EXPECT_EQ(IntPower(base, exponent), expected) << base << "^" << exponent;
  }
}

TEST(BitIsSetTest, BitsOfTheNumberAreSetAndBitsBeyond31NeverAre) {
  struct Case {
    uint16_t bit;
    int32_t value;
    bool expected;
  } cases[] = {
      {7, 143, true},  {0, 1, true},       {7, 15, false},        {0, 2, false},
      {0, -1, true},   {1, -1, true},      {31, INT32_MIN, true}, {31, INT32_MAX, false},
      {32, -1, false}, {65535, -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BitIsSet(c.bit, c.value), c.expected) << c.bit << " of " << c.value;
}

TEST(MonthLengthTest, DaysOfEachMonth) {
  const int kCommonYear[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(MonthLength(month, false), kCommonYear[month - 1]) << month;
    EXPECT_EQ(MonthLength(month, true), month == 2 ? 29 : kCommonYear[month - 1]) << month;
  }
  EXPECT_EQ(MonthLength(0, false), 0);
  EXPECT_EQ(MonthLength(13, true), 0);
}

TEST(DayNumberTest, DaysCountOnAcrossMonthsAndLeapYearsAndOddMonthsRollOver) {
  EXPECT_EQ(DayNumber(1977, 1, 1), 1);
  EXPECT_EQ(DayNumber(1980, 3, 1), 1156);
  EXPECT_EQ(DayNumber(1997, 1, 1) - DayNumber(1996, 12, 31), 1);
  EXPECT_EQ(DayNumber(1980, 2, 29) + 1, DayNumber(1980, 3, 1));
  EXPECT_EQ(DayNumber(1981, 2, 28) + 1, DayNumber(1981, 3, 1));
  // Months beyond December have no length.
  EXPECT_EQ(DayNumber(1977, 13, 1), DayNumber(1978, 1, 1));
  EXPECT_EQ(DayNumber(1977, 65535, 1), DayNumber(1978, 1, 1));
  // Years up to 1976 count as that many years, and stay quick.
  EXPECT_EQ(DayNumber(0, 1, 1), 1);
  EXPECT_EQ(DayNumber(1, 1, 1), 1);
  EXPECT_EQ(DayNumber(1976, 1, 1), 1975 * 365 + 1975 / 4 + 1);
  EXPECT_EQ(DayNumber(65535, 1, 1), (65535 - 1977) * 365 + (65535 - 1977) / 4 + 1);
}

TEST(DayNumberTest, ConsecutiveDatesGiveConsecutiveNumbers) {
  using namespace std::chrono;
  sys_days day = sys_days{year{1977} / January / 1};
  // Every fourth year is a leap year throughout this range, 2000 included. DayNumber also gives
  // 2100 a February 29, which the calendar lacks, so a later end would fail from March 2100.
  sys_days end = sys_days{year{2099} / December / 31};
  int32_t expected = 1;
  for (; day <= end; day += days{1}, ++expected) {
    year_month_day date{day};
    int32_t number = DayNumber(static_cast<uint16_t>(static_cast<int>(date.year())),
                               static_cast<uint16_t>(static_cast<unsigned>(date.month())),
                               static_cast<uint16_t>(static_cast<unsigned>(date.day())));
    // A wrong day would shift all later ones too, so the walk stops at the first difference.
    ASSERT_EQ(number, expected) << static_cast<int>(date.year()) << "-"
                                << static_cast<unsigned>(date.month()) << "-"
                                << static_cast<unsigned>(date.day());
  }
}

TEST(FastPosTest, TheFirstPlaceOfThePatternCountsFromOneAndNoneIsZero) {
  struct Case {
    std::string pattern;
    std::string text;
    int expected;
  } cases[] = {
      {";", "12;40", 3},     {"ab", "xxabab", 3},
      {"", "abc", 0},        {"a", "", 0},
      {"", "", 0},           {"abc", "ab", 0},
      {"abc", "abc", 1},     {"bab", "abababab", 2},
      {"aab", "aaaaaab", 5}, {"\xFF\x01", std::string("\x01\xFF\xFF\x01", 4), 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FastPos(c.pattern, c.text), c.expected) << c.pattern << " in " << c.text;
}

TEST(FastPosTest, SearchesShortStringsOnly) {
  std::string text(300, 'x');
  text.replace(250, 3, "abc");
  EXPECT_EQ(FastPos("abc", text), 251);
  // The first copy must go, or it would be found before the one past the limit.
  text.replace(250, 3, "xxx");
  text.replace(260, 3, "abc");  // beyond the 255 characters of a short string
  EXPECT_EQ(FastPos("abc", text), 0);
}

TEST(FastPosTest, AgreesWithAPlainSearch) {
  std::mt19937 random(4711);
  // Few different letters make repeats and near matches frequent. The explicit length keeps the
  // zero byte, which would otherwise end the literal.
  const std::string alphabets[] = {"ab", "abc", std::string("\x00\xFF", 2), "abcdefgh"};
  for (int round = 0; round < 20000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    std::string pattern;
    std::string text;
    // Patterns of 0 to 6 and texts of 0 to 39 characters include empty ones and patterns longer
    // than their text.
    size_t patternLength = random() % 7;
    size_t textLength = random() % 40;
    for (size_t i = 0; i < patternLength; ++i)
      pattern.push_back(alphabet[random() % alphabet.size()]);
    for (size_t i = 0; i < textLength; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    // std::string::find reports an empty pattern at index 0, while FastPos returns 0 for "not
    // found", so the empty pattern is set apart.
    size_t found = pattern.empty() ? std::string::npos : text.find(pattern);
    int expected = found == std::string::npos ? 0 : static_cast<int>(found + 1);
    ASSERT_EQ(FastPos(pattern, text), expected) << "pattern " << pattern << " text " << text;
  }
}

TEST(StoredTextTest, BothMarkersReadBackEveryByte) {
  std::string everyByte;
  // The text holds the bytes 251 and 253 too, which must not be taken for markers inside it.
  for (int i = 0; i < 256; ++i) everyByte.push_back(static_cast<char>(i));
  for (unsigned char marker : {253, 251}) {
    std::string stored = ScrambleText(everyByte, marker);
    ASSERT_EQ(stored.size(), everyByte.size() + 1);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), marker);
    EXPECT_NE(stored.substr(1), everyByte);
    EXPECT_EQ(StoredText(stored), everyByte);
  }
}

TEST(StoredTextTest, TheTwoSubstitutionsDiffer) {
  const std::string plain = "Lines of the BBS";
  std::string stored253 = ScrambleText(plain, 253);
  std::string stored251 = ScrambleText(plain, 251);
  EXPECT_NE(stored253.substr(1), stored251.substr(1));
  EXPECT_NE(stored253.substr(1), plain);
  EXPECT_NE(stored251.substr(1), plain);
  // Read with the other marker, a text does not come back.
  EXPECT_NE(StoredText(static_cast<char>(251) + stored253.substr(1)), plain);
}

TEST(StoredTextTest, RandomTextsRoundTrip) {
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    std::string plain;
    size_t length = random() % 80;
    // Zero bytes occur as well, and a length of 0 leaves a stored text of just the marker.
    for (size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>(random() & 0xFF));
    unsigned char marker = round % 2 == 0 ? 253 : 251;
    EXPECT_EQ(StoredText(ScrambleText(plain, marker)), plain);
  }
}

TEST(StoredTextTest, UnmarkedTextsStayAsTheyAre) {
  EXPECT_EQ(StoredText(""), "");
  EXPECT_EQ(StoredText("plain"), "plain");
  // A marker with nothing behind it is an empty text, not an unmarked one.
  EXPECT_EQ(StoredText(std::string(1, static_cast<char>(253))), "");
}

TEST(StoredTextTest, CompileTimeStoredLiteralIsScrambledAndReadsBack) {
  // The constexpr variable holds the scrambled bytes as a constant. The array has 11 places for 10
  // characters, since the marker takes that of the closing zero, so view() is as long as
  // ScrambleText's result.
  static constexpr auto stored = Stored("\xFA\xF9\xFE Fehler", kStoredMarker251);
  EXPECT_EQ(stored.view(), ScrambleText("\xFA\xF9\xFE Fehler", 251));
  EXPECT_EQ(StoredText(stored.view()), "\xFA\xF9\xFE Fehler");
}

}  // namespace
}  // namespace session
