// MODEM.PRO: ProBoard 2.0x's modem configuration, 986 bytes, of which the
// session layer takes the COM port (DORINFO1.DEF's port replaces it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/byte_fields.h"

namespace formats {

constexpr size_t kModemProSize = 986;

// Layout (offset, bytes); every other byte is not used:
//      2   1 COM port number
constexpr size_t kModemProComPortOffset = 2;

struct ModemProRecord {
  std::array<uint8_t, kModemProSize> bytes{};
};

inline uint8_t ModemProComPort(const ModemProRecord& record) {
  return platform::GetU8(record.bytes.data(), kModemProComPortOffset);
}

}  // namespace formats
