// MORV.CFG as the door reads it and the editor writes it back: any file
// contents, read through the file reader and every accessor; a record that
// was read is saved and read again, and must come back byte for byte.
#include <cstring>

#include "formats/config_record.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  std::string path = fuzz::WriteScratchFile("MORV.CFG", data, size);
  ConfigRecord record;
  int result = ReadConfigFile(path, &record);
  fuzz::Require(result == (size >= kConfigRecordSize ? 0 : 100), "read result of MORV.CFG");
  if (result != 0) return 0;
  fuzz::Require(std::memcmp(record.bytes.data(), data, kConfigRecordSize) == 0,
                "MORV.CFG record is not the file's first bytes");

  for (int field = static_cast<int>(ConfigText::kNoUserText);
       field <= static_cast<int>(ConfigText::kPromptText); ++field) {
    ConfigText text = static_cast<ConfigText>(field);
    fuzz::Require(GetConfigText(record, text).size() <= ConfigTextField(text).maxLength,
                  "MORV.CFG text longer than its field");
  }
  (void)NumberOfLines(record);
  fuzz::Require(LocalTextOn(record) == (data[kLocalTextOnOffset] == 1), "local text switch");
  fuzz::Require(ActivityTextOn(record) == (data[kActivityTextOnOffset] == 1),
                "activity text switch");

  std::string saved = fuzz::ScratchDirectory() + "SAVED.CFG";
  fuzz::Require(WriteConfigFile(saved, record) == 0, "MORV.CFG save failed");
  ConfigRecord again;
  fuzz::Require(ReadConfigFile(saved, &again) == 0 && again.bytes == record.bytes,
                "MORV.CFG changed by a save");
  return 0;
}
