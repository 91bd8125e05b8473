// The decimal numbers the BBS files and the command line carry as text (a
// COM port, a line number): leading blanks skipped, then an optional sign
// and digits filling the rest; anything else gives 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace session {

// The number's low 8 bits, or 0 when the text is not wholly a number.
uint8_t DecimalByte(std::string_view text);

}  // namespace session
