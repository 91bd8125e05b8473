// WriteClassColoured over the session layer's colour and output operations.
#include "door/class_coloured.h"

#include <cstdint>

#include "session/session_output.h"
#include "text/character_class.h"

namespace door {

void WriteClassColoured(std::string_view text) {
  int lastColour = -1;  // none set yet by this call
  for (char ch : text.substr(0, 255)) {
    uint8_t colour = text::CharacterClassColour(static_cast<uint8_t>(ch));
    if (colour != lastColour) {
      session::SessionSetForeground(colour);
      lastColour = colour;
    }
    session::SessionWrite(std::string_view(&ch, 1));
  }
}

}  // namespace door
