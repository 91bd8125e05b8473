// ContinuePrompt: the sweep of the bright spot and the key rule (Enter ends
// the prompt, any other key is thrown away), with the waits between steps in
// the session's key wait.
#include "list_screen/continue_prompt.h"

#include "platform/bios_keys.h"
#include "platform/clock.h"
#include "platform/pc_colour.h"
#include "session/session_input.h"
#include "session/session_output.h"

namespace list_screen {
namespace {

bool IsEnter(platform::BiosKey key) { return platform::IsPlainKey(key, platform::kEnterKey); }

// Takes the keys that are waiting; true when one of them was Enter (the keys
// before it are thrown away, those behind it stay).
bool EnterTaken() {
  while (session::SessionKeyWaiting()) {
    if (IsEnter(session::SessionReadKey())) return true;
  }
  return false;
}

// Waits until the deadline, taking keys as they arrive; true when Enter came.
// A hang-up meanwhile ends the program through the session's carrier watch.
bool EnterDuringStep(int64_t deadlineMs) {
  while (session::SessionAwaitKey(deadlineMs)) {
    if (IsEnter(session::SessionReadKey())) return true;
  }
  return false;
}

void DrawCharacter(std::string_view text, size_t position, uint8_t column, uint8_t row,
                   uint8_t colour) {
  session::SessionGotoXY(static_cast<uint8_t>(column + position - 1), row);
  session::SessionSetForeground(colour);
  session::SessionWrite(text.substr(position - 1, 1));
}

// The spot at position i (1-based): the character before it back to dark
// grey (for i = 1 the last one), then i, i + 1 and i + 2 in 7, 15 and 7.
void DrawStep(std::string_view text, size_t i, uint8_t column, uint8_t row) {
  size_t before = i == 1 ? text.size() : i - 1;
  DrawCharacter(text, before, column, row, platform::kDarkGrey);
  const uint8_t spot[3] = {platform::kLightGrey, platform::kWhite, platform::kLightGrey};
  for (size_t k = 0; k < 3 && i + k <= text.size(); ++k) {
    DrawCharacter(text, i + k, column, row, spot[k]);
  }
}

}  // namespace

const std::string_view kContinueText =
    ">>>>> Press \xfa"
    "ENTER\xfa to continue <<<<<";

void ContinuePrompt(std::string_view text, uint8_t column, uint8_t row) {
  session::SessionGotoXY(column, row);
  session::SessionSetForeground(platform::kDarkGrey);
  session::SessionWrite(text);
  int64_t deadline = platform::MonotonicMs();
  for (;;) {
    for (size_t i = 1; i <= text.size() || (text.empty() && i == 1); ++i) {
      if (EnterTaken()) return;
      if (!text.empty()) DrawStep(text, i, column, row);
      // Steps keep their 100 ms rhythm; after a stall the next one starts anew.
      int64_t now = platform::MonotonicMs();
      deadline = deadline + kPromptStepMs > now ? deadline + kPromptStepMs : now + kPromptStepMs;
      if (EnterDuringStep(deadline)) return;
    }
  }
}

void ListContinuePrompt() {
  ContinuePrompt(kContinueText, kContinueColumn, session::SessionWhereY());
}

}  // namespace list_screen
