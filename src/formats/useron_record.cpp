// The USERON.BBS record: its fields by offset, and splitting a file's
// contents into whole records.
#include "formats/useron_record.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_fields.h"
#include "platform/dos_file.h"
#include "platform/record_file.h"

namespace formats {
namespace {

// The records read of USERON.BBS at most: 16 MiB of them.
constexpr int64_t kUserOnFileMaxRecords = (int64_t{1} << 24) / kUserOnRecordSize;

}  // namespace

// Gives typed access to the fields of a record that stays raw bytes, and turns file contents into
// such records and back. Getters and setters pass the record's bytes to the byte-field helpers
// with an offset and maximum from the header, so there is no decoded copy to keep in step.
// ReadUserOnFile hands the contents to DecodeUserOnRecords, which fills its list through
// UserOnRecordAt; EncodeUserOnRecords goes the other way.
std::string UserOnName(const UserOnRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kUserOnNameOffset, kUserOnNameMax);
}

std::string UserOnAlias(const UserOnRecord& record) {
  // Name and alias share one maximum: each is a length byte and 35 characters, 36 bytes in all.
  return platform::GetPascalString(record.bytes.data(), kUserOnAliasOffset, kUserOnNameMax);
}

uint8_t UserOnLine(const UserOnRecord& record) {
  return platform::GetU8(record.bytes.data(), kUserOnLineOffset);
}

uint16_t UserOnBaudRate(const UserOnRecord& record) {
  return platform::GetU16(record.bytes.data(), kUserOnBaudRateOffset);
}

std::string UserOnLocation(const UserOnRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kUserOnLocationOffset, kUserOnLocationMax);
}

uint8_t UserOnActivityCode(const UserOnRecord& record) {
  return platform::GetU8(record.bytes.data(), kUserOnActivityCodeOffset);
}

std::string UserOnActivityText(const UserOnRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kUserOnActivityTextOffset,
                                   kUserOnActivityTextMax);
}

void SetUserOnName(UserOnRecord& record, std::string_view name) {
  platform::PutPascalString(record.bytes.data(), kUserOnNameOffset, kUserOnNameMax, name);
}

void SetUserOnAlias(UserOnRecord& record, std::string_view alias) {
  platform::PutPascalString(record.bytes.data(), kUserOnAliasOffset, kUserOnNameMax, alias);
}

void SetUserOnLine(UserOnRecord& record, uint8_t line) {
  platform::PutU8(record.bytes.data(), kUserOnLineOffset, line);
}

void SetUserOnBaudRate(UserOnRecord& record, uint16_t rate) {
  platform::PutU16(record.bytes.data(), kUserOnBaudRateOffset, rate);
}

void SetUserOnLocation(UserOnRecord& record, std::string_view location) {
  platform::PutPascalString(record.bytes.data(), kUserOnLocationOffset, kUserOnLocationMax,
                            location);
}

void SetUserOnOwnActivity(UserOnRecord& record, std::string_view text) {
  SetUserOnActivityCode(record, kOwnActivityText);
  // A 20-character text puts 10 in byte 103 and its first ten characters in bytes 104 to 113; byte
  // 102, between code and text, is not written.
  platform::PutPascalString(record.bytes.data(), kUserOnActivityTextOffset, kUserOnActivityTextMax,
                            text);
}

void SetUserOnActivityCode(UserOnRecord& record, uint8_t code) {
  platform::PutU8(record.bytes.data(), kUserOnActivityCodeOffset, code);
}

bool UserOnRecordAt(std::string_view contents, size_t n, UserOnRecord* record) {
  // Comparing with the quotient drops a partial tail and needs no product that a huge n could
  // overflow. 692 bytes hold 3 records and 50 bytes over, so n = 3 is refused and the target stays
  // untouched.
  if (n >= contents.size() / kUserOnRecordSize) return false;
  std::copy_n(contents.data() + n * kUserOnRecordSize, kUserOnRecordSize, record->bytes.data());
  return true;
}

std::vector<UserOnRecord> DecodeUserOnRecords(std::string_view contents) {
  std::vector<UserOnRecord> records(contents.size() / kUserOnRecordSize);
  // The result can be ignored: n stays below the same quotient that UserOnRecordAt checks.
  for (size_t n = 0; n < records.size(); ++n) UserOnRecordAt(contents, n, &records[n]);
  return records;
}

std::string EncodeUserOnRecords(const std::vector<UserOnRecord>& records) {
  std::string contents;
  contents.reserve(records.size() * kUserOnRecordSize);
  for (const UserOnRecord& record : records) {
    contents.append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
  }
  return contents;
}

int ReadUserOnFile(std::string_view fileName, std::vector<UserOnRecord>* records) {
  platform::DosFile file;
  int result = platform::DosOpen(fileName, platform::kOpenReadOnly, &file);
  if (result != 0) return result;
  std::vector<UserOnRecord> read;
  // No BBS has more lines than fit here; a larger file is read no further.
  result = platform::DosVisitRecords(
      file, kUserOnRecordSize, 0, [&](int64_t index, const uint8_t* bytes) {
        if (index >= kUserOnFileMaxRecords) return false;
        read.emplace_back();
        std::memcpy(read.back().bytes.data(), bytes, kUserOnRecordSize);
        return true;
      });
  const int closed = platform::DosClose(file);
  if (result != 0) return result;
  if (closed != 0) return closed;
  *records = std::move(read);
  return 0;
}

}  // namespace formats
