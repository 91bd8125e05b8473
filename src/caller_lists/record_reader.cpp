// A list file's whole records, read with the failure the list reports.
#include "caller_lists/record_reader.h"

#include "platform/record_file.h"

namespace caller_lists {

door::FileFailure ScanRecordFile(const std::string& fileName, size_t recordSize,
                                 const std::function<void(const uint8_t* record)>& visit) {
  platform::DosFile file;
  platform::CloseOnScopeExit closeFile{file};
  int error = platform::DosOpen(fileName, platform::kOpenReadOnly, &file);
  if (error != 0) return {error, fileName, door::FileStage::kOpening};
  error = platform::DosForEachRecord(file, recordSize, visit);
  if (error != 0) return {error, fileName, door::FileStage::kReading};
  error = platform::DosClose(file);
  if (error != 0) return {error, fileName, door::FileStage::kClosing};
  return {};
}

}  // namespace caller_lists
