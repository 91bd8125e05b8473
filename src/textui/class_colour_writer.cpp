// WriteClassColoured over the text output of the screen.
#include "textui/class_colour_writer.h"

#include "platform/screen.h"
#include "text/character_class.h"

namespace textui {

void WriteClassColoured(std::string_view text) {
  for (const text::ClassColourRun& run : text::SplitByClassColour(text)) {
    platform::CrtTextColor(run.colour);
    platform::CrtWrite(run.text);
  }
}

}  // namespace textui
