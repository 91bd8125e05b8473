// The sysop's console: shows screen memory on the terminal with ncursesw
// (code page 437 glyphs, PC colours, blink), updated at sync points only,
// and restored at every end of the program. Without a terminal it is
// headless: the cells are kept and nothing is shown.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Starts the console. With allowTerminal and standard input and output both
// ttys, the terminal is used; otherwise it is headless. Registers its sync
// as a before-wait hook and its restore as a platform cleanup.
void ConsoleStart(bool allowTerminal);
bool ConsoleHasTerminal();

// What of the 80 x 25 screen a terminal of the size cannot show ("row 25 was
// not visible"), or empty when it shows it all. The console says it once on
// standard error at its end.
std::string HiddenCellsText(int width, int height);

// Brings the terminal up to date with screen memory (no-op when headless).
void ConsoleSync();
// Leaves the terminal as it was before ConsoleStart, with the last screen
// still readable on it (no alternate screen, no clearing).
void ConsoleStop();
void ConsoleBell();

// Text for the sysop's terminal beside the screen (a log line written to
// standard output): while the console shows the screen it is kept and
// written when the console stops, on the row where the shell carries on, so
// that it stays readable above the prompt. False when the console does not
// hold the terminal: the caller writes the text to standard output itself.
bool ConsoleKeepForStop(std::string_view text);

}  // namespace platform
