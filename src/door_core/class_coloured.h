// Text written character by character in the colour of each character's
// class (control characters, blank, punctuation, digits, capitals, small
// letters, everything above "z").
#pragma once

#include <string_view>

namespace door {

// Writes the text (at most 255 characters) through the session layer; the
// colour is set only where it differs from the one this call set last. No
// line break.
void WriteClassColoured(std::string_view text);

}  // namespace door
