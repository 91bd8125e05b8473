// CONFIG.RA: RemoteAccess's configuration file, 6331 bytes as 2.0x writes it
// and 3186 as 1.11 does, with the fields the door uses at the same offsets
// in both. The door reads the BBS name from it, the session layer the
// sysop's name, the log file and (1.11) the directory of the user files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace formats {

constexpr size_t kConfigRa2Size = 6331;    // RemoteAccess 2.0x
constexpr size_t kConfigRa111Size = 3186;  // RemoteAccess 1.11
// The part both versions have, which holds every field below.
constexpr size_t kConfigRaSharedSize = kConfigRa111Size;

// Layout (offset, bytes), the same in both versions:
//    995 256 directory of the user files (RemoteAccess 1.11: USERSXI.BBS)
//   1258 256 the BBS's name (read up to 255 characters)
//   1374  36 the system operator's name (up to 35)
//   1410 256 full name of the BBS log file
// Every other byte is not used.
constexpr size_t kConfigRaUserFilesDirectoryOffset = 995;
constexpr size_t kConfigRaBbsNameOffset = 1258;
constexpr size_t kConfigRaSysopNameOffset = 1374;
constexpr size_t kConfigRaLogFileOffset = 1410;

constexpr size_t kConfigRaBbsNameMax = 255;
constexpr size_t kConfigRaSysopNameMax = 35;
constexpr size_t kConfigRaTextMax = 255;

// The record as read: the first 6331 bytes of the file (of a 1.11 file, the
// first 3186, the rest zero).
struct ConfigRaRecord {
  std::array<uint8_t, kConfigRa2Size> bytes{};
};

std::string ConfigRaUserFilesDirectory(const ConfigRaRecord& record);
std::string ConfigRaBbsName(const ConfigRaRecord& record);
std::string ConfigRaSysopName(const ConfigRaRecord& record);
std::string ConfigRaLogFile(const ConfigRaRecord& record);

}  // namespace formats
