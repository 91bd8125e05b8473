// The status message screen: the nine texts the door shows for what a user
// on a line is doing, and for a line with nobody on it, edited in the
// configuration record in memory.
#pragma once

namespace config_editor {

// The item highlighted when the screen opens goes back to the first; the
// main menu does so each time it is shown.
void ResetRememberedMessageItem();

// Runs until Escape in its menu, then closes its window.
void StatusMessageScreen();

}  // namespace config_editor
