// Appending whole records behind the last whole record of a file, flushed to
// the disk, and cutting the file back to its whole records on any failure;
// writing one record over in place, or back as it was.
#include "platform/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_whole_file.h"
#include "platform/file_calls.h"

namespace platform {
namespace {

// The records read at a time by a whole-file pass.
constexpr size_t kRecordBlockBytes = 1024 * 1024;

}  // namespace

int DosAppendRecords(DosFile& file, std::string_view records, size_t recordSize) {
  if (recordSize == 0 || records.size() % recordSize != 0) return kDosInvalidAccessCode;
  int64_t size = 0;
  int result = DosFileSize(file, &size);
  if (result != kDosOk) return result;
  int64_t whole = size - size % static_cast<int64_t>(recordSize);
  result = DosSeek(file, whole);
  if (result == kDosOk) result = DosWrite(file, records.data(), records.size());
  if (result == kDosOk && Fs().fsync(file.fd) != 0) result = DosErrorFromErrno(errno, true);
  if (result == kDosOk && whole != size) {
    // The torn tail was longer than what was written over it.
    int64_t end = whole + static_cast<int64_t>(records.size());
    if (end < size && Fs().ftruncate(file.fd, end) != 0) result = DosErrorFromErrno(errno, true);
  }
  if (result != kDosOk) {
    (void)Fs().ftruncate(file.fd, whole);  // best effort; the append's error is the one given
  }
  return result;
}

int DosRewriteRecord(DosFile& file, int64_t position, std::string_view record,
                     std::string_view old) {
  if (record.size() != old.size()) return kDosInvalidAccessCode;
  int result = DosSeek(file, position);
  if (result != kDosOk) return result;
  size_t written = 0;
  result = DosWrite(file, record.data(), record.size(), &written);  // continues short writes
  if (result != kDosOk && written > 0 && DosSeek(file, position) == kDosOk) {
    (void)DosWrite(file, old.data(), written);  // best effort; the write's error is the one given
  }
  return result;
}

int DosRecordCount(DosFile& file, size_t recordSize, int64_t* count) {
  int64_t size = 0;
  int error = DosFileSize(file, &size);
  if (error != 0) return error;
  *count = size / static_cast<int64_t>(recordSize);
  return 0;
}

int DosForEachRecord(DosFile& file, size_t recordSize,
                     const std::function<void(const uint8_t* record)>& visit) {
  return DosVisitRecords(file, recordSize, 0, [&](int64_t, const uint8_t* record) {
    visit(record);
    return true;
  });
}

int DosVisitRecords(DosFile& file, size_t recordSize, int64_t first,
                    const std::function<bool(int64_t index, const uint8_t* record)>& visit) {
  int64_t total = 0;
  int error = DosRecordCount(file, recordSize, &total);
  if (error != 0 || first >= total) return error;
  error = DosSeek(file, first * static_cast<int64_t>(recordSize));
  if (error != 0) return error;
  int64_t remaining = total - first;
  int64_t index = first;
  const size_t perBlock = std::max<size_t>(1, kRecordBlockBytes / recordSize);
  // No bigger than the records there are: a small file gets a small block.
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(remaining, perBlock)) *
                             recordSize);
  while (remaining > 0) {
    size_t records = static_cast<size_t>(std::min<int64_t>(remaining, perBlock));
    size_t got = 0;
    error = DosRead(file, block.data(), records * recordSize, &got);
    // A file cut short meanwhile gives the whole records that did arrive.
    if (error == kDosReadPastEnd)
      records = got / recordSize;
    else if (error != 0)
      return error;
    for (size_t k = 0; k < records; ++k) {
      if (!visit(index++, block.data() + k * recordSize)) return 0;
    }
    if (error == kDosReadPastEnd) return 0;
    remaining -= static_cast<int64_t>(records);
  }
  return 0;
}

int DosReadRecord(DosFile& file, int64_t index, size_t recordSize, uint8_t* record) {
  int error = DosSeek(file, index * static_cast<int64_t>(recordSize));
  if (error != kDosOk) return error;
  return DosRead(file, record, recordSize);
}

int DosReadRecords(DosFile& file, size_t recordSize, int64_t count, std::string* records) {
  records->assign(static_cast<size_t>(count) * recordSize, '\0');
  if (records->empty()) return kDosOk;
  int error = DosSeek(file, 0);
  if (error != kDosOk) return error;
  return DosRead(file, records->data(), records->size());
}

int64_t NearestEqualRecord(std::string_view records, std::string_view wanted, int64_t near) {
  const int64_t count = static_cast<int64_t>(records.size() / wanted.size());
  int64_t best = -1;
  for (int64_t n = 0; n < count; ++n) {
    if (records.substr(static_cast<size_t>(n) * wanted.size(), wanted.size()) != wanted) continue;
    if (best < 0 || std::llabs(n - near) < std::llabs(best - near)) best = n;
  }
  return best;
}

int DosReplaceRecordInFile(std::string_view name, std::string_view records, size_t recordSize,
                           int64_t index, std::string_view replacement) {
  const size_t cut = std::min(records.size(), static_cast<size_t>(index) * recordSize);
  const size_t resume = std::min(records.size(), cut + recordSize);
  return DosReplaceFile(name, {records.substr(0, cut), replacement, records.substr(resume)});
}

}  // namespace platform
