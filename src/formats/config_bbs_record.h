// CONFIG.BBS: SBBS 1.17-3's configuration file, 9711 bytes, of which the
// session layer takes the system operator's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_fields.h"

namespace formats {

constexpr size_t kConfigBbsSize = 9711;

// Layout (offset, bytes); every other byte is not used:
//    766 256 the system operator's name
constexpr size_t kConfigBbsSysopNameOffset = 766;
constexpr size_t kConfigBbsSysopNameMax = 255;

struct ConfigBbsRecord {
  std::array<uint8_t, kConfigBbsSize> bytes{};
};

inline std::string ConfigBbsSysopName(const ConfigBbsRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kConfigBbsSysopNameOffset,
                                   kConfigBbsSysopNameMax);
}

}  // namespace formats
