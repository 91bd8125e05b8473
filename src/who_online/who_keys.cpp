// The key table of the who-is-online screen over the page state.
#include "who_online/who_keys.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/keyboard.h"

namespace who_online {
namespace {

// Turns one key into a change of the page state and an action for the screen; nothing is drawn
// here. ApplyWhoKey picks the handler, by scan code for extended keys and by character for typed
// ones. Handlers that change the page call ShowPageFrom first and then fit the cursor to the new
// range, setting previousRow to the same row. A cursor step within a page leaves previousRow as it
// was.
void NextPage(WhoPage& page) { ShowPageFrom(page, page.firstLine + kLinesPerPage); }
void PageBefore(WhoPage& page) { ShowPageFrom(page, page.firstLine - kLinesPerPage); }

WhoAction Down(WhoPage& page) {
  if (page.cursorRow < LinesOnPage(page)) {
    ++page.cursorRow;
    return WhoAction::kNothing;
  }
  if (page.lastLine >= page.lineCount) return WhoAction::kNothing;
  NextPage(page);
  page.cursorRow = page.previousRow = 1;
  return WhoAction::kDrawPage;
}

WhoAction Up(WhoPage& page) {
  if (page.cursorRow > 1) {
    --page.cursorRow;
    return WhoAction::kNothing;
  }
  if (page.firstLine <= 1) return WhoAction::kNothing;
  PageBefore(page);
  // Only the last page can be short, so the page before has a seventh row.
  page.cursorRow = page.previousRow = kLinesPerPage;
  return WhoAction::kDrawPage;
}

WhoAction PageUp(WhoPage& page) {
  if (page.firstLine <= 1) {
    page.cursorRow = 1;
    return WhoAction::kNothing;
  }
  PageBefore(page);
  page.previousRow = page.cursorRow;
  return WhoAction::kDrawPage;
}

WhoAction PageDown(WhoPage& page) {
  if (page.lastLine >= page.lineCount) {
    page.cursorRow = LinesOnPage(page);
    return WhoAction::kNothing;
  }
  NextPage(page);
  // Row 6 of 15..21 becomes row 4 on 22..25; the new range must already be set.
  page.cursorRow = std::min(page.cursorRow, LinesOnPage(page));
  page.previousRow = page.cursorRow;
  return WhoAction::kDrawPage;
}

WhoAction TagCursorLine(WhoPage& page) {
  const int line = page.firstLine + page.cursorRow - 1;
  const LineSlot* slot = SlotOfLine(page, line);
  if (slot == nullptr || !slot->hasUser) return WhoAction::kNothing;
  page.tags[line] = !page.tags[line];
  return WhoAction::kDrawTagMark;
}

WhoAction TagAll(WhoPage& page) {
  // Covers lines without a user and beyond the covered count too; index 0 is no line.
  for (int line = 1; line <= kMaxLines; ++line) page.tags[line] = true;
  return WhoAction::kNothing;
}

}  // namespace

WhoAction ApplyWhoKey(WhoPage& page, WhoKey key) {
  // Tested first because scan codes share numbers with typed letters.
  if (key.extended) {
    switch (key.code) {
      case kScanDown:
        return Down(page);
      case kScanUp:
        return Up(page);
      case kScanPageUp:
        return PageUp(page);
      case kScanPageDown:
        return PageDown(page);
      default:
        return WhoAction::kNothing;
    }
  }
  switch (platform::AsciiUpper(static_cast<char>(key.code))) {
    case '2':
      return Down(page);
    case '8':
      return Up(page);
    case ' ':
      return TagCursorLine(page);
    case 'A':
      return TagAll(page);
    case 'W':
      return WhoAction::kWriteMessages;
    case platform::kEscapeKey:
      return WhoAction::kQuit;
    default:
      return WhoAction::kNothing;
  }
}

}  // namespace who_online
