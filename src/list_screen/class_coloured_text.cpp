// ClassColouredText: the class colours of the characters as ANSI sequences.
#include "list_screen/class_coloured_text.h"

#include "platform/pc_colour.h"
#include "text/character_class.h"

namespace list_screen {

std::string_view ClassSequence(unsigned char character) {
  switch (text::CharacterClassColour(character)) {
    case platform::kWhite:
      return "\x1b[1;37m";
    case platform::kLightBlue:
      return "\x1b[1;34m";
    case platform::kLightGrey:
      return "\x1b[0;37m";
    default:  // light cyan: control characters, digits, everything above "z"
      return "\x1b[1;36m";
  }
}

std::string ClassColouredText(std::string_view text) {
  std::string result;
  std::string_view inserted;  // none before the first character
  for (char ch : text) {
    std::string_view sequence = ClassSequence(static_cast<unsigned char>(ch));
    size_t needed = 1 + (sequence == inserted ? 0 : sequence.size());
    if (result.size() + needed > kColouredTextMax) break;
    if (sequence != inserted) {
      result += sequence;
      inserted = sequence;
    }
    result += ch;
  }
  return result;
}

}  // namespace list_screen
