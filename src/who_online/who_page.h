// The state of the who-is-online screen: how many lines it covers, the page
// of seven lines it shows, what is known about each of them, the tags, the
// cursor and the time of the last drawing. Kept for the whole screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/useron_record.h"

namespace who_online {

constexpr int kLinesPerPage = 7;
constexpr int kMaxLines = 255;
// The marker of a slot or text that nothing has filled yet.
constexpr const char* kUnfilled = "~";

struct LineSlot {
  formats::UserOnRecord user;  // the line's user, when hasUser
  bool hasUser = false;
  std::string activityText = kUnfilled;  // the text shown for the line
};

struct WhoPage {
  int lineCount = kLinesPerPage;                // N: the lines 1..N the screen covers
  int firstLine = 1;                            // 1, 8, 15, ...
  int lastLine = kLinesPerPage;                 // firstLine + 6, or N on the last page
  std::array<LineSlot, kLinesPerPage> slots{};  // slot k (from 0): line firstLine + k
  std::array<bool, kMaxLines + 1> tags{};       // by line number 1..255
  int cursorRow = 1;                            // 1..7
  int previousRow = 1;                          // where the cursor was drawn last
};

WhoPage& Page();
// A fresh page for a screen that covers lines 1..lineCount (brought into
// 1..255): the first page, nothing tagged, the cursor on row 1.
void StartPage(int lineCount);

// The number of lines on the page (P).
int LinesOnPage(const WhoPage& page);
// The slot of a line on the page, or nullptr for a line off the page.
LineSlot* SlotOfLine(WhoPage& page, int line);

// The page that begins at firstLine: its last line is firstLine + 6 or N.
void ShowPageFrom(WhoPage& page, int firstLine);

// The number of lines the screen covers, from the configured number of
// lines: a value outside 1..255 (a damaged file) is brought into it.
int CoveredLines(int16_t numberOfLines);

}  // namespace who_online
