// The one page state of the who-is-online screen and its page arithmetic.
#include "who_online/who_page.h"

#include <algorithm>

#include "platform/state_reset.h"

namespace who_online {
namespace {

// Keeps the one WhoPage that the screen's code shares and works out which lines a page holds;
// lineCount must be set before ShowPageFrom, which clamps to it.
WhoPage page;

}  // namespace

WhoPage& Page() { return page; }

void StartPage(int lineCount) {
  page = WhoPage{};
  page.lineCount = std::clamp(lineCount, 1, kMaxLines);
  ShowPageFrom(page, 1);
}

int LinesOnPage(const WhoPage& current) { return current.lastLine - current.firstLine + 1; }

LineSlot* SlotOfLine(WhoPage& current, int line) {
  if (line < current.firstLine || line > current.lastLine) return nullptr;
  return &current.slots[line - current.firstLine];
}

void ShowPageFrom(WhoPage& current, int firstLine) {
  current.firstLine = std::clamp(firstLine, 1, current.lineCount);
  // With 25 lines, the page from 22 ends at min(28, 25) = 25.
  current.lastLine = std::min(current.firstLine + kLinesPerPage - 1, current.lineCount);
}

int CoveredLines(int16_t numberOfLines) {
  return std::clamp(static_cast<int>(numberOfLines), 1, kMaxLines);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { page = WhoPage{}; });

}  // namespace

}  // namespace who_online
