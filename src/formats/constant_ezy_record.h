// CONSTANT.EZY: EzyCom 1.02's constant configuration, 512 bytes, of which
// the session layer takes the system operator's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_fields.h"

namespace formats {

constexpr size_t kConstantEzySize = 512;

// Layout (offset, bytes); every other byte is not used:
//     50 256 the system operator's name
constexpr size_t kConstantEzySysopNameOffset = 50;
constexpr size_t kConstantEzySysopNameMax = 255;

struct ConstantEzyRecord {
  std::array<uint8_t, kConstantEzySize> bytes{};
};

inline std::string ConstantEzySysopName(const ConstantEzyRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kConstantEzySysopNameOffset,
                                   kConstantEzySysopNameMax);
}

}  // namespace formats
