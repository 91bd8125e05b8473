// USERON.BBS as the door reads it: any file contents through the file reader
// and the record decoder; only whole records come out, each exactly its bytes
// of the file, every text inside its field.
#include <cstring>
#include <string_view>

#include "formats/useron_record.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  std::string path = fuzz::WriteScratchFile("USERON.BBS", data, size);
  std::vector<UserOnRecord> records;
  fuzz::Require(ReadUserOnFile(path, &records) == 0, "USERON.BBS read failed");
  size_t whole = size / kUserOnRecordSize;
  fuzz::Require(records.size() == whole, "USERON.BBS record count");
  std::string_view contents(reinterpret_cast<const char*>(data), size);
  fuzz::Require(DecodeUserOnRecords(contents).size() == whole, "USERON.BBS decoded count");
  fuzz::Require(EncodeUserOnRecords(records) == contents.substr(0, whole * kUserOnRecordSize),
                "USERON.BBS records are not the file's bytes");
  UserOnRecord past;
  fuzz::Require(!UserOnRecordAt(contents, whole, &past), "a record behind the last one");

  for (const UserOnRecord& record : records) {
    fuzz::Require(UserOnName(record).size() <= kUserOnNameMax, "USERON name too long");
    fuzz::Require(UserOnAlias(record).size() <= kUserOnNameMax, "USERON alias too long");
    fuzz::Require(UserOnLocation(record).size() <= kUserOnLocationMax, "USERON town too long");
    fuzz::Require(UserOnActivityText(record).size() <= kUserOnActivityTextMax,
                  "USERON activity too long");
    (void)UserOnLine(record);
    (void)UserOnBaudRate(record);
    (void)UserOnActivityCode(record);

    // What the door writes into its own record leaves every other byte alone.
    UserOnRecord changed = record;
    SetUserOnOwnActivity(changed, UserOnName(record));
    for (size_t i = 0; i < kUserOnRecordSize; ++i) {
      bool activity = i >= kUserOnActivityCodeOffset &&
                      i < kUserOnActivityTextOffset + 1 + kUserOnActivityTextMax;
      if (!activity)
        fuzz::Require(changed.bytes[i] == record.bytes[i], "USERON write touched other bytes");
    }
  }
  return 0;
}
