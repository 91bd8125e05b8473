// Block reads of whole records.
#include "caller_lists/record_reader.h"

#include <algorithm>
#include <vector>

namespace caller_lists {
namespace {

constexpr size_t kBlockBytes = 1024 * 1024;

}  // namespace

int WholeRecordCount(platform::DosFile& file, size_t recordSize, int64_t* count) {
  int64_t size = 0;
  int error = platform::DosFileSize(file, &size);
  // Division drops an incomplete record at the end: 1000 bytes in records of 300 count as 3. The
  // record size must not be 0.
  if (error != 0) return error;
  *count = size / static_cast<int64_t>(recordSize);
  return 0;
}

int ForEachWholeRecord(platform::DosFile& file, size_t recordSize,
                       const std::function<void(const uint8_t* record)>& visit) {
  // The wrapper returns true each time, so this pass cannot be stopped by the visitor.
  return VisitWholeRecords(file, recordSize, 0, [&](int64_t, const uint8_t* record) {
    visit(record);
    return true;
  });
}

int VisitWholeRecords(platform::DosFile& file, size_t recordSize, int64_t first,
                      const std::function<bool(int64_t index, const uint8_t* record)>& visit) {
  int64_t total = 0;
  int error = WholeRecordCount(file, recordSize, &total);
  // An empty file, or a start at or past the end, is no error: the result is 0 and nothing is
  // visited.
  if (error != 0 || first >= total) return error;
  error = platform::DosSeek(file, first * static_cast<int64_t>(recordSize));
  if (error != 0) return error;
  int64_t remaining = total - first;
  int64_t index = first;
  // Records of 300 bytes go 3495 to a block. The lower bound of 1 lets a record larger than the
  // block size still be read, one at a time.
  const size_t perBlock = std::max<size_t>(1, kBlockBytes / recordSize);
  std::vector<uint8_t> block(perBlock * recordSize);
  while (remaining > 0) {
    size_t records = static_cast<size_t>(std::min<int64_t>(remaining, perBlock));
    size_t got = 0;
    error = platform::DosRead(file, block.data(), records * recordSize, &got);
    // A file cut short meanwhile gives the whole records that did arrive.
    if (error == 100)
      records = got / recordSize;
    else if (error != 0)
      return error;
    for (size_t k = 0; k < records; ++k) {
      // A visitor that stops early gives the same 0 as a full pass. The pointer leads into the
      // block, which the next read overwrites, so a visitor must copy what it wants to keep.
      if (!visit(index++, block.data() + k * recordSize)) return 0;
    }
    // After a short read there is nothing more to fetch, and the shortened file counts as success.
    if (error == 100) return 0;
    remaining -= static_cast<int64_t>(records);
  }
  return 0;
}

door::FileFailure ScanRecordFile(const std::string& fileName, size_t recordSize,
                                 const std::function<void(const uint8_t* record)>& visit) {
  platform::DosFile file;
  CloseOnScopeExit closeFile{file};
  int error = platform::DosOpen(fileName, platform::kOpenReadOnly, &file);
  if (error != 0) return {error, fileName, door::FileStage::kOpening};
  // Records are visited as they are read, so a failure here or at closing can come after visit has
  // already handled some of them.
  error = ForEachWholeRecord(file, recordSize, visit);
  if (error != 0) return {error, fileName, door::FileStage::kReading};
  // Closing explicitly lets a failure be reported with its own stage.
  error = platform::DosClose(file);
  if (error != 0) return {error, fileName, door::FileStage::kClosing};
  return {};
}

}  // namespace caller_lists
