// LASTCALL.BBS: the BBS's file of recent calls, 118-byte records without a
// header. The record is kept as its bytes and read through accessors at its
// fixed offsets; the bytes behind each text are carried through as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

constexpr size_t kLastCallRecordSize = 118;

// Layout (offset, bytes):
//   0   1 line (8-bit)            99  2 baud rate (16-bit)
//   1  36 user name (35)         101  4 times called (signed 32-bit)
//  37  36 user alias (35)        105  6 log-on time "HH:MM" (5)
//  73  26 location (25)          111  6 log-off time "HH:MM" (5)
// 117   1 flags: bit 0 hidden
struct LastCallRecord {
  std::array<uint8_t, kLastCallRecordSize> bytes{};
};

constexpr size_t kLastCallLineOffset = 0;
constexpr size_t kLastCallNameOffset = 1;
constexpr size_t kLastCallAliasOffset = 37;
constexpr size_t kLastCallLocationOffset = 73;
constexpr size_t kLastCallBaudOffset = 99;
constexpr size_t kLastCallTimesCalledOffset = 101;
constexpr size_t kLastCallLogOnOffset = 105;
constexpr size_t kLastCallLogOffOffset = 111;
constexpr size_t kLastCallFlagsOffset = 117;

constexpr size_t kLastCallNameLength = 35;
constexpr size_t kLastCallLocationLength = 25;
constexpr size_t kLastCallTimeLength = 5;

// The record from the first 118 bytes at data.
LastCallRecord DecodeLastCall(const uint8_t* data);

uint8_t LastCallLine(const LastCallRecord& record);
std::string LastCallName(const LastCallRecord& record);
std::string LastCallAlias(const LastCallRecord& record);
std::string LastCallLocation(const LastCallRecord& record);
uint16_t LastCallBaud(const LastCallRecord& record);
int32_t LastCallTimesCalled(const LastCallRecord& record);
std::string LastCallLogOn(const LastCallRecord& record);
std::string LastCallLogOff(const LastCallRecord& record);
uint8_t LastCallFlags(const LastCallRecord& record);
// Bit 0 of the flags: no list shows the call.
bool LastCallHidden(const LastCallRecord& record);

// Setters cut a text to its field; the bytes behind it stay as they are.
void SetLastCallLine(LastCallRecord& record, uint8_t line);
void SetLastCallName(LastCallRecord& record, std::string_view name);
void SetLastCallAlias(LastCallRecord& record, std::string_view alias);
void SetLastCallLocation(LastCallRecord& record, std::string_view location);
void SetLastCallBaud(LastCallRecord& record, uint16_t baud);
void SetLastCallTimesCalled(LastCallRecord& record, int32_t timesCalled);
void SetLastCallLogOn(LastCallRecord& record, std::string_view time);
void SetLastCallLogOff(LastCallRecord& record, std::string_view time);
void SetLastCallFlags(LastCallRecord& record, uint8_t flags);

// The same call: name, alias and location equal as texts (their length and
// characters; the bytes behind a text do not count), and the same line, baud
// rate and number of calls. Times, flags and everything else are not compared.
bool SameCall(const LastCallRecord& a, const LastCallRecord& b);

// The fields that tell one call from every other as one text: those of
// SameCall, both times and the flags byte (texts with their length, the
// bytes behind them left out). Two records give the same text exactly when
// all those fields are equal.
std::string CallIdentity(const LastCallRecord& record);

}  // namespace formats
