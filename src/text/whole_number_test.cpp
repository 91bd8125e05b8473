// The whole-number conversion of line fields and number fields, and its
// decimal form for the numbers of the BBS files and the command line.
#include "text/whole_number.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

// Shared by the tables of both conversions. The value counts only where isNumber is true; the
// refused texts carry a 0 that is not compared.
struct NumberCase {
  std::string text;
  bool isNumber;
  int32_t value;
};

TEST(WholeNumberTest, ConvertsTheFormsTheTableAccepts) {
  const NumberCase cases[] = {
      {"007", true, 7},
      {"+5", true, 5},
      {"$A", true, 10},
      {"$ff", true, 255},
      {"  12", true, 12},
      {"-3", true, -3},
      {"-$10", true, -16},
      {"255", true, 255},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"7 ", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"ALL", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"12a", false, 0},
      {"$G", false, 0},
      {"1 2", false, 0},
      {"2147483648", false, 0},
      {"--1", false, 0},
      {"\t1", false, 0},
  };
  for (const NumberCase& c : cases) {
    // No case has -999 as its value, so finding it afterwards shows that a refused text left the
    // caller's variable alone.
    int32_t value = -999;
    EXPECT_EQ(ParseWholeNumber(c.text, &value), c.isNumber) << '"' << c.text << '"';
    EXPECT_EQ(value, c.isNumber ? c.value : -999) << '"' << c.text << '"';
  }
}

// "$A" and "-$10", numbers in the table above, are refused here because "$" is taken as a digit
// and is none.
TEST(WholeNumberTest, TheDecimalFormTakesNoHexadecimalDigits) {
  const NumberCase cases[] = {
      {"007", true, 7},
      {"  12", true, 12},
      {"-3", true, -3},
      {"+5", true, 5},
      {"-2147483648", true, INT32_MIN},
      {"$A", false, 0},
      {"-$10", false, 0},
      {"A", false, 0},
      {"2147483648", false, 0},
  };
  for (const NumberCase& c : cases) {
    int32_t value = -999;
    EXPECT_EQ(ParseDecimalNumber(c.text, &value), c.isNumber) << '"' << c.text << '"';
    EXPECT_EQ(value, c.isNumber ? c.value : -999) << '"' << c.text << '"';
  }
}

TEST(DecimalByteTest, DigitsGiveTheirValueAsAByteAndAnyOtherTextZero) {
  struct Case {
    const char* text;
    uint8_t value;
  } cases[] = {
      {"0", 0},    {"7", 7},    {"  42", 42}, {"255", 255},       {"256", 0},
      {"300", 44}, {"-1", 255}, {"", 0},      {" ", 0},           {"-", 0},
      {"12a", 0},  {"1 2", 0},  {"\t5", 0},   {"99999999999", 0}, {"$10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalByte(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace text
