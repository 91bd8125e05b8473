// Selection and listing of archived calls.
#include "caller_lists/archive_list.h"

#include <algorithm>

#include "caller_lists/call_dates.h"
#include "caller_lists/caller_row.h"
#include "caller_lists/list_pages.h"
#include "caller_lists/record_reader.h"
#include "door/class_coloured.h"
#include "door/door_state.h"
#include "door/exclusion_list.h"
#include "platform/byte_fields.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "session/session_output.h"
#include "session/utility.h"
#include "text/whole_number.h"

namespace caller_lists {

bool IsLater(Moment a, Moment b) {
  if (a.day != b.day) return a.day > b.day;
  if (a.hour != b.hour) return a.hour > b.hour;
  return a.minute > b.minute;
}

int32_t NumberAt(std::string_view text, size_t first, size_t count) {
  if (first == 0 || first > text.size()) return 0;
  int32_t value = 0;
  return text::ParseWholeNumber(text.substr(first - 1, count), &value) ? value : 0;
}

Moment MomentOf(int32_t twoDigitYear, int32_t month, int32_t day, int32_t hour, int32_t minute) {
  int32_t year = FourDigitYear(twoDigitYear);
  return {session::DayNumber(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                             static_cast<uint16_t>(day)),
          hour, minute};
}

Moment CallMoment(const formats::ArchiveRecord& record) {
  formats::CallDate date = formats::ArchivedDate(record);
  std::string logOn = formats::LastCallLogOn(formats::ArchivedCall(record));
  return MomentOf(date.year, date.month, date.day, NumberAt(logOn, 1, 2), NumberAt(logOn, 4, 2));
}

bool IsListedAt(const uint8_t* record, const ArchiveFilter& filter, DayNumberCache* cache) {
  const uint8_t day = record[formats::kArchiveDayOffset];
  const uint8_t month = record[formats::kArchiveMonthOffset];
  const uint8_t year = record[formats::kArchiveYearOffset];
  const uint32_t date = static_cast<uint32_t>(year << 16 | month << 8 | day);
  if (date != cache->date) {
    cache->date = date;
    cache->dayNumber = MomentOf(year, month, day, 0, 0).day;
  }
  if (cache->dayNumber < filter.reference.day) return false;
  if (cache->dayNumber == filter.reference.day) {
    size_t length =
        std::min<size_t>(record[formats::kLastCallLogOnOffset], formats::kLastCallTimeLength);
    std::string_view logOn(
        reinterpret_cast<const char*>(record) + formats::kLastCallLogOnOffset + 1, length);
    Moment moment{cache->dayNumber, NumberAt(logOn, 1, 2), NumberAt(logOn, 4, 2)};
    if (!IsLater(moment, filter.reference)) return false;
  }
  if ((record[formats::kLastCallFlagsOffset] & 1) != 0) return false;
  if (filter.firstCallsOnly && platform::GetI32(record, formats::kLastCallTimesCalledOffset) != 1) {
    return false;
  }
  return door::NameIsShown(platform::GetPascalString(record, formats::kLastCallNameOffset,
                                                     formats::kLastCallNameLength));
}

bool IsListed(const formats::ArchiveRecord& record, const ArchiveFilter& filter) {
  DayNumberCache cache;
  return IsListedAt(record.bytes.data(), filter, &cache);
}

void ShowArchiveList(std::string_view title, const ArchiveFilter& filter, bool dayFirst) {
  const door::DoorState& state = door::State();
  ListPages pages = StartList(title, kArchiveColumnHeader);
  const std::string fileName = state.programDirectory + "MORV.DAT";
  platform::DosFile file;
  CloseOnScopeExit closeFile{file};
  int error = platform::DosOpen(fileName, platform::kOpenReadOnly, &file);
  if (error != 0) {
    platform::FileFailureReason(error, fileName,
                                error == platform::kDosFileNotFound
                                    ? "morv /SAVE creates the archive (a nightly event of the BBS)"
                                    : "");
    session::SessionWriteLine();
    door::WriteClassColoured("Error (" + session::TwoDigits(error) + ") opening " + fileName +
                             " !");
    session::SessionWriteLine();
    session::SessionWriteLine();
    platform::Halt(0);
  }
  DayNumberCache cache;
  error = ForEachWholeRecord(file, formats::kArchiveRecordSize, [&](const uint8_t* bytes) {
    if (!IsListedAt(bytes, filter, &cache)) return;
    formats::ArchiveRecord record = formats::DecodeArchiveRecord(bytes);
    BeforeRow(pages);
    CallerRow row = RowOfArchived(record, state.handleMode);
    WriteCallerRow(ArchiveRowFirstPiece(row, dayFirst), RowLocationPiece(row));
  });
  if (error != 0) platform::RunFileError(error, fileName);
  error = platform::DosClose(file);
  if (error != 0) platform::RunFileError(error, fileName);
  EndList();
}

}  // namespace caller_lists
