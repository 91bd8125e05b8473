// The conversion of a text into a whole number, as both programs apply it:
// leading blanks, an optional sign, then the digits, and nothing behind them.
// The line field of SEMA.DAT and the editor's number fields also take "$"
// and hexadecimal digits; the numbers of the BBS's files and of the command
// line (a COM port, a line number) are decimal.
#pragma once

#include <cstdint>
#include <string_view>

namespace text {

// True and the value when the whole text is a number in 32-bit range, in
// decimal or as "$" and hexadecimal digits; false (value untouched) for an
// empty text, trailing characters or an overflow.
bool ParseWholeNumber(std::string_view text, int32_t* value);
// The same for decimal digits only.
bool ParseDecimalNumber(std::string_view text, int32_t* value);

// A decimal number's low 8 bits, or 0 when the text is not wholly a number.
uint8_t DecimalByte(std::string_view text);

}  // namespace text
