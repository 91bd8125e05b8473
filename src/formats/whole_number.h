// The conversion of a text into a whole number, as both programs apply it to
// the line field of SEMA.DAT and the editor to its number fields: leading
// blanks, an optional sign, then decimal digits or "$" and hexadecimal
// digits, and nothing behind them.
#pragma once

#include <cstdint>
#include <string_view>

namespace formats {

// True and the value when the whole text is a number in 32-bit range; false
// (value untouched) for an empty text, trailing characters or an overflow.
bool ParseWholeNumber(std::string_view text, int32_t* value);

}  // namespace formats
