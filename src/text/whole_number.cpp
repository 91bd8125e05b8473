// Whole-number conversion of texts: blanks, sign, decimal or "$" + hex.
#include "text/whole_number.h"

namespace text {
namespace {

// "A" to "F" count 10 to 15 in either case. The base decides last: 10 is not below base 10, so a
// hexadecimal letter in a decimal text gives -1 like any other foreign character.
int DigitValue(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9')
    digit = c - '0';
  else if (c >= 'A' && c <= 'F')
    digit = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    digit = c - 'a' + 10;
  return digit < base ? digit : -1;
}

bool Parse(std::string_view text, bool allowHex, int32_t* value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (allowHex && i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;  // no digits at all
  // Held in 64 bits and checked after each digit, so it is at most 2147483648 before the next
  // multiplication and cannot overflow, however long the text.
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // One more than INT32_MAX is let through because the sign is applied later: -2147483648 is in
    // range.
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  int64_t result = negative ? -magnitude : magnitude;
  // Without a minus sign, 2147483648 gets through the loop and is refused here.
  if (result > INT32_MAX) return false;
  *value = static_cast<int32_t>(result);
  return true;
}

}  // namespace

bool ParseWholeNumber(std::string_view text, int32_t* value) { return Parse(text, true, value); }

bool ParseDecimalNumber(std::string_view text, int32_t* value) { return Parse(text, false, value); }

uint8_t DecimalByte(std::string_view text) {
  int32_t value = 0;
  if (!ParseDecimalNumber(text, &value)) return 0;
  // Keeps the low byte: 300 gives 300 - 256 = 44, and -1 gives 255.
  return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace text
