// Screen and remote output of the door session. Every operation acts on the
// local screen (the CRT on a full-screen window) and sends the same effect to
// the caller as ANSI text, one FossilPutChar per character. The cursor and the
// colours are tracked here, because row 25 of the local screen belongs to the
// status line while the session is active and the text uses rows 1 to 24.
#include "session/session_output.h"

#include "platform/crt.h"
#include "platform/pc_colour.h"
#include "platform/state_reset.h"
#include "platform/wait.h"
#include "session/fossil.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_status.h"

namespace session {
namespace {

constexpr char kEsc = 27;
constexpr int kLastTextRow = 24;  // row 25 holds the status line
constexpr int kLastColumn = 80;
constexpr const char* kFinalLetters = "HfABCDsuJKmhp";

// ANSI colour offset of a PC colour 0..7; the table is its own inverse, so
// it also gives the PC colour of an ANSI offset.
constexpr uint8_t kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

OutputState state;

std::string ForegroundCode(uint8_t colour) {
  std::string code = colour > 7 ? "1;3" : "3";
  code += static_cast<char>('0' + kAnsiColour[colour & 7]);
  return code;
}

std::string BackgroundCode(uint8_t colour) {
  std::string code = "4";
  code += static_cast<char>('0' + kAnsiColour[colour & 7]);
  return code;
}

// A decimal parameter of a sequence: empty or not a number gives 0; only the
// low 8 bits count.
uint8_t ParameterNumber(std::string_view text) {
  if (text.empty()) return 0;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
  }
  return static_cast<uint8_t>(value);
}

void MoveLocalCursor() { platform::CrtGotoXY(state.cursorColumn, state.cursorRow); }

void ApplyLocalColours() {
  platform::CrtTextColor(static_cast<uint8_t>(state.currentForeground + state.blinkBit));
  platform::CrtTextBackground(state.currentBackground);
}

// Sends a sequence in its normalised form: ESC "[" parameters final.
void SendSequence(std::string_view parameters, char final) {
  std::string sequence = {kEsc, '['};
  sequence += parameters;
  sequence += final;
  SessionSendRaw(sequence);
}

// Where a character or line goes: to both sides, or to the local screen
// only (whose status-line redraw then charges and checks nothing).
enum class Reach { kBothSides, kLocalOnly };

// Row 25 is cleared and the screen scrolled up one row by a line break
// there, so that the cleared row becomes the new row 24; the status line is
// then drawn again and the cursor put back.
void ScrollUnderStatusLine(Reach reach) {
  platform::CrtGotoXY(1, 25);
  platform::CrtClearToEol();
  platform::CrtWriteLine();
  if (reach == Reach::kBothSides) {
    SessionUpdateStatus(true);
  } else {
    RedrawStatusLine();
  }
}

void WriteCharacter(char ch, Reach reach) {
  platform::CrtWriteChar(static_cast<uint8_t>(ch));
  if (state.cursorColumn == kLastColumn) {
    state.cursorColumn = 1;
    if (state.cursorRow < kLastTextRow) {
      ++state.cursorRow;
    } else if (Info().sessionActive) {
      ScrollUnderStatusLine(reach);
    }
  } else {
    ++state.cursorColumn;
  }
  if (reach == Reach::kBothSides) SessionSendRaw(std::string_view(&ch, 1));
}

// The line break of both screens after a line: the tracked cursor goes to
// the start of the next row, under the status line at the bottom.
void LineBreak(Reach reach) {
  state.cursorColumn = 1;
  if (state.cursorRow < kLastTextRow) {
    ++state.cursorRow;
    platform::CrtWriteLine();
  } else if (Info().sessionActive) {
    ScrollUnderStatusLine(reach);
    state.bottomRowReached = true;
  } else {
    state.cursorRow = 25;
    platform::CrtWriteLine();
  }
}

void CursorPosition(std::string_view parameters, char final) {
  if (parameters.empty()) {
    state.cursorColumn = 1;
    state.cursorRow = 1;
    SendSequence({}, 'H');
    platform::CrtGotoXY(1, 1);
    return;
  }
  // Row before the first ";", column after it. A single number is the
  // column with the row missing (0): the local cursor then stays where it is
  // while the caller's terminal moves, as the sequence is passed on as given.
  size_t semicolon = parameters.find(';');
  uint8_t row = 0;
  uint8_t column = 0;
  if (semicolon == std::string_view::npos) {
    column = ParameterNumber(parameters);
  } else {
    row = ParameterNumber(parameters.substr(0, semicolon));
    column = ParameterNumber(parameters.substr(semicolon + 1));
  }
  if (row == 25 && Info().sessionActive) {
    row = kLastTextRow;
    state.bottomRowReached = true;
  }
  state.cursorRow = row;
  state.cursorColumn = column;
  SendSequence(parameters, final);
  MoveLocalCursor();
}

void ApplyRendition(uint8_t number) {
  if (number == 0) {
    state.currentForeground = platform::kLightGrey;
    state.currentBackground = platform::kBlack;
    state.blinkBit = 0;
  } else if (number == 1) {
    if (state.currentForeground < 8) state.currentForeground += 8;
  } else if (number == 5) {
    state.blinkBit = platform::kBlink;
  } else if (number >= 30 && number <= 37) {
    uint8_t colour = kAnsiColour[number - 30];
    state.currentForeground = state.currentForeground > 7 ? colour + 8 : colour;
  } else if (number >= 40 && number <= 47) {
    state.currentBackground = kAnsiColour[number - 40];
  }
}

void SelectGraphicRendition(std::string_view parameters) {
  SendSequence(parameters, 'm');
  if (parameters.empty()) return;  // the caller resets; nothing changes here
  size_t start = 0;
  for (;;) {
    size_t semicolon = parameters.find(';', start);
    ApplyRendition(ParameterNumber(parameters.substr(start, semicolon - start)));
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  ApplyLocalColours();
}

void CarryOutSequence(std::string_view parameters, char final) {
  uint8_t n = ParameterNumber(parameters);
  if (n == 0) n = 1;
  switch (final) {
    case 'A':
      if (state.cursorRow > n) {
        state.cursorRow -= n;
        MoveLocalCursor();
        SendSequence(parameters, final);
      }
      break;
    case 'B':
      if (state.cursorRow + n <= kLastTextRow) {
        state.cursorRow += n;
        MoveLocalCursor();
        SendSequence(parameters, final);
      }
      break;
    case 'C':
      if (state.cursorColumn + n <= kLastColumn) {
        state.cursorColumn += n;
        MoveLocalCursor();
        SendSequence(parameters, final);
      }
      break;
    case 'D':
      if (state.cursorColumn > n) {
        state.cursorColumn -= n;
        MoveLocalCursor();
        SendSequence(parameters, final);
      }
      break;
    case 'H':
    case 'f':
      CursorPosition(parameters, final);
      break;
    case 'J':
      if (parameters == "2") {
        for (int row = 1; row <= kLastTextRow; ++row) {
          platform::CrtGotoXY(1, row);
          platform::CrtClearToEol();
        }
        SendSequence("2", 'J');
        state.cursorColumn = 1;
        state.cursorRow = 1;
        SessionGotoXY(1, 1);
      }
      break;
    case 'K':
      platform::CrtClearToEol();
      SendSequence({}, 'K');
      break;
    case 'm':
      SelectGraphicRendition(parameters);
      break;
    case 's':
      state.cursorSaved = true;
      state.savedColumn = state.cursorColumn;
      state.savedRow = state.cursorRow;
      SendSequence({}, 's');
      break;
    case 'u':
      if (state.cursorSaved) {
        state.cursorColumn = state.savedColumn;
        state.cursorRow = state.savedRow;
        SendSequence({}, 'u');
        MoveLocalCursor();
      }
      break;
    default:  // "h" and "p" are swallowed
      break;
  }
}

}  // namespace

OutputState& Output() { return state; }
void SessionSendRaw(std::string_view text) {
  if (TestMode()) CaptureBytes(text);
  const SessionInfo& info = Info();
  if (info.sessionActive && !info.localSession) {
    for (char ch : text) FossilPutChar(static_cast<uint8_t>(ch));
  }
}

void SessionWrite(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != kEsc) {
      WriteCharacter(text[i], Reach::kBothSides);
      ++i;
      continue;
    }
    size_t final = text.find_first_of(kFinalLetters, i + 1);
    // A sequence without its final letter before the end of the text cannot
    // be judged: it and whatever follows it in this text are dropped.
    if (final == std::string_view::npos) break;
    // ESC directly followed by a final letter is swallowed; otherwise the
    // character after the ESC (normally "[") is skipped unseen.
    if (final > i + 1) CarryOutSequence(text.substr(i + 2, final - i - 2), text[final]);
    i = final + 1;
  }
  SessionUpdateStatus(false);
}

void SessionWriteLine(std::string_view text) {
  SessionWrite(text);
  SessionSendRaw("\r\n");
  LineBreak(Reach::kBothSides);
}

void SessionWriteLineLocal(std::string_view text) {
  for (char ch : text) WriteCharacter(ch, Reach::kLocalOnly);
  LineBreak(Reach::kLocalOnly);
}

void SessionGotoXY(uint8_t column, uint8_t row) {
  uint8_t effectiveRow = row > kLastTextRow && Info().sessionActive ? kLastTextRow : row;
  platform::CrtGotoXY(column, effectiveRow);
  state.cursorColumn = column;
  state.cursorRow = effectiveRow;
  uint8_t sentRow = state.bottomRowReached ? row : effectiveRow;
  SendSequence(std::to_string(sentRow) + ';' + std::to_string(column), 'H');
}

void SessionClearScreen() {
  platform::CrtClearScreen();
  // A VT-style terminal does not home its cursor on ESC[2J; the caller's
  // cursor is put where the tracked one goes.
  SendSequence("2", 'J');
  SendSequence("1;1", 'H');
  state.cursorColumn = 1;
  state.cursorRow = 1;
  state.bottomRowReached = false;
  if (Info().sessionActive) SessionUpdateStatus(true);
}

void SessionClearToEol() {
  platform::CrtClearToEol();
  SendSequence({}, 'K');
}

// One sequence that brings the caller from the current colour to the one
// asked for: a reset ("0") where a bright colour or blinking must end, with
// the background given again after a reset.
void SessionSetForeground(uint8_t colour) {
  if (colour == state.currentForeground + state.blinkBit) return;
  const bool leavingBright = (colour & 0x7F) < 8 && state.currentForeground > 7;
  std::string sequence = {kEsc, '['};
  bool resetSent = false;
  if (leavingBright) {
    sequence += "0;";
    resetSent = true;
  }
  uint8_t newBlink;
  if (colour & 0x80) {
    state.blinkBit = platform::kBlink;
    newBlink = 128;
    colour = static_cast<uint8_t>(colour - 128);
    sequence += "5;";
  } else {
    newBlink = state.blinkBit;
    if (state.blinkBit == 128) {
      newBlink = 0;
      if (!resetSent) sequence += "0;";
    }
  }
  if (colour <= 15) {
    sequence += ForegroundCode(colour);
  } else {
    sequence.clear();
  }
  if (!sequence.empty() && (newBlink != state.blinkBit || leavingBright)) {
    sequence += ';';
    sequence += BackgroundCode(state.currentBackground);
    state.blinkBit = newBlink;
  }
  if (!sequence.empty()) sequence += 'm';
  SessionSendRaw(sequence);
  state.currentForeground = colour;
  platform::CrtTextColor(static_cast<uint8_t>(state.currentForeground + state.blinkBit));
}

void SessionSetBackground(uint8_t colour) {
  std::string sequence = {kEsc, '['};
  if (colour <= 7) sequence += BackgroundCode(colour);
  sequence += 'm';
  SessionSendRaw(sequence);
  platform::CrtTextBackground(colour);
  state.currentBackground = colour;
}

uint8_t SessionWhereX() { return static_cast<uint8_t>(platform::CrtWhereX()); }
uint8_t SessionWhereY() { return static_cast<uint8_t>(platform::CrtWhereY()); }

// Sleeps; the line's output is flushed before, and nothing is polled.
// A caller who hangs up ends the delay at once; the carrier check then ends
// the session.
void SessionDelay(uint16_t milliseconds) {
  if (!platform::Delay(milliseconds)) SessionUpdateStatus(false);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { state = OutputState{}; });

}  // namespace

}  // namespace session
