// Code page 437 and Unicode: the character shown for each of the 256 bytes,
// the way back for typed characters, and code page 437 text as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Unicode character shown for a code page 437 byte, and the reverse
// mapping (0 when the character has no code page 437 byte).
char32_t Cp437ToUnicode(unsigned char c);
unsigned char UnicodeToCp437(char32_t u);
std::string Cp437ToUtf8(std::string_view text);

}  // namespace platform
