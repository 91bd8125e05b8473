// LASTCALL.BBS records from field values.
#include "support/last_call_file.h"

#include "platform/byte_fields.h"

namespace test_support {

// Each record starts as pure filler and the fields are then written over it, so filler survives
// only behind texts shorter than their room: with "John Smith" the length is at 1, the text at 2
// to 11 and filler at 12 to 36. The texts must keep to their limits, as the next field starts
// right behind.
Bytes LastCallBbs(const std::vector<LastCallFields>& records) {
  Bytes file;
  file.reserve(records.size() * kLastCallRecordSize);
  for (size_t k = 0; k < records.size(); ++k) {
    const LastCallFields& fields = records[k];
    Bytes record(kLastCallRecordSize);
    // The filler index runs on through the whole file, so record 1 starts with FillerByte(118),
    // not with FillerByte(0) again.
    for (size_t i = 0; i < record.size(); ++i) record[i] = FillerByte(k * kLastCallRecordSize + i);
    platform::PutU8(record.data(), 0, fields.line);
    platform::PutPascalString(record.data(), 1, 35, fields.userName);
    platform::PutPascalString(record.data(), 37, 35, fields.userAlias);
    platform::PutPascalString(record.data(), 73, 25, fields.location);
    platform::PutU16(record.data(), 99, fields.baudRate);
    platform::PutI32(record.data(), 101, fields.timesCalled);
    platform::PutPascalString(record.data(), 105, 5, fields.logOnTime);
    platform::PutPascalString(record.data(), 111, 5, fields.logOffTime);
    platform::PutU8(record.data(), 117, fields.flags);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

void WriteLastCallBbs(const std::string& dir, const std::vector<LastCallFields>& records) {
  WriteFile(dir, "LASTCALL.BBS", LastCallBbs(records));
}

// All calls are built in one go, so that record k keeps the filler of LASTCALL.BBS, counted in
// steps of 118 although the records here lie 121 apart.
Bytes MorvDat(const std::vector<ArchivedCallFields>& records) {
  std::vector<LastCallFields> calls;
  for (const ArchivedCallFields& record : records) calls.push_back(record.call);
  const Bytes lastCalls = LastCallBbs(calls);
  Bytes file;
  file.reserve(records.size() * kArchiveRecordSize);
  for (size_t k = 0; k < records.size(); ++k) {
    // For k = 1 this copies bytes 118 to 235 to offset 121, and the date follows at 239 to 241.
    auto call = lastCalls.begin() + static_cast<std::ptrdiff_t>(k * kLastCallRecordSize);
    file.insert(file.end(), call, call + kLastCallRecordSize);
    file.push_back(records[k].day);
    file.push_back(records[k].month);
    file.push_back(records[k].year);
  }
  return file;
}

void WriteMorvDat(const std::string& dir, const std::vector<ArchivedCallFields>& records) {
  WriteFile(dir, "MORV.DAT", MorvDat(records));
}

}  // namespace test_support
