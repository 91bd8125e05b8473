// Appending whole records behind the last whole record of a file, flushed to
// the disk, and cutting the file back to its whole records on any failure;
// writing one record over in place, or back as it was.
#include "platform/record_append.h"

#include <cerrno>
#include <cstdint>

#include "platform/dos_error.h"
#include "platform/file_calls.h"

namespace platform {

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

}  // namespace platform
