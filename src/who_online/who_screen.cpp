// The /WHO loop: draw the cursor, wait for a key or the redraw, act on the key.
#include "who_online/who_screen.h"

#include <algorithm>

#include "door/door_config.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "session/session_input.h"
#include "session/session_output.h"
#include "session/session_status.h"
#include "who_online/node_messages.h"
#include "who_online/refresh_timer.h"
#include "who_online/who_draw.h"
#include "who_online/who_keys.h"
#include "who_online/who_page.h"

namespace who_online {
namespace {

// Runs the screen as a loop over the shared page state: place the cursor mark, wait for a key, let
// ApplyWhoKey change the page, and carry out the action it returns. The wait redraws the page
// itself when the refresh falls due, so control comes back to the loop only once a key is waiting.
// The marks are written over a page that is already drawn, so DrawWhoPage comes before them.
constexpr uint8_t kBlinkingWhite = 143;
constexpr uint8_t kYellow = 14;
constexpr const char* kCursorMark = "\xF9";
constexpr const char* kTagMark = "\xFE";
// A wake that brought no key (line noise the decoder swallowed) waits this
// long before looking again, so nothing can make the wait spin.
constexpr int64_t kQuietWakePauseMs = 50;

void GotoRow(int column, int row) {
  session::SessionGotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void DrawCursor(const WhoPage& page) {
  GotoRow(2, ScreenRowOf(page.cursorRow));
  session::SessionSetForeground(kBlinkingWhite);
  session::SessionWrite(kCursorMark);
}

void MoveCursorMark(WhoPage& page) {
  if (page.previousRow != page.cursorRow) {
    GotoRow(2, ScreenRowOf(page.previousRow));
    session::SessionWrite(" ");
    page.previousRow = page.cursorRow;
  }
  DrawCursor(page);
}

void DrawTagMark(const WhoPage& page) {
  GotoRow(2, ScreenRowOf(page.cursorRow) + 1);
  session::SessionSetForeground(kYellow);
  session::SessionWrite(page.tags[page.firstLine + page.cursorRow - 1] ? kTagMark : " ");
}

// Until a key is waiting, the page is drawn afresh every 20 seconds.
void AwaitKey() {
  while (!AwaitKeyUntil(RefreshDeadlineMs(kRefreshSeconds))) {
    if (!RefreshDue(kRefreshSeconds)) continue;
    DrawWhoPage(Page().firstLine);
    // The main loop places the mark again only after a key, so a timed redraw has to do it here.
    DrawCursor(Page());
  }
}

WhoKey ReadWhoKey() {
  WhoKey key;
  key.code = session::SessionReadKey();
  if (key.code == platform::kExtendedKey) {
    key.code = session::SessionReadKey();
    key.extended = true;
  }
  return key;
}

}  // namespace

bool AwaitKeyUntil(int64_t deadlineMs) {
  for (;;) {
    // Looked at before the deadline, so a key that is already waiting wins even when the time is
    // up.
    if (session::SessionKeyWaiting()) return true;
    session::SessionUpdateStatus(false);
    const int64_t now = platform::MonotonicMs();
    if (now >= deadlineMs) return false;
    int64_t wake = deadlineMs;
    const int64_t minute = session::NextStatusMinuteDeadline();
    // A status minute that falls before the deadline only shortens this sleep; the loop then
    // updates the status and sleeps on. A negative value sets no such limit.
    if (minute >= 0) wake = std::min(wake, minute);
    if (platform::WaitForInput(wake) == platform::WaitResult::kDeadline) continue;
    if (session::SessionKeyWaiting()) return true;
    session::SessionUpdateStatus(false);
    platform::Delay(std::min(kQuietWakePauseMs, std::max<int64_t>(0, wake - now)));
  }
}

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
        DrawTagMark(page);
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
