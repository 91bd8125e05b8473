// CONFIG.EZY and CONFIG.<n>: EzyCom 1.02's configuration, 6144 bytes, of
// which the session layer takes the directory of the log files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_fields.h"

namespace formats {

constexpr size_t kConfigEzySize = 6144;

// Layout (offset, bytes); every other byte is not used:
//     86 256 directory of the BBS log files
constexpr size_t kConfigEzyLogDirectoryOffset = 86;
constexpr size_t kConfigEzyLogDirectoryMax = 255;

struct ConfigEzyRecord {
  std::array<uint8_t, kConfigEzySize> bytes{};
};

inline std::string ConfigEzyLogDirectory(const ConfigEzyRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kConfigEzyLogDirectoryOffset,
                                   kConfigEzyLogDirectoryMax);
}

}  // namespace formats
