// The three archive queries: callers since the caller's previous call, new
// users since then, and callers since a date the caller types.
#pragma once

#include <string>

namespace caller_lists {

// The previous call as the drop file gives it (RemoteAccess 2.0x and
// ProBoard only): "hh:mm", month-first "mm-dd-yy", and the caller's date form.
struct PreviousCall {
  bool known = false;
  std::string time;
  std::string date;
  bool dayFirst = false;
};
PreviousCall PreviousCallOfCaller();

// "Callers since " / "New callers since " + the date (day first: "dd.mm.",
// else the stored date) + " " + the stored time + " at " + BbsName.
std::string SinceLastCallTitle(const PreviousCall& previous, bool newUsersOnly);

void ShowCallersSinceLastCall();     // /CALLER_LAST
void ShowNewCallersSinceLastCall();  // /CALLER_NEW
void ShowCallersSinceTypedDate();    // /CALLER_DATE

}  // namespace caller_lists
