// The list of today's callers.
#include "caller_lists/today_list.h"

#include <string>

#include "caller_lists/caller_row.h"
#include "caller_lists/list_pages.h"
#include "caller_lists/record_reader.h"
#include "door/door_state.h"
#include "door/exclusion_list.h"
#include "formats/last_call_record.h"
#include "platform/dos_file.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"

namespace caller_lists {

const char* const kTodayTitle = "Today callers at ";

void ShowTodayList() {
  const door::DoorState& state = door::State();
  ListPages pages = StartList(kTodayTitle + state.bbsName, kTodayColumnHeader);
  platform::DosFile file;
  CloseOnScopeExit closeFile{file};
  const std::string fileName = state.raDirectory + "LASTCALL.BBS";
  int error = platform::DosOpen(fileName, platform::kOpenReadOnly, &file);
  if (error != 0) platform::RunFileError(error, fileName);
  error = ForEachWholeRecord(file, formats::kLastCallRecordSize, [&](const uint8_t* bytes) {
    formats::LastCallRecord call = formats::DecodeLastCall(bytes);
    if (formats::LastCallHidden(call)) return;
    if (!door::NameIsShown(formats::LastCallName(call))) return;
    BeforeRow(pages);
    CallerRow row = RowOfCall(call, state.handleMode);
    WriteCallerRow(TodayRowFirstPiece(row), RowLocationPiece(row));
  });
  if (error != 0) platform::RunFileError(error, fileName);
  error = platform::DosClose(file);
  if (error != 0) platform::RunFileError(error, fileName);
  EndList();
}

}  // namespace caller_lists
