// SEMA.DAT in every reader and rewriter: the door's whole-table read, the
// editor's count and record reads, and its replace and remove, by position
// and by contents, which must either leave the table as it was or change
// exactly the record they name (by contents: the equal one nearest).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "formats/semaphore_table.h"
#include "fuzz_support.h"

namespace {

using namespace formats;

// The raw bytes as a string, so that a record can be compared with a slice of the file and spliced
// into an expected table.
std::string RecordBytes(const SemaphoreRecord& record) {
  return std::string(record.bytes.begin(), record.bytes.end());
}

// Holds the three texts to the maximum of their fields whatever bytes the record carries, since
// the input is free to put anything there.
void RequireFields(const SemaphoreRecord& record) {
  fuzz::Require(SemaphoreLine(record).size() <= kSemaphoreLineMax, "SEMA line too long");
  fuzz::Require(SemaphoreName(record).size() <= kSemaphoreNameMax, "SEMA name too long");
  fuzz::Require(SemaphoreMessage(record).size() <= kSemaphoreMessageMax, "SEMA text too long");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Files of an earlier run must go first: the directory is later required to hold exactly two
  // names.
  fuzz::ClearScratchDirectory();
  std::string original(reinterpret_cast<const char*>(data), size);
  std::string table = fuzz::WriteScratchFile("SEMA.DAT", original);
  size_t whole = size / kSemaphoreRecordSize;
  // A table of two records and five stray bytes has whole 2 and partial true: the read must then
  // return 100 and still deliver both records.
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
  // The count may include a partial record at the end, so it is only held to at least the whole
  // ones; a failed count is accepted too, and skips the loop below.
  fuzz::Require(result != 0 || count >= static_cast<int>(whole), "SEMA.DAT count");
  // Positions start at 1 and run one past the last whole record, to try the read at the end of the
  // table; the first error stops the loop.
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
  // The low bit of the second byte chooses; an input of one byte or none always replaces.
  bool remove = size > 1 && data[1] & 1;
  result = remove ? RemoveSemaphoreRecord(table, n) : ReplaceSemaphoreRecord(table, n, replacement);
  std::string after = fuzz::ReadScratchFile("SEMA.DAT");
  // Beside the table only the writers' lock file stays, empty.
  fuzz::Require(fuzz::ScratchFileNames() == std::vector<std::string>{"SEMA.DAT", "SEMA.LCK"},
                "a file left beside SEMA.DAT");
  fuzz::Require(fuzz::ReadScratchFile("SEMA.LCK").empty(), "SEMA.LCK holds bytes");
  // Position n may lie behind the last record, so failing is allowed. The run ends here then, and
  // the change by contents is tried only after a change by position succeeded.
  if (result != 0) {
    fuzz::Require(after == original, "a failed SEMA.DAT change altered the table");
    return 0;
  }
  size_t at = static_cast<size_t>(n - 1) * kSemaphoreRecordSize;
  // With two whole records and n = 3, at is two record sizes and a third does not fit, so a
  // reported success stops the fuzzer.
  fuzz::Require(at + kSemaphoreRecordSize <= size, "SEMA.DAT changed a record it does not have");
  // Only whole records are expected back: after a successful change no partial tail may remain.
  std::string expected = original.substr(0, whole * kSemaphoreRecordSize);
  if (remove) {
    expected.erase(at, kSemaphoreRecordSize);
  } else {
    expected.replace(at, kSemaphoreRecordSize, RecordBytes(replacement));
  }
  fuzz::Require(after == expected, "SEMA.DAT change is not the one asked for");

  // The same by contents: a record of the table as an editor read it, near
  // a position (from the input's third and fourth bytes).
  if (whole == 0 || size < 4) return 0;
  // The change above altered the file, so the table is put back before the second one.
  fuzz::WriteScratchFile("SEMA.DAT", original);
  const std::string shownBytes =
      original.substr((data[2] % whole) * kSemaphoreRecordSize, kSemaphoreRecordSize);
  SemaphoreRecord shown;
  // The index taken modulo whole is below whole, so the slice is always a full record.
  std::copy(shownBytes.begin(), shownBytes.end(), shown.bytes.begin());
  const int near = static_cast<int>(data[3] % whole) + 1;
  SemaphoreChange change;
  result = remove ? RemoveShownSemaphoreRecord(table, shown, near, &change)
                  : ReplaceShownSemaphoreRecord(table, shown, near, replacement, &change);
  after = fuzz::ReadScratchFile("SEMA.DAT");
  if (result != 0) {
    fuzz::Require(after == original, "a failed SEMA.DAT change altered the table");
    return 0;
  }
  const int found = change.position;
  // Checked before found is turned into an offset below.
  fuzz::Require(found >= 1 && found <= static_cast<int>(whole), "the shown record was not found");
  for (int k = 1; k <= static_cast<int>(whole); ++k) {
    bool equal = original.compare(static_cast<size_t>(k - 1) * kSemaphoreRecordSize,
                                  kSemaphoreRecordSize, shownBytes) == 0;
    fuzz::Require(k != found || equal, "SEMA.DAT changed a record that is not the shown one");
    // No equal record may be nearer than the one changed, and of two equally near the lower
    // position wins. With equal records at 2 and 4 and near 3, found must be 2: for 4, the pass
    // with k = 2 fails.
    fuzz::Require(!equal || std::abs(k - near) > std::abs(found - near) ||
                      (std::abs(k - near) == std::abs(found - near) && k >= found),
                  "SEMA.DAT changed an equal record farther from the shown position");
  }
  expected = original.substr(0, whole * kSemaphoreRecordSize);
  at = static_cast<size_t>(found - 1) * kSemaphoreRecordSize;
  if (remove) {
    expected.erase(at, kSemaphoreRecordSize);
  } else {
    expected.replace(at, kSemaphoreRecordSize, RecordBytes(replacement));
  }
  fuzz::Require(after == expected, "SEMA.DAT change by contents is not the one asked for");
  // The count is the one after the change: of three records a removal leaves 2, a replacement 3.
  fuzz::Require(change.count == static_cast<int>(whole) - (remove ? 1 : 0),
                "SEMA.DAT count after a change");
  return 0;
}
