// The sixteen colours of the PC's text screen by their names, as both
// programs set them for the local screen and the caller (0..7 are also the
// backgrounds); kBlink added to a foreground makes it blink.
#pragma once

#include <cstdint>

namespace platform {

enum PcColour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr uint8_t kBlink = 128;

constexpr uint8_t Blinking(PcColour colour) { return static_cast<uint8_t>(colour + kBlink); }

}  // namespace platform
