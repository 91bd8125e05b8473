// Reading a decimal number from text in the manner of a DOS program's
// number conversion: the whole text must be the number.
#include "session/bbs_decimal.h"

#include <cstdint>

namespace session {

uint8_t DecimalByte(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return 0;  // beyond a 32-bit number: not a number
  }
  if (negative) value = -value;
  return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace session
