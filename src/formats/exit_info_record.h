// EXITINFO: the drop file the BBS leaves for the door, in four layouts (one
// per BBS family). The block is kept as its bytes with its kind; the fields
// the door uses are reached through accessors at fixed offsets, and every
// other byte goes back to the BBS exactly as it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// The layouts. ProBoard 2.0x and RemoteAccess 2.0x share the long one;
// RemoteAccess 1.11 and SBBS 1.17-3 have the same fields at the same offsets
// in blocks of different sizes.
enum class ExitInfoKind : uint8_t {
  kNone,
  kRemoteAccess2,    // EXITINFO.BBS of ProBoard 2.0x and RemoteAccess 2.0x
  kRemoteAccess111,  // EXITINFO.BBS of RemoteAccess 1.11
  kSbbs,             // EXITINFO.BBS of SBBS 1.17-3
  kEzyCom,           // EXITINFO.<n> of EzyCom 1.02
};

constexpr size_t kExitInfoSize = 2363;       // ProBoard 2.0x, RemoteAccess 2.0x
constexpr size_t kExitInfoRa111Size = 1493;  // RemoteAccess 1.11
constexpr size_t kExitInfoSbbsSize = 644;    // SBBS 1.17-3
constexpr size_t kExitInfoEzySize = 1028;    // EzyCom 1.02

// ProBoard 2.0x / RemoteAccess 2.0x, 2363 bytes (offset, bytes):
//      0   2 connection rate (16-bit; 0 = caller at the local console)
//    241  36 the caller's name (up to 35 characters)
//    507  36 the caller's alias (up to 35)
//    660   6 time of the previous call, "hh:mm" (up to 5)
//    666   9 date of the previous call, month first, "mm-dd-yy" (up to 8)
//   1157   1 date format (1 = day first)
//   1293   2 minutes left (16-bit; rewritten on exit)
constexpr size_t kExitInfoBaudRateOffset = 0;
constexpr size_t kExitInfoNameOffset = 241;
constexpr size_t kExitInfoAliasOffset = 507;
constexpr size_t kExitInfoLastCallTimeOffset = 660;
constexpr size_t kExitInfoLastCallDateOffset = 666;
constexpr size_t kExitInfoDateFormatOffset = 1157;
constexpr size_t kExitInfoMinutesOffset = 1293;

// RemoteAccess 1.11 (1493 bytes) and SBBS 1.17-3 (644 bytes):
//      0   2 connection rate (16-bit; 0 = local)
//    241  36 the caller's name (up to 35; the alias too)
//    435   2 minutes left (16-bit; rewritten on exit)
//    445   2 the caller's record number in the BBS user file (16-bit)
constexpr size_t kExitInfoShortMinutesOffset = 435;
constexpr size_t kExitInfoShortUserRecordOffset = 445;

// EzyCom 1.02, 1028 bytes:
//      0   2 connection rate (16-bit; 0 = local)
//      4   1 COM port number
//      9  36 the caller's name (up to 35)
//     45  36 the caller's alias (up to 35)
//    572   2 minutes left (16-bit; rewritten on exit)
constexpr size_t kExitInfoEzyComPortOffset = 4;
constexpr size_t kExitInfoEzyNameOffset = 9;
constexpr size_t kExitInfoEzyAliasOffset = 45;
constexpr size_t kExitInfoEzyMinutesOffset = 572;

constexpr size_t kExitInfoNameMax = 35;
constexpr size_t kExitInfoLastCallTimeMax = 5;
constexpr size_t kExitInfoLastCallDateMax = 8;
constexpr uint8_t kExitInfoDayFirst = 1;

// The drop file as read, with its kind. Empty (kind kNone, no bytes) before
// it is read and after it is written back.
struct ExitInfoBlock {
  ExitInfoKind kind = ExitInfoKind::kNone;
  std::vector<uint8_t> bytes;
};

// The size of a kind's block (0 for kNone).
size_t ExitInfoSize(ExitInfoKind kind);
// A block of the kind, every byte zero, ready to be read into.
ExitInfoBlock NewExitInfoBlock(ExitInfoKind kind);
// True when the block holds exactly its kind's bytes.
bool ExitInfoIsWhole(const ExitInfoBlock& block);

// The caller's fields, in every layout. A block that is not whole gives 0
// and empty texts. The short layouts have no alias: the name is given.
uint16_t ExitInfoBaudRate(const ExitInfoBlock& block);
std::string ExitInfoUserName(const ExitInfoBlock& block);
std::string ExitInfoUserAlias(const ExitInfoBlock& block);
uint16_t ExitInfoTimeLeft(const ExitInfoBlock& block);
// Stores the minutes in the kind's field; nothing when the block is not whole.
void SetExitInfoTimeLeft(ExitInfoBlock& block, uint16_t minutes);

// Fields of some layouts only; 0 where the kind has none.
uint16_t ExitInfoUserRecord(const ExitInfoBlock& block);  // RemoteAccess 1.11, SBBS
uint8_t ExitInfoComPort(const ExitInfoBlock& block);      // EzyCom

// The previous call, in the 2363-byte layout only (empty texts and 0 for
// the others): the time and the month-first date as stored, and the form in
// which the caller wants dates shown.
std::string ExitInfoLastCallTime(const ExitInfoBlock& block);
std::string ExitInfoLastCallDate(const ExitInfoBlock& block);
uint8_t ExitInfoDateFormat(const ExitInfoBlock& block);
bool ExitInfoDayFirst(const ExitInfoBlock& block);

}  // namespace formats
