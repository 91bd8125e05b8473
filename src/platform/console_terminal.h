// What the console and the keyboard share inside platform_console: the
// terminal's input descriptor, the note that the terminal changed size, and
// the keyboard's wait source. Not for use outside this library.
#pragma once

namespace platform {

// Standard input while the terminal is in use; -1 when headless.
int ConsoleInputFd();
// The terminal was resized: the next sync draws every cell again.
void ConsoleNoteResize();
// Registers the keyboard as a wait source (once until reset).
void KeyboardAttach();

}  // namespace platform
