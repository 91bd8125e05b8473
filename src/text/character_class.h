// The colour of a character by its class, with which both programs write
// texts character by character: control characters, digits and everything
// above "z" light cyan, the blank and lower-case letters white, upper-case
// letters light grey, punctuation and symbols light blue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

uint8_t CharacterClassColour(uint8_t character);

// A text cut where the class colour changes: a writer sets the colour once
// per run (an empty text gives no run, so no colour is set).
struct ClassColourRun {
  uint8_t colour;
  std::string text;
};
std::vector<ClassColourRun> SplitByClassColour(std::string_view text);

// Where a class-coloured text goes: the colour is set through one function,
// every character written by itself through the other.
struct ClassColourOutput {
  void (*setColour)(uint8_t colour);
  void (*writeCharacter)(char character);
};

// WriteClassColoured of both programs: the text one character at a time,
// the colour set only where the class colour differs from the one this call
// set last (none at first). An empty text sets no colour; no line break.
void WriteClassColoured(std::string_view text, const ClassColourOutput& output);

}  // namespace text
