// What `morvset --help` and `morvset --version` print on standard output;
// neither reads or writes a file.
#pragma once

#include <string_view>

namespace config_editor {

// Holds the fixed replies to two command-line options as compile-time string views. The adjacent
// literals join into one text, so each line carries its own line break.
constexpr std::string_view kMorvsetHelpText =
    "Usage: morvset\n"
    "The sysop's full-screen editor for the MORV door's configuration: MORV.CFG\n"
    "(the activity texts and the number of lines) and the semaphore table SEMA.DAT,\n"
    "both in the directory of the morvset program itself, whatever the current\n"
    "directory. It takes no other arguments and wants an 80x25 terminal.\n"
    "\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "\"EXIT & SAVE\" writes MORV.CFG (and creates an empty SEMA.DAT where there is\n"
    "none); Escape in the main menu ends without writing. A failed file operation\n"
    "shows a run-time error and ends with its number as exit code. See morvset(1).\n";

// The banner and the EXIT & SAVE help line in main_menu.cpp spell out 1.00 separately, so a new
// version number has to be changed there too.
constexpr std::string_view kMorvsetVersionText = "morvset (MORV) 1.00\n";

}  // namespace config_editor
