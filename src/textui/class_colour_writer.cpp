// WriteClassColoured over the text output of the screen.
#include "textui/class_colour_writer.h"

#include "platform/crt.h"
#include "text/character_class.h"

namespace textui {
namespace {

void WriteCharacter(char ch) { platform::CrtWriteChar(static_cast<uint8_t>(ch)); }

}  // namespace

void WriteClassColoured(std::string_view text) {
  text::WriteClassColoured(text, {platform::CrtTextColor, WriteCharacter});
}

}  // namespace textui
