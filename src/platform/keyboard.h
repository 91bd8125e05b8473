// The local keyboard in BIOS form: extended keys (cursor keys, Page Up/Down,
// Home, End, Insert, Delete, function keys) with their PC scan code; Enter
// 13, Escape 27, Backspace 8 (for DEL and BS alike); other characters as
// their code page 437 byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bios_keys.h"

namespace platform {

// True when a key (or the scan code of an extended key) is waiting.
bool KeyPressed();
// The next key byte, waiting as long as it takes: an extended key reads as
// 0 and then its scan code on the next read.
uint8_t ReadKey();
// The next whole key, waiting as long as it takes.
BiosKey ReadBiosKey();

// Test support: key bytes in BIOS form (an extended key as 0 and its scan
// code) delivered before any from the terminal.
void PushKeysForTesting(std::string_view bytes);
void ResetKeyboardForTesting();

}  // namespace platform
