// A text with the colour of each character's class embedded as ANSI
// sequences, for texts that go out whole (list titles, rows, the who-is-online
// lines) instead of character by character.
#pragma once

#include <string>
#include <string_view>

namespace list_screen {

// The longest result: whatever would go beyond it is left out, a character
// and the sequence in front of it together, so that no sequence is ever cut.
constexpr size_t kColouredTextMax = 255;

// The ANSI sequence of a character's class (ESC "[1;36m", "[1;37m", "[1;34m"
// or "[0;37m").
std::string_view ClassSequence(unsigned char character);

// The text with a sequence in front of every character whose class sequence
// differs from the one inserted before it (the first character always gets
// one). At most 255 characters.
std::string ClassColouredText(std::string_view text);

}  // namespace list_screen
