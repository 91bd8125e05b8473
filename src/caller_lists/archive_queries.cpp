// /CALLER_LAST, /CALLER_NEW and /CALLER_DATE over the archive list. Under a
// BBS whose drop file gives no previous call, the first two say so and
// return; /CALLER_DATE then asks in the month-first form.
#include "caller_lists/archive_queries.h"

#include "caller_lists/archive_list.h"
#include "caller_lists/date_question.h"
#include "door_core/banner.h"
#include "door_core/class_coloured.h"
#include "door_core/door_state.h"
#include "formats/exit_info_record.h"
#include "list_screen/continue_prompt.h"
#include "session/session_info.h"
#include "session/session_output.h"

namespace caller_lists {
namespace {

// Turns the previous call from the drop file, or a date the caller types, into a reference moment
// and a title, and hands both to ShowArchiveList. PreviousCallOfCaller feeds all three queries:
// two of them stop when it knows nothing, the third takes only the date form from it. The stored
// date is read month first whatever dayFirst says; that flag changes only how dates are asked for
// and shown.
std::string_view Characters(std::string_view text, size_t first, size_t count) {
  if (first == 0 || first > text.size()) return {};
  return text.substr(first - 1, count);
}

void ShowSinceLastCall(bool newUsersOnly) {
  PreviousCall previous = PreviousCallOfCaller();
  if (!previous.known) {
    door::ShowBanner();
    session::SessionWriteLine();
    door::WriteClassColoured("This BBS gives no date of your previous call.");
    session::SessionWriteLine();
    session::SessionWriteLine();
    list_screen::ListContinuePrompt();
    return;
  }
  ArchiveFilter filter;
  filter.firstCallsOnly = newUsersOnly;
  // In "12-24-95" the year starts at position 7, the month at 1 and the day at 4; "18:30" gives 18
  // and 30. A part that does not read as a number counts as 0.
  filter.reference = MomentOf(NumberAt(previous.date, 7, 2), NumberAt(previous.date, 1, 2),
                              NumberAt(previous.date, 4, 2), NumberAt(previous.time, 1, 2),
                              NumberAt(previous.time, 4, 2));
  ShowArchiveList(SinceLastCallTitle(previous, newUsersOnly), filter, previous.dayFirst);
}

}  // namespace

PreviousCall PreviousCallOfCaller() {
  const formats::ExitInfoBlock& block = session::Info().exitInfo;
  PreviousCall previous;
  // Both tests come before the field readers, so these run only on a whole block of this kind.
  // Otherwise the texts stay empty and dayFirst stays false.
  previous.known =
      block.kind == formats::ExitInfoKind::kRemoteAccess2 && formats::ExitInfoIsWhole(block);
  if (!previous.known) return previous;
  previous.time = formats::ExitInfoLastCallTime(block);
  previous.date = formats::ExitInfoLastCallDate(block);
  previous.dayFirst = formats::ExitInfoDayFirst(block);
  return previous;
}

std::string SinceLastCallTitle(const PreviousCall& previous, bool newUsersOnly) {
  std::string title = newUsersOnly ? "New callers since " : "Callers since ";
  if (previous.dayFirst) {
    // "12-24-95" becomes "24.12.", without the year. Characters gives an empty text where the date
    // is too short, while substr alone would throw for a start beyond the end.
    title += Characters(previous.date, 4, 2);
    title += '.';
    title += Characters(previous.date, 1, 2);
    title += '.';
  } else {
    title += previous.date;
  }
  return title + " " + previous.time + " at " + door::State().bbsName;
}

void ShowCallersSinceLastCall() { ShowSinceLastCall(false); }
void ShowNewCallersSinceLastCall() { ShowSinceLastCall(true); }

void ShowCallersSinceTypedDate() {
  PreviousCall previous = PreviousCallOfCaller();
  bool dayFirst = previous.known && previous.dayFirst;
  TypedDate date;
  // Escape or an empty answer ends the query here, before the archive is opened.
  if (!AskForDate(dayFirst, &date)) return;
  ArchiveFilter filter;
  // firstCallsOnly stays false, so callers with earlier calls are listed as well.
  filter.reference = MomentOf(date.year, date.month, date.day, 0, 0);
  std::string title =
      "New callers since " + TypedDateTitle(date, dayFirst) + " 00:00 at " + door::State().bbsName;
  ShowArchiveList(title, filter, dayFirst);
}

}  // namespace caller_lists
