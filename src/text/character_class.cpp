// The class colours of characters (code page 437 bytes).
#include "text/character_class.h"

#include "platform/pc_colour.h"

namespace text {

uint8_t CharacterClassColour(uint8_t c) {
  if (c < 32) return platform::kLightCyan;  // control characters
  if (c == 32) return platform::kWhite;     // blank
  if (c >= '0' && c <= '9') return platform::kLightCyan;
  if (c >= 'A' && c <= 'Z') return platform::kLightGrey;
  if (c >= 'a' && c <= 'z') return platform::kWhite;
  if (c >= 123) return platform::kLightCyan;  // above "z": box drawing, accents
  return platform::kLightBlue;                // 33-47, 58-64, 91-96
}

}  // namespace text

namespace text {

std::vector<ClassColourRun> SplitByClassColour(std::string_view text) {
  std::vector<ClassColourRun> runs;
  for (char ch : text) {
    uint8_t colour = CharacterClassColour(static_cast<uint8_t>(ch));
    if (runs.empty() || runs.back().colour != colour) runs.push_back({colour, {}});
    runs.back().text += ch;
  }
  return runs;
}

void WriteClassColoured(std::string_view text, const ClassColourOutput& output) {
  for (const ClassColourRun& run : SplitByClassColour(text)) {
    output.setColour(run.colour);
    for (char ch : run.text) output.writeCharacter(ch);
  }
}

}  // namespace text
