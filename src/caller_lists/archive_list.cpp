// Selection and listing of archived calls.
#include "caller_lists/archive_list.h"

#include <algorithm>

#include "caller_lists/call_dates.h"
#include "caller_lists/caller_row.h"
#include "caller_lists/list_pages.h"
#include "caller_lists/record_reader.h"
#include "door_core/class_coloured.h"
#include "door_core/door_state.h"
#include "door_core/exclusion_list.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "session/session_output.h"
#include "session/utility.h"
#include "text/whole_number.h"

namespace caller_lists {

// Strictly later: the day decides first, then the hour, then the minute, and two equal moments
// give false.
bool IsLater(Moment a, Moment b) {
  if (a.day != b.day) return a.day > b.day;
  if (a.hour != b.hour) return a.hour > b.hour;
  return a.minute > b.minute;
}

// The position counts from 1, so characters 4 and 5 of "14:35" give 35. A position outside the
// text or characters that are no number give 0; the first test also keeps substr from throwing.
int32_t NumberAt(std::string_view text, size_t first, size_t count) {
  if (first == 0 || first > text.size()) return 0;
  int32_t value = 0;
  return text::ParseWholeNumber(text.substr(first - 1, count), &value) ? value : 0;
}

// The date becomes a single day number, so calls on either side of a month's or year's end compare
// directly.
Moment MomentOf(int32_t twoDigitYear, int32_t month, int32_t day, int32_t hour, int32_t minute) {
  int32_t year = FourDigitYear(twoDigitYear);
  return {session::DayNumber(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                             static_cast<uint16_t>(day)),
          hour, minute};
}

// Hour and minute come from characters 1-2 and 4-5 of the log-on time; an unreadable part counts
// as 0.
Moment CallMoment(const formats::ArchiveRecord& record) {
  formats::CallDate date = formats::ArchivedDate(record);
  std::string logOn = formats::LastCallLogOn(formats::ArchivedCall(record));
  return MomentOf(date.year, date.month, date.day, NumberAt(logOn, 1, 2), NumberAt(logOn, 4, 2));
}

namespace {

// Whether the call's moment is later than the reference moment; the log-on
// time is read only on the reference day.
bool AfterReference(const uint8_t* record, Moment reference, DayNumberCache* cache) {
  const formats::CallDate callDate = formats::ArchivedDateAt(record);
  // Packs the date into one key for the cache: year 94, month 3, day 5 give 0x5E0305.
  const uint32_t date =
      static_cast<uint32_t>(callDate.year << 16 | callDate.month << 8 | callDate.day);
  // The cache holds one date, so neighbouring records of the same day share one day number
  // calculation. Key and day number must change together.
  if (date != cache->date) {
    cache->date = date;
    cache->dayNumber = MomentOf(callDate.year, callDate.month, callDate.day, 0, 0).day;
  }
  if (cache->dayNumber != reference.day) return cache->dayNumber > reference.day;
  const std::string_view logOn = formats::LastCallLogOnAt(record);
  // A call in the very minute of the reference moment is not later, and so is left out.
  return IsLater({cache->dayNumber, NumberAt(logOn, 1, 2), NumberAt(logOn, 4, 2)}, reference);
}

}  // namespace

// Works on the raw bytes of one whole archive record. The reference moment and the cache are used
// only when everyCall is false.
bool IsListedAt(const uint8_t* record, const ArchiveFilter& filter, DayNumberCache* cache) {
  if (!filter.everyCall && !AfterReference(record, filter.reference, cache)) return false;
  if (formats::LastCallHiddenAt(record)) return false;
  if (filter.firstCallsOnly && formats::LastCallTimesCalledAt(record) != 1) return false;
  return door::NameIsShown(formats::LastCallNameAt(record));
}

// Gives the same answer as the scan, but with a new cache each time; a loop over many records does
// better with IsListedAt and one shared cache.
bool IsListed(const formats::ArchiveRecord& record, const ArchiveFilter& filter) {
  DayNumberCache cache;
  return IsListedAt(record.bytes.data(), filter, &cache);
}

// No separator is added, so the program directory has to end with one.
std::string ArchiveFileName() { return door::State().programDirectory + "MORV.DAT"; }

// Filters on the raw bytes and decodes only the records that are listed. The handle mode is read
// once, so all rows of a scan follow the same setting. The scan's failure is handed back to the
// caller.
door::FileFailure ForEachArchivedRow(const ArchiveFilter& filter,
                                     const std::function<void(const CallerRow& row)>& visit) {
  const bool handleMode = door::State().handleMode;
  DayNumberCache cache;
  return ScanRecordFile(ArchiveFileName(), formats::kArchiveRecordSize, [&](const uint8_t* bytes) {
    if (!IsListedAt(bytes, filter, &cache)) return;
    visit(RowOfArchived(formats::DecodeArchiveRecord(bytes), handleMode));
  });
}

// The list is started before the archive is opened, so title and header come ahead of any error
// message. The row callback holds pages by reference, which carries the paging state from row to
// row.
void ShowArchiveList(std::string_view title, const ArchiveFilter& filter, bool dayFirst) {
  ListPages pages = StartList(title, kArchiveColumnHeader);
  door::FileFailure failure = ForEachArchivedRow(filter, [&](const CallerRow& row) {
    BeforeRow(pages);
    WriteCallerRow(ArchiveRowFirstPiece(row, dayFirst), RowLocationPiece(row));
  });
  // Must come before the general test below, which would take an opening failure as well: this one
  // is told to the caller and ends the program with exit code 0.
  if (failure.stage == door::FileStage::kOpening) {
    // The hint about creating the archive goes only with a missing file; another opening error
    // passes an empty one.
    platform::FileFailureReason(failure.error, failure.fileName,
                                failure.error == platform::kDosFileNotFound
                                    ? "morv /SAVE creates the archive (a nightly event of the BBS)"
                                    : "");
    session::SessionWriteLine();
    door::WriteClassColoured("Error (" + session::TwoDigits(failure.error) + ") opening " +
                             failure.fileName + " !");
    session::SessionWriteLine();
    session::SessionWriteLine();
    platform::Halt(0);
  }
  if (failure) platform::RunFileError(failure.error, failure.fileName);
  EndList();
}

}  // namespace caller_lists
