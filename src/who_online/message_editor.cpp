// MessageEditor: the frame, and typing, wrapping and erasing at the end of
// the current line, echoed through the session layer.
#include "who_online/message_editor.h"

#include <string_view>

#include "door_core/class_coloured.h"
#include "platform/bios_keys.h"
#include "platform/pc_colour.h"
#include "session/session_input.h"
#include "session/session_output.h"

namespace who_online {
namespace {

// Keeps the typed text and the screen in step, one key at a time. MessageEditor draws the frame
// and feeds keys to EditorKey, which passes them to NextLine, Erase or Type; Type hands over to
// Wrap when the line is full. Typing stands at the end of lines[current], and the lines below it
// stay empty, because Erase goes up only from an empty line.
constexpr char kHorizontal = '\xC4';

uint8_t RowOf(int line) { return static_cast<uint8_t>(kFirstMessageRow + line); }
// Screen columns count from 1, so a line of 5 characters puts the cursor on column 6 and an empty
// one on column 1.
uint8_t ColumnBehind(const std::string& text) { return static_cast<uint8_t>(text.size() + 1); }

void NextLine(EditorState& state) {
  ++state.current;
  session::SessionGotoXY(1, RowOf(state.current));
}

void Erase(EditorState& state) {
  std::string& line = state.lines[state.current];
  if (!line.empty()) {
    line.pop_back();
    const uint8_t column = session::SessionWhereX() - 1;
    const uint8_t row = session::SessionWhereY();
    session::SessionGotoXY(column, row);
    session::SessionWrite(" ");
    session::SessionGotoXY(column, row);
    return;
  }
  if (state.current == 0) return;
  --state.current;
  session::SessionGotoXY(ColumnBehind(state.lines[state.current]), RowOf(state.current));
}

// The line is full: the last word moves to the next line with the new
// character, or the character alone when the line holds no blank.
void Wrap(EditorState& state, char typed) {
  std::string& line = state.lines[state.current];
  std::string& next = state.lines[state.current + 1];
  const size_t blank = line.rfind(' ');
  if (blank == std::string::npos) {
    next = std::string(1, typed);
  } else {
    // With 75 characters and the last blank at index 70, the 4 letters behind it and the new one
    // make 5; the line keeps 70 and the blank itself is dropped.
    next = line.substr(blank + 1) + typed;
    line.erase(blank);
    session::SessionGotoXY(ColumnBehind(line), RowOf(state.current));
    // In that example 5 blanks cover columns 71 to 75, the old blank and the 4 letters that moved.
    session::SessionWrite(std::string(next.size(), ' '));
  }
  ++state.current;
  session::SessionGotoXY(1, RowOf(state.current));
  door::WriteClassColoured(next);
}

void Type(EditorState& state, char typed) {
  std::string& line = state.lines[state.current];
  if (line.size() < kTypedLineLength) {
    door::WriteClassColoured(std::string_view(&typed, 1));
    line.push_back(typed);
    return;
  }
  // Wrap writes to lines[current + 1], so a full last line must stop here; the character is
  // dropped without an echo.
  if (state.current == kMessageLines - 1) return;
  Wrap(state, typed);
}

}  // namespace

const char kEditorNotice[] = "  Message to tagged users";
// The 11 characters before the plus sign, the sign and these 25 make 37, the width of the rules
// above and below.
static_assert(sizeof(kEditorNotice) - 1 == 25, "the notice fills the frame");

void DrawEditorFrame() {
  const std::string rule(37, kHorizontal);
  session::SessionClearScreen();
  session::SessionSetForeground(platform::kLightBlue);
  session::SessionWrite(std::string(12, ' ') + "\xDA");
  session::SessionSetForeground(platform::kBlue);
  session::SessionWrite(rule);
  session::SessionSetForeground(platform::kLightBlue);
  session::SessionWriteLine("\xBF");

  session::SessionSetForeground(platform::kBlue);
  session::SessionWrite(std::string(12, kHorizontal) + "\xB4");
  session::SessionSetBackground(platform::kBlue);
  session::SessionSetForeground(platform::kLightCyan);
  door::WriteClassColoured(std::string(" MORV V1.00") + "+" + kEditorNotice);
  session::SessionSetBackground(platform::kBlack);
  session::SessionSetForeground(platform::kBlue);
  session::SessionWriteLine("\xC3" + std::string(28, kHorizontal));

  session::SessionSetForeground(platform::kLightBlue);
  session::SessionWrite(std::string(12, ' ') + "\xC0");
  session::SessionSetForeground(platform::kBlue);
  session::SessionWrite(rule);
  session::SessionSetForeground(platform::kLightBlue);
  session::SessionWriteLine("\xD9");
  session::SessionWriteLine();
}

bool EditorKey(EditorState& state, platform::BiosKey read) {
  // Cursor and other special keys do nothing.
  if (platform::IsExtendedKey(read)) return false;
  const uint8_t key = read.character;
  switch (key) {
    case platform::kEnterKey:
      if (state.current < kMessageLines - 1) NextLine(state);
      return false;
    case platform::kBackspaceKey:
    case platform::kDeleteKey:
      Erase(state);
      return false;
    case platform::kEscapeKey:
      session::SessionClearScreen();
      return true;
    default:
      // The key is compared unsigned, so codes from 128 up count as text; the remaining control
      // codes are dropped.
      if (key >= 32) Type(state, static_cast<char>(key));
      return false;
  }
}

MessageLines MessageEditor() {
  DrawEditorFrame();
  EditorState state;
  while (!EditorKey(state, session::SessionReadKey())) {
  }
  return state.lines;
}

}  // namespace who_online
