// Text helpers of both programs: upper case of the letters a to z only, and
// a run of one character.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Every "a" to "z" as its capital; every other byte, the accented letters of
// code page 437 included, stays as it is.
std::string UpperCase(std::string_view text);
// count copies of the character; none for a count of 0 or less.
std::string RepeatChar(char character, int count);

}  // namespace text
