// WriteClassColoured over the text output of the screen.
#include "textui/class_colour_writer.h"

#include "formats/character_class.h"
#include "platform/screen.h"

namespace textui {

void WriteClassColoured(std::string_view text) {
  for (const formats::ClassColourRun& run : formats::SplitByClassColour(text)) {
    platform::CrtTextColor(run.colour);
    platform::CrtWrite(run.text);
  }
}

}  // namespace textui
