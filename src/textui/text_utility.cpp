// Upper case (a to z only) and repeated characters.
#include "textui/text_utility.h"

#include "platform/dos_path.h"

namespace textui {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = platform::AsciiUpper(ch);
  return upper;
}

std::string RepeatChar(char character, int count) {
  return count > 0 ? std::string(static_cast<size_t>(count), character) : std::string();
}

}  // namespace textui
