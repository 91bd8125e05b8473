// The head of every list of the door (the caller lists, and the title of the
// who-is-online page): the banner, the title centred and underlined, the
// column header and a rule beneath it.
#pragma once

#include <string_view>

namespace list_screen {

// Blanks in front of a title so that it stands centred on 80 columns; none
// for a title of 80 characters or more.
int TitleIndent(std::string_view title);

void ShowListHeader(std::string_view title, std::string_view columnHeader);

}  // namespace list_screen
