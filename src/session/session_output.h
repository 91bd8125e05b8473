// Screen and remote output: every operation acts on the local screen and
// sends the same effect to the caller as ANSI text. Texts are code page 437
// and may carry ANSI sequences, which are carried out locally and passed on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc_colour.h"

namespace session {

struct OutputState {
  uint8_t cursorColumn = 0;
  uint8_t cursorRow = 0;
  uint8_t currentForeground = platform::kLightGrey;
  uint8_t currentBackground = platform::kBlack;
  uint8_t blinkBit = 0;
  bool cursorSaved = false;
  uint8_t savedColumn = 0;
  uint8_t savedRow = 0;
  bool bottomRowReached = false;
};
OutputState& Output();

void SessionSendRaw(std::string_view text);
void SessionWrite(std::string_view text);
void SessionWriteLine(std::string_view text = {});
void SessionGotoXY(uint8_t column, uint8_t row);
void SessionClearScreen();
void SessionClearToEol();
void SessionSetForeground(uint8_t colour);
void SessionSetBackground(uint8_t colour);
uint8_t SessionWhereX();
uint8_t SessionWhereY();
void SessionDelay(uint16_t milliseconds);

// A line on the local screen only: nothing is sent or captured, and the
// status line is kept on row 25 (for the messages of a lost carrier).
void SessionWriteLineLocal(std::string_view text = {});

}  // namespace session
