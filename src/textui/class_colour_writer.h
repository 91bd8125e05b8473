// Text written at the cursor with every character in the colour of its
// class; the colour is set only where it changes, the background is left.
#pragma once

#include <string_view>

namespace textui {

void WriteClassColoured(std::string_view text);

}  // namespace textui
