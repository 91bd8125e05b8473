// Keys in the form the PC's BIOS keyboard hands them: a character, or for
// an extended key (cursor keys, Page Up/Down, Insert, Delete, function keys)
// the character 0 with the PC scan code beside it.
#pragma once

#include <cstdint>

namespace platform {

struct BiosKey {
  uint8_t character = 0;
  uint8_t scanCode = 0;  // of an extended key; 0 otherwise
};

// An extended key reads as this character, followed by its scan code.
constexpr uint8_t kExtendedKey = 0;

constexpr bool IsExtendedKey(BiosKey key) { return key.character == kExtendedKey; }
constexpr BiosKey PlainKey(uint8_t character) { return BiosKey{character, 0}; }
constexpr BiosKey ExtendedKey(uint8_t scanCode) { return BiosKey{kExtendedKey, scanCode}; }
// True for the plain key with that character (never for an extended key).
constexpr bool IsPlainKey(BiosKey key, uint8_t character) {
  return !IsExtendedKey(key) && key.character == character;
}

// The bytes of the plain keys the screens act on.
constexpr uint8_t kBackspaceKey = 8;
constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kDeleteKey = 127;  // what most terminals send for Backspace

// The PC scan codes of the extended keys, as the BIOS reports them.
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

}  // namespace platform
