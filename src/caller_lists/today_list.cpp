// The list of today's callers.
#include "caller_lists/today_list.h"

#include "caller_lists/list_pages.h"
#include "caller_lists/record_reader.h"
#include "door_core/door_state.h"
#include "door_core/exclusion_list.h"
#include "formats/last_call_record.h"
#include "platform/file_run_error.h"

namespace caller_lists {

// Filters and shows today's calls in a single pass over the file: ForEachTodayRow turns records
// into rows, and ShowTodayList pages and writes them as they come. The title goes out before the
// file is opened, so a missing file is reported below it.
const char* const kTodayTitle = "Today callers at ";

std::string TodayFileName() { return door::State().raDirectory + "LASTCALL.BBS"; }

door::FileFailure ForEachTodayRow(const std::function<void(const CallerRow& row)>& visit) {
  const bool handleMode = door::State().handleMode;
  return ScanRecordFile(TodayFileName(), formats::kLastCallRecordSize, [&](const uint8_t* bytes) {
    if (formats::LastCallHiddenAt(bytes)) return;
    // Tests the user's name even under /HANDLE, so an alias does not bring an excluded caller
    // back.
    if (!door::NameIsShown(formats::LastCallNameAt(bytes))) return;
    visit(RowOfCall(formats::DecodeLastCall(bytes), handleMode));
  });
}

void ShowTodayList() {
  ListPages pages = StartList(kTodayTitle + door::State().bbsName, kTodayColumnHeader);
  door::FileFailure failure = ForEachTodayRow([&](const CallerRow& row) {
    BeforeRow(pages);
    WriteCallerRow(TodayRowFirstPiece(row), RowLocationPiece(row));
  });
  // Ends the program, so the closing prompt of EndList is not reached after a failure.
  if (failure) platform::RunFileError(failure.error, failure.fileName);
  EndList();
}

}  // namespace caller_lists
