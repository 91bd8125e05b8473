// Fields of fixed-layout records, read and written by offset: little-endian
// numbers and length-prefixed strings. A string is cut to its field's maximum
// whatever its length byte says; writing one keeps the bytes behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

uint8_t GetU8(const uint8_t* record, size_t offset);
void PutU8(uint8_t* record, size_t offset, uint8_t value);
uint16_t GetU16(const uint8_t* record, size_t offset);
void PutU16(uint8_t* record, size_t offset, uint16_t value);
int16_t GetI16(const uint8_t* record, size_t offset);
void PutI16(uint8_t* record, size_t offset, int16_t value);
uint32_t GetU32(const uint8_t* record, size_t offset);
void PutU32(uint8_t* record, size_t offset, uint32_t value);
int32_t GetI32(const uint8_t* record, size_t offset);
void PutI32(uint8_t* record, size_t offset, int32_t value);

// A string field: one length byte, then maxLength character bytes.
std::string GetPascalString(const uint8_t* record, size_t offset, size_t maxLength);
// The same text in place, without a copy (valid while the record is).
std::string_view GetPascalView(const uint8_t* record, size_t offset, size_t maxLength);
void PutPascalString(uint8_t* record, size_t offset, size_t maxLength, std::string_view text);
// A zero-terminated character field of width bytes (the text before the
// first zero byte; a field without one gives the empty text).
std::string GetZeroTerminated(const uint8_t* record, size_t offset, size_t width);

}  // namespace platform
