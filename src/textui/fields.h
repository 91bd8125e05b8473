// One-line entry fields: a text field and a digit field, each drawn in its
// colours over a row of fill characters and read key byte by key byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textui {

// Backspace removes the last character, Enter ends with the typed text,
// Escape with the initial text; every other key byte (the 0 and scan code
// of an extended key too) is appended while the text is shorter than width.
// An initial text longer than width is shown whole and can only be shortened.
std::string TextField(int x, int y, int width, uint8_t colour, uint8_t background, char fillChar,
                      std::string_view initial);

// Digits are appended to the number shown (7 then 5 gives 75) up to width;
// Backspace removes one; any other key but Enter and Escape sounds a tone.
// Enter gives the text as a whole number (0 when it is none or does not fit
// in 16 bits), Escape the initial number.
int16_t NumberField(int x, int y, int width, uint8_t colour, uint8_t background, char fillChar,
                    int16_t initial);

}  // namespace textui
