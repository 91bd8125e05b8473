// Little-endian and length-prefixed fields of fixed-layout records.
#include "platform/byte_fields.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Reads and writes numbers byte by byte through shifts, so neither the host's byte order nor the
// alignment of an offset matters. The signed forms go through the unsigned ones, and the copying
// string reader goes through the view. The record's size is not passed in: the caller must make
// sure that the whole field lies inside it.
uint8_t GetU8(const uint8_t* record, size_t offset) { return record[offset]; }
void PutU8(uint8_t* record, size_t offset, uint8_t value) { record[offset] = value; }

uint16_t GetU16(const uint8_t* record, size_t offset) {
  // The low byte comes first: 0x34, 0x12 reads as 0x1234.
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

void PutU16(uint8_t* record, size_t offset, uint16_t value) {
  record[offset] = static_cast<uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

int16_t GetI16(const uint8_t* record, size_t offset) {
  // The cast keeps the bit pattern: bytes FF FF read as 65535 and come back as -1.
  return static_cast<int16_t>(GetU16(record, offset));
}

void PutI16(uint8_t* record, size_t offset, int16_t value) {
  PutU16(record, offset, static_cast<uint16_t>(value));
}

uint32_t GetU32(const uint8_t* record, size_t offset) {
  // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80
  // or more would be shifted into the sign bit.
  return static_cast<uint32_t>(record[offset]) | (static_cast<uint32_t>(record[offset + 1]) << 8) |
         (static_cast<uint32_t>(record[offset + 2]) << 16) |
         (static_cast<uint32_t>(record[offset + 3]) << 24);
}

void PutU32(uint8_t* record, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

int32_t GetI32(const uint8_t* record, size_t offset) {
  return static_cast<int32_t>(GetU32(record, offset));
}

void PutI32(uint8_t* record, size_t offset, int32_t value) {
  PutU32(record, offset, static_cast<uint32_t>(value));
}

std::string GetPascalString(const uint8_t* record, size_t offset, size_t maxLength) {
  return std::string(GetPascalView(record, offset, maxLength));
}

std::string_view GetPascalView(const uint8_t* record, size_t offset, size_t maxLength) {
  // The length byte comes from the record and may exceed the field: 200 in a field of 30 yields 30
  // characters.
  size_t length = std::min<size_t>(record[offset], maxLength);
  return std::string_view(reinterpret_cast<const char*>(record + offset + 1), length);
}

void PutPascalString(uint8_t* record, size_t offset, size_t maxLength, std::string_view text) {
  // Longer text is cut: "hello" with maxLength 3 stores the length 3 and "hel". maxLength must not
  // exceed 255, the most a length byte holds.
  size_t length = std::min(text.size(), maxLength);
  record[offset] = static_cast<uint8_t>(length);
  std::memcpy(record + offset + 1, text.data(), length);
}

std::string GetZeroTerminated(const uint8_t* record, size_t offset, size_t width) {
  const uint8_t* start = record + offset;
  const uint8_t* end = std::find(start, start + width, 0);
  // The search returns the field's end when it finds no zero, so with width 4 the bytes "ABC" and
  // a zero give "ABC", but "ABCD" gives the empty text.
  if (end == start + width) return {};
  return std::string(reinterpret_cast<const char*>(start), end - start);
}

}  // namespace platform
