// /TODAY: the calls of the BBS's LASTCALL.BBS, in the order of the file,
// hidden calls and excluded names left out, twelve to a page.
#pragma once

namespace caller_lists {

extern const char* const kTodayTitle;  // "Today callers at " + BbsName

// Shows the list from RaDirectory + "LASTCALL.BBS" and returns when the caller
// has passed the last prompt. A file that cannot be opened or read ends the
// program with its DOS error code.
void ShowTodayList();

}  // namespace caller_lists
