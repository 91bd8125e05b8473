// Reading the BBS name from CONFIG.RA.
#include "door_core/bbs_name.h"

#include "formats/config_ra_record.h"
#include "platform/dos_file.h"

namespace door {

// Opens, reads and closes CONFIG.RA and returns at the first step that fails, with its stage;
// *name is assigned only after all three succeed, so a failure leaves it untouched.
FileFailure ReadBbsNameFrom(const std::string& raDirectory, std::string* name) {
  const std::string fileName = raDirectory + "CONFIG.RA";
  platform::DosFile file;
  int error = platform::DosOpen(fileName, platform::kOpenReadOnly, &file);
  if (error != 0) return {error, fileName, FileStage::kOpening};
  formats::ConfigRaRecord record;
  // Asks for the shared part alone, so a longer file is accepted.
  error = platform::DosRead(file, record.bytes.data(), formats::kConfigRaSharedSize);
  if (error != 0) {
    (void)platform::DosClose(file);  // the read's error is the one told
    return {error, fileName, FileStage::kReading};
  }
  error = platform::DosClose(file);
  if (error != 0) return {error, fileName, FileStage::kClosing};
  *name = formats::ConfigRaBbsName(record);
  return {};
}

}  // namespace door
