// The message editor of the who-is-online screen: 18 lines under a small
// frame, typed at the end of the current line only, with word wrap at 75
// characters, Enter, Backspace and Escape to finish.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/bios_keys.h"

namespace who_online {

constexpr int kMessageLines = 18;
constexpr size_t kTypedLineLength = 75;
constexpr int kFirstMessageRow = 5;  // line i stands on row i + 4

using MessageLines = std::array<std::string, kMessageLines>;

// Where typing stands: the lines so far and the current line (0-based).
struct EditorState {
  MessageLines lines{};
  int current = 0;
};

// The notice in the editor's frame: 25 characters, two blanks first.
extern const char kEditorNotice[];

// Clears the screen and draws the frame; the cursor stands on row 5.
void DrawEditorFrame();

// Acts on one key as read (extended keys do nothing); true when the key was
// Escape, which ends the editor.
bool EditorKey(EditorState& state, platform::BiosKey key);

// Lets the caller type the message until Escape; the screen is then cleared.
MessageLines MessageEditor();

}  // namespace who_online
