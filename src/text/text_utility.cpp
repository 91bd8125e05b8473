// Upper case (a to z only) and repeated characters.
#include "text/text_utility.h"

namespace text {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

std::string RepeatChar(char character, int count) {
  return count > 0 ? std::string(static_cast<size_t>(count), character) : std::string();
}

}  // namespace text
