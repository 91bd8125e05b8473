// The animated prompt between the pages of a list and at its end: the text in
// dark grey with a bright spot of three characters running across it, one
// step every 100 ms, until the caller presses Enter.
#pragma once

#include <cstdint>
#include <string_view>

namespace list_screen {

// ">>>>> Press " 250 "ENTER" 250 " to continue <<<<<" (37 characters).
extern const std::string_view kContinueText;
constexpr uint8_t kContinueColumn = (80 - 37) / 2;
constexpr int kPromptStepMs = 100;

// Draws the text at column, row and animates it until Enter arrives from
// either keyboard. Every other key, also one typed ahead, is thrown away.
// Each step's output goes to the line as one piece, and the wait between
// steps sleeps until the next step is due, a whole key arrives or the line
// hangs up (which ends the program as every lost carrier does).
void ContinuePrompt(std::string_view text, uint8_t column, uint8_t row);

// The prompt every list shows: kContinueText at kContinueColumn on the
// cursor's row.
void ListContinuePrompt();

}  // namespace list_screen
