// /TODAY: the calls of the BBS's LASTCALL.BBS, in the order of the file,
// hidden calls and excluded names left out, twelve to a page.
#pragma once

#include <functional>
#include <string>

#include "caller_lists/caller_row.h"
#include "door_core/file_failure.h"

namespace caller_lists {

extern const char* const kTodayTitle;  // "Today callers at " + BbsName

// RaDirectory + "LASTCALL.BBS".
std::string TodayFileName();

// Calls visit with the row of every call the list shows, in file order:
// calls with the hidden flag and names on the ExclusionList left out, the
// alias as the shown name under /HANDLE. Gives back the failure of opening,
// reading or closing the file.
door::FileFailure ForEachTodayRow(const std::function<void(const CallerRow& row)>& visit);

// Shows the list and returns when the caller has passed the last prompt. A
// file that cannot be opened or read ends the program with its DOS error.
void ShowTodayList();

}  // namespace caller_lists
