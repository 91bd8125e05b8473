// The product banner: a blue bar across the top line with the program's name
// and notice, centred, in class colours.
#pragma once

#include <string>
#include <string_view>

namespace door {

// "MORVANDEL V1.00", "+", and the notice (which begins with two blanks).
std::string BannerText();
// The text behind (80 - length) div 2 blanks, so that it stands centred.
std::string CentredOnLine(std::string_view text);

// Clears the screen and draws the banner bar, then an empty line.
void ShowBanner();

}  // namespace door
