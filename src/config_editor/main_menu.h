// The editor's start-up and main menu: MORV.CFG loaded (or its defaults),
// the banner, and the menu of the three editing screens and EXIT & SAVE.
#pragma once

#include <string_view>

namespace config_editor {

// Runs the editor with its files in the given directory (ending in a
// separator) until Escape in the main menu or EXIT & SAVE; both end the
// program with exit code 0, a failed file operation with its run-time error.
[[noreturn]] void RunConfigEditor(std::string_view directory);

}  // namespace config_editor
