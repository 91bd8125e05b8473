// CONFIG.PRO: ProBoard 2.0x's configuration file, 2000 bytes, of which the
// session layer takes the system operator's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_fields.h"

namespace formats {

constexpr size_t kConfigProSize = 2000;

// Layout (offset, bytes); every other byte is not used:
//     81  36 the system operator's name, ended by a zero byte (a field of 36
//            characters without one gives no name)
constexpr size_t kConfigProSysopNameOffset = 81;
constexpr size_t kConfigProSysopNameWidth = 36;

struct ConfigProRecord {
  std::array<uint8_t, kConfigProSize> bytes{};
};

inline std::string ConfigProSysopName(const ConfigProRecord& record) {
  return platform::GetZeroTerminated(record.bytes.data(), kConfigProSysopNameOffset,
                                     kConfigProSysopNameWidth);
}

}  // namespace formats
