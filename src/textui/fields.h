// One-line entry fields: a text field and a digit field, each drawn in its
// colours over a row of fill characters and read key byte by key byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc_colour.h"
#include "textui/screen_position.h"

namespace textui {

// Where a field stands: its first character at the position, width
// characters long.
struct FieldPlace {
  ScreenPosition at;
  int width = 1;
};

// The colours of the typed text and the character that fills the rest.
struct FieldStyle {
  uint8_t colour = platform::kLightGrey;
  uint8_t background = platform::kBlack;
  char fillChar = ' ';
};

// Backspace removes the last character, Enter ends with the typed text,
// Escape with the initial text; an extended key (cursor keys, function keys:
// a 0 byte and its scan code) beeps and is ignored; every other
// key byte is appended while the text is shorter than width. An initial text
// longer than width is shown whole and can only be shortened.
std::string TextField(const FieldPlace& place, const FieldStyle& style, std::string_view initial);

// Digits are appended to the number shown (7 then 5 gives 75) up to width;
// Backspace removes one; any other key but Enter and Escape sounds a tone,
// an extended key (a 0 byte and its scan code) once, as one key.
// Enter gives the text as a whole number (0 when it is none or does not fit
// in 16 bits), Escape the initial number.
int16_t NumberField(const FieldPlace& place, const FieldStyle& style, int16_t initial);

}  // namespace textui
