// USERON.BBS: the BBS's list of users online, a headerless file of 214-byte
// records, one per user on a line. The record is kept as its bytes; the
// fields the door uses are reached through accessors at fixed offsets, and
// every other byte is carried through as the BBS wrote it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr size_t kUserOnRecordSize = 214;

// Layout (offset, bytes):
//     0  36 user name (up to 35 characters; empty: the record holds no user)
//    36  36 alias (up to 35)
//    72   1 line (node) number
//    73   2 connect rate (16-bit; 0 for a local user)
//    75  26 location (up to 25)
//   101   1 activity code (0..7: a text of MORV.CFG; 255: the record's own text)
//   102   1 (not used by the door)
//   103  11 the record's own activity text (up to 10)
//   114 100 (not used by the door)
struct UserOnRecord {
  std::array<uint8_t, kUserOnRecordSize> bytes{};
};

constexpr size_t kUserOnNameOffset = 0;
constexpr size_t kUserOnAliasOffset = 36;
constexpr size_t kUserOnLineOffset = 72;
constexpr size_t kUserOnBaudRateOffset = 73;
constexpr size_t kUserOnLocationOffset = 75;
constexpr size_t kUserOnActivityCodeOffset = 101;
constexpr size_t kUserOnActivityTextOffset = 103;

constexpr size_t kUserOnNameMax = 35;
constexpr size_t kUserOnLocationMax = 25;
constexpr size_t kUserOnActivityTextMax = 10;

// The activity code that selects the record's own text.
constexpr uint8_t kOwnActivityText = 255;

std::string UserOnName(const UserOnRecord& record);
std::string UserOnAlias(const UserOnRecord& record);
uint8_t UserOnLine(const UserOnRecord& record);
uint16_t UserOnBaudRate(const UserOnRecord& record);
std::string UserOnLocation(const UserOnRecord& record);
uint8_t UserOnActivityCode(const UserOnRecord& record);
// A length byte above 10 is read as 10.
std::string UserOnActivityText(const UserOnRecord& record);

// Setters cut a text to its field's maximum and keep the bytes behind it.
void SetUserOnName(UserOnRecord& record, std::string_view name);
void SetUserOnAlias(UserOnRecord& record, std::string_view alias);
void SetUserOnLine(UserOnRecord& record, uint8_t line);
void SetUserOnBaudRate(UserOnRecord& record, uint16_t rate);
void SetUserOnLocation(UserOnRecord& record, std::string_view location);
// Code 255 and the text: the activity that the record carries itself.
void SetUserOnOwnActivity(UserOnRecord& record, std::string_view text);
void SetUserOnActivityCode(UserOnRecord& record, uint8_t code);

// Record n (from 0) of a file's contents; false when the contents hold no
// whole record there.
bool UserOnRecordAt(std::string_view contents, size_t n, UserOnRecord* record);
// Every whole record of a file's contents, in file order. A partial record
// at the end (another line writing the file at this moment) is left out.
std::vector<UserOnRecord> DecodeUserOnRecords(std::string_view contents);
// The bytes of the records one after another, as the file holds them.
std::string EncodeUserOnRecords(const std::vector<UserOnRecord>& records);

// Reads the whole file read-only (deny none) and decodes its whole records;
// 0 or the DOS error of opening or reading it (2 when it is missing).
int ReadUserOnFile(std::string_view fileName, std::vector<UserOnRecord>* records);

}  // namespace formats
