// The CONFIG.RA fields by offset.
#include "formats/config_ra_record.h"

#include "platform/byte_fields.h"

namespace formats {

// Reads four text fields out of the raw CONFIG.RA bytes, each a Pascal string found by its offset
// and maximum length. The functions keep no state and can be called in any order.
std::string ConfigRaUserFilesDirectory(const ConfigRaRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kConfigRaUserFilesDirectoryOffset,
                                   kConfigRaTextMax);
}

std::string ConfigRaBbsName(const ConfigRaRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kConfigRaBbsNameOffset,
                                   kConfigRaBbsNameMax);
}

std::string ConfigRaSysopName(const ConfigRaRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kConfigRaSysopNameOffset,
                                   kConfigRaSysopNameMax);
}

std::string ConfigRaLogFile(const ConfigRaRecord& record) {
  // Shares kConfigRaTextMax with the user files directory, so changing that limit affects both
  // fields.
  return platform::GetPascalString(record.bytes.data(), kConfigRaLogFileOffset, kConfigRaTextMax);
}

}  // namespace formats
