// The MORV.DAT record: the archived call and its date.
#include "formats/archive_record.h"

#include <cstring>

namespace formats {

// Packs a call and its date into one record and takes them apart again by plain byte copies,
// without checking any value. The caller must supply 121 readable bytes.
ArchiveRecord DecodeArchiveRecord(const uint8_t* data) {
  ArchiveRecord record;
  std::memcpy(record.bytes.data(), data, kArchiveRecordSize);
  return record;
}

ArchiveRecord MakeArchiveRecord(const LastCallRecord& call, CallDate date) {
  ArchiveRecord record;
  // Fills only the bytes in front of the date, flags included.
  std::memcpy(record.bytes.data(), call.bytes.data(), kLastCallRecordSize);
  record.bytes[kArchiveDayOffset] = date.day;
  record.bytes[kArchiveMonthOffset] = date.month;
  record.bytes[kArchiveYearOffset] = date.year;
  return record;
}

LastCallRecord ArchivedCall(const ArchiveRecord& record) {
  // Decoding stops after the call's bytes, so the date is left out.
  return DecodeLastCall(record.bytes.data());
}

CallDate ArchivedDate(const ArchiveRecord& record) { return ArchivedDateAt(record.bytes.data()); }

}  // namespace formats
