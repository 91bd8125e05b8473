// The LASTCALL.BBS record: its accessors and the comparison that finds the
// last archived call again.
#include "formats/last_call_record.h"

#include <cstring>

#include "platform/byte_fields.h"

namespace formats {

// Keeps a call as its raw bytes and reads or writes each field in place at its fixed offset, so
// bytes that no setter touches stay as they were decoded. On top of the accessors stand two ways
// to match calls: SameCall compares two records directly and leaves out the times and flags, while
// CallIdentity turns one record into a string that includes them. Decoding copies a full record,
// so the caller must supply that many readable bytes.
LastCallRecord DecodeLastCall(const uint8_t* data) {
  LastCallRecord record;
  std::memcpy(record.bytes.data(), data, kLastCallRecordSize);
  return record;
}

uint8_t LastCallLine(const LastCallRecord& record) {
  return platform::GetU8(record.bytes.data(), kLastCallLineOffset);
}
std::string LastCallName(const LastCallRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kLastCallNameOffset, kLastCallNameLength);
}
// Name and alias share one maximum length, here and in the setters.
std::string LastCallAlias(const LastCallRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kLastCallAliasOffset, kLastCallNameLength);
}
std::string LastCallLocation(const LastCallRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kLastCallLocationOffset,
                                   kLastCallLocationLength);
}
uint16_t LastCallBaud(const LastCallRecord& record) {
  return platform::GetU16(record.bytes.data(), kLastCallBaudOffset);
}
int32_t LastCallTimesCalled(const LastCallRecord& record) {
  return platform::GetI32(record.bytes.data(), kLastCallTimesCalledOffset);
}
std::string LastCallLogOn(const LastCallRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kLastCallLogOnOffset, kLastCallTimeLength);
}
std::string LastCallLogOff(const LastCallRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kLastCallLogOffOffset, kLastCallTimeLength);
}
uint8_t LastCallFlags(const LastCallRecord& record) {
  return platform::GetU8(record.bytes.data(), kLastCallFlagsOffset);
}
// Only the lowest bit decides: flags of 3 mean hidden, flags of 2 do not.
bool LastCallHidden(const LastCallRecord& record) { return (LastCallFlags(record) & 1) != 0; }

void SetLastCallLine(LastCallRecord& record, uint8_t line) {
  platform::PutU8(record.bytes.data(), kLastCallLineOffset, line);
}
void SetLastCallName(LastCallRecord& record, std::string_view name) {
  platform::PutPascalString(record.bytes.data(), kLastCallNameOffset, kLastCallNameLength, name);
}
void SetLastCallAlias(LastCallRecord& record, std::string_view alias) {
  platform::PutPascalString(record.bytes.data(), kLastCallAliasOffset, kLastCallNameLength, alias);
}
void SetLastCallLocation(LastCallRecord& record, std::string_view location) {
  platform::PutPascalString(record.bytes.data(), kLastCallLocationOffset, kLastCallLocationLength,
                            location);
}
void SetLastCallBaud(LastCallRecord& record, uint16_t baud) {
  platform::PutU16(record.bytes.data(), kLastCallBaudOffset, baud);
}
void SetLastCallTimesCalled(LastCallRecord& record, int32_t timesCalled) {
  platform::PutI32(record.bytes.data(), kLastCallTimesCalledOffset, timesCalled);
}
void SetLastCallLogOn(LastCallRecord& record, std::string_view time) {
  platform::PutPascalString(record.bytes.data(), kLastCallLogOnOffset, kLastCallTimeLength, time);
}
void SetLastCallLogOff(LastCallRecord& record, std::string_view time) {
  platform::PutPascalString(record.bytes.data(), kLastCallLogOffOffset, kLastCallTimeLength, time);
}
// Replaces the whole byte. To change only the hidden bit, read the flags first and write them back
// with the other bits kept.
void SetLastCallFlags(LastCallRecord& record, uint8_t flags) {
  platform::PutU8(record.bytes.data(), kLastCallFlagsOffset, flags);
}

// Log-on time, log-off time and flags take no part, so two records that differ only in those still
// count as the same call. Texts are compared as decoded strings, so leftover bytes behind a
// shorter text make no difference.
bool SameCall(const LastCallRecord& a, const LastCallRecord& b) {
  return LastCallLine(a) == LastCallLine(b) && LastCallBaud(a) == LastCallBaud(b) &&
         LastCallTimesCalled(a) == LastCallTimesCalled(b) && LastCallName(a) == LastCallName(b) &&
         LastCallAlias(a) == LastCallAlias(b) && LastCallLocation(a) == LastCallLocation(b);
}

// Stricter than SameCall: two records equal there can still have different identities, because
// both times and the flags byte go in as well.
std::string CallIdentity(const LastCallRecord& record) {
  std::string identity;
  // Each part takes at most the room of its own field, so the size of a record is enough to avoid
  // growing the string.
  identity.reserve(kLastCallRecordSize);
  // Each text with its length first, so that no two field lists run together.
  for (const std::string& text :
       {LastCallName(record), LastCallAlias(record), LastCallLocation(record),
        LastCallLogOn(record), LastCallLogOff(record)}) {
    // For example, "AB" then "C" gives 2 A B 1 C, while "A" then "BC" gives 1 A 2 B C; without the
    // lengths both would read ABC.
    identity += static_cast<char>(text.size());
    identity += text;
  }
  // The numbers are copied as stored, at fixed widths, so they need no length in front. The result
  // can contain zero bytes and must be handled as a string with a size, not as zero-terminated
  // text.
  const auto* bytes = reinterpret_cast<const char*>(record.bytes.data());
  identity.append(bytes + kLastCallLineOffset, 1);
  identity.append(bytes + kLastCallBaudOffset, 2);
  identity.append(bytes + kLastCallTimesCalledOffset, 4);
  identity.append(bytes + kLastCallFlagsOffset, 1);
  return identity;
}

}  // namespace formats
