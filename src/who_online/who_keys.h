// The keys of the who-is-online screen: cursor and page movement, tagging,
// writing a message and leaving. Acting on a key changes the page state; the
// screen does what the returned action asks.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "who_online/who_page.h"

namespace who_online {

// The PC scan codes of the extended keys the screen knows.
using platform::kScanDown;
using platform::kScanPageDown;
using platform::kScanPageUp;
using platform::kScanUp;

enum class WhoAction {
  kNothing,        // at most the cursor row changed
  kDrawPage,       // the page changed: draw it afresh
  kDrawTagMark,    // the tag of the cursor's line turned over
  kWriteMessages,  // "W"
  kQuit,           // Escape
};

// A key as read: a plain character, or (extended) the scan code that
// followed a 0. Letters count in either case.
struct WhoKey {
  uint8_t code = 0;
  bool extended = false;
};

WhoAction ApplyWhoKey(WhoPage& page, WhoKey key);

}  // namespace who_online
