// Text helpers of the editor: upper case of the letters a to z only, and a
// run of one character.
#pragma once

#include <string>
#include <string_view>

namespace textui {

std::string UpperCase(std::string_view text);
std::string RepeatChar(char character, int count);

}  // namespace textui
