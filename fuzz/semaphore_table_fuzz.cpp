// SEMA.DAT in every reader and rewriter: the door's whole-table read, the
// editor's count and record reads, and its replace and remove, which must
// either leave the table as it was or change exactly the record they name.
#include <string>

#include "formats/semaphore_table.h"
#include "fuzz_support.h"

namespace {

using namespace formats;

std::string RecordBytes(const SemaphoreRecord& record) {
  return std::string(record.bytes.begin(), record.bytes.end());
}

void RequireFields(const SemaphoreRecord& record) {
  fuzz::Require(SemaphoreLine(record).size() <= kSemaphoreLineMax, "SEMA line too long");
  fuzz::Require(SemaphoreName(record).size() <= kSemaphoreNameMax, "SEMA name too long");
  fuzz::Require(SemaphoreMessage(record).size() <= kSemaphoreMessageMax, "SEMA text too long");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ClearScratchDirectory();
  std::string original(reinterpret_cast<const char*>(data), size);
  std::string table = fuzz::WriteScratchFile("SEMA.DAT", original);
  size_t whole = size / kSemaphoreRecordSize;
  bool partial = size % kSemaphoreRecordSize != 0;

  std::vector<SemaphoreRecord> records;
  int result = ReadSemaphoreTable(table, &records);
  fuzz::Require(result == (partial ? 100 : 0), "SEMA.DAT read result");
  fuzz::Require(records.size() == whole, "SEMA.DAT record count");
  for (size_t i = 0; i < records.size(); ++i) {
    fuzz::Require(
        RecordBytes(records[i]) == original.substr(i * kSemaphoreRecordSize, kSemaphoreRecordSize),
        "SEMA.DAT record is not the file's bytes");
    RequireFields(records[i]);
  }

  int count = -1;
  result = CountSemaphoreRecords(table, &count);
  fuzz::Require(result != 0 || count >= static_cast<int>(whole), "SEMA.DAT count");
  for (int n = 1; result == 0 && n <= static_cast<int>(whole) + 1; ++n) {
    SemaphoreRecord record;
    bool endOfFile = false;
    result = ReadSemaphoreRecord(table, n, &record, &endOfFile);
    if (result == 0) RequireFields(record);
  }

  // Replace or remove record n (from the input's first byte).
  int n = size > 0 ? data[0] % 4 + 1 : 1;
  SemaphoreRecord replacement;
  SetSemaphoreLine(replacement, "1");
  SetSemaphoreName(replacement, "C:\\BUSY.SEM");
  SetSemaphoreMessage(replacement, "busy");
  bool remove = size > 1 && data[1] & 1;
  result = remove ? RemoveSemaphoreRecord(table, n) : ReplaceSemaphoreRecord(table, n, replacement);
  std::string after = fuzz::ReadScratchFile("SEMA.DAT");
  // Beside the table only the writers' lock file stays, empty.
  fuzz::Require(fuzz::ScratchFileNames() == std::vector<std::string>{"SEMA.DAT", "SEMA.LCK"},
                "a file left beside SEMA.DAT");
  fuzz::Require(fuzz::ReadScratchFile("SEMA.LCK").empty(), "SEMA.LCK holds bytes");
  if (result != 0) {
    fuzz::Require(after == original, "a failed SEMA.DAT change altered the table");
    return 0;
  }
  size_t at = static_cast<size_t>(n - 1) * kSemaphoreRecordSize;
  fuzz::Require(at + kSemaphoreRecordSize <= size, "SEMA.DAT changed a record it does not have");
  std::string expected = original.substr(0, whole * kSemaphoreRecordSize);
  if (remove) {
    expected.erase(at, kSemaphoreRecordSize);
  } else {
    expected.replace(at, kSemaphoreRecordSize, RecordBytes(replacement));
  }
  fuzz::Require(after == expected, "SEMA.DAT change is not the one asked for");
  return 0;
}
