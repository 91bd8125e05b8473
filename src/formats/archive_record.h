// MORV.DAT: the door's archive of calls, 121-byte records without a header,
// oldest first, only ever appended. Each record is a LASTCALL.BBS record byte
// for byte followed by the date on which the call took place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/last_call_record.h"

namespace formats {

constexpr size_t kArchiveRecordSize = 121;

// Layout (offset, bytes):
//   0 118 the LASTCALL.BBS record, flags byte included
// 118   1 day of the call, 1-31
// 119   1 month of the call, 1-12
// 120   1 year of the call modulo 100 (1995 is 95)
struct ArchiveRecord {
  std::array<uint8_t, kArchiveRecordSize> bytes{};
};

constexpr size_t kArchiveDayOffset = 118;
constexpr size_t kArchiveMonthOffset = 119;
constexpr size_t kArchiveYearOffset = 120;

struct CallDate {
  uint8_t day = 0;
  uint8_t month = 0;
  uint8_t year = 0;  // two digits
};

// The record from the first 121 bytes at data.
ArchiveRecord DecodeArchiveRecord(const uint8_t* data);
// The call's 118 bytes followed by its date.
ArchiveRecord MakeArchiveRecord(const LastCallRecord& call, CallDate date);

LastCallRecord ArchivedCall(const ArchiveRecord& record);
CallDate ArchivedDate(const ArchiveRecord& record);

// The date read in place from a record's bytes (see LastCallHiddenAt).
inline CallDate ArchivedDateAt(const uint8_t* record) {
  return {record[kArchiveDayOffset], record[kArchiveMonthOffset], record[kArchiveYearOffset]};
}

}  // namespace formats
