// The /WHO loop: draw the cursor, wait for a key or the redraw, act on the key.
#include "who_online/who_screen.h"

#include "door_core/door_config.h"
#include "platform/bios_keys.h"
#include "platform/pc_colour.h"
#include "session/session_input.h"
#include "session/session_output.h"
#include "who_online/node_messages.h"
#include "who_online/refresh_timer.h"
#include "who_online/who_draw.h"
#include "who_online/who_keys.h"
#include "who_online/who_page.h"

namespace who_online {
namespace {

// Draws the first page and then repeats the same round until Escape: put the cursor mark in place,
// wait for a key while redrawing the page when due, and let ApplyWhoKey change the page state. The
// action it returns decides what is drawn or run. The steps share their state through Page().
constexpr const char* kCursorMark = "\xF9";

void GotoRow(int column, int row) {
  session::SessionGotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void DrawCursor(const WhoPage& page) {
  GotoRow(2, ScreenRowOf(page.cursorRow));
  session::SessionSetForeground(platform::Blinking(platform::kWhite));
  session::SessionWrite(kCursorMark);
}

void MoveCursorMark(WhoPage& page) {
  // After a page change both rows are equal, and the new page has no old mark to erase.
  if (page.previousRow != page.cursorRow) {
    GotoRow(2, ScreenRowOf(page.previousRow));
    session::SessionWrite(" ");
    page.previousRow = page.cursorRow;
  }
  DrawCursor(page);
}

// Until a key is waiting, the page is drawn afresh every 20 seconds.
void AwaitKey() {
  while (!session::SessionAwaitKey(RefreshDeadlineMs(kRefreshSeconds))) {
    if (!RefreshDue(kRefreshSeconds)) continue;
    DrawWhoPage(Page().firstLine);
    // The loop's own MoveCursorMark is not reached during the wait, so the mark is put back here.
    DrawCursor(Page());
  }
}

WhoKey ReadWhoKey() {
  const platform::BiosKey read = session::SessionReadKey();
  // A typed P and the Down key share the number 80; the flag keeps them apart.
  if (platform::IsExtendedKey(read)) return WhoKey{read.scanCode, true};
  return WhoKey{read.character, false};
}

}  // namespace

void WhoIsOnline() {
  StartPage(CoveredLines(formats::NumberOfLines(door::Config())));
  WhoPage& page = Page();
  DrawWhoPage(1);
  page.cursorRow = page.previousRow = 1;
  for (;;) {
    MoveCursorMark(page);
    AwaitKey();
    switch (ApplyWhoKey(page, ReadWhoKey())) {
      case WhoAction::kNothing:
        break;
      case WhoAction::kDrawPage:
        DrawWhoPage(page.firstLine);
        break;
      case WhoAction::kDrawTagMark:
        DrawTagMark(page, page.firstLine + page.cursorRow - 1);
        break;
      case WhoAction::kWriteMessages:
        WriteNodeMessages();
        break;
      case WhoAction::kQuit:
        return;
    }
  }
}

}  // namespace who_online
