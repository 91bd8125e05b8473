// The local keyboard in BIOS form: extended keys (cursor keys, Page Up/Down,
// Insert, Delete, function keys) read as 0 and then the PC scan code; Enter
// 13, Escape 27, Backspace 8; other characters as their code page 437 byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// An extended key arrives as this byte and then its PC scan code.
constexpr uint8_t kExtendedKey = 0;

// The bytes of the plain keys the screens act on.
constexpr uint8_t kBackspaceKey = 8;
constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kDeleteKey = 127;  // what most terminals send for Backspace

// The PC scan codes of the extended keys, as the BIOS reports them.
constexpr uint8_t kScanShiftTab = 15;
constexpr uint8_t kScanF1 = 59;  // F1 to F10 are 59 to 68
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPageUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPageDown = 81;
constexpr uint8_t kScanInsert = 82;
constexpr uint8_t kScanDelete = 83;

// True when a key (or the scan code of an extended key) is waiting.
bool KeyPressed();
// The next key byte, waiting as long as it takes.
uint8_t ReadKey();

// Test support: key bytes delivered before any from the terminal.
void PushKeysForTesting(std::string_view bytes);
void ResetKeyboardForTesting();

}  // namespace platform
