// The SEMA.DAT record and the operations on the table: count and read without
// a lock; append, replace and remove under the writers' lock, each writing
// the new table beside the old one and renaming it over in one step.
#include "formats/semaphore_table.h"

#include "platform/byte_fields.h"
#include "platform/dos_error.h"
#include "platform/dos_lock.h"
#include "platform/record_file.h"

namespace formats {
namespace {

constexpr size_t kLineOffset = 0;
constexpr size_t kNameOffset = 4;
constexpr size_t kMessageOffset = 85;

// The table opened in the given mode and its length in records; a partial
// record at the end is reported through *partial.
struct OpenTable {
  platform::DosFile file;
  int64_t fullRecords = 0;
  bool partial = false;
};

// Writers open the table locked (one read-change-write at a time); readers
// do not lock.
int OpenTableFile(std::string_view tableName, int mode, OpenTable* table, bool forChange = false) {
  int rc = forChange ? platform::DosOpenLocked(tableName, mode, &table->file)
                     : platform::DosOpen(tableName, mode, &table->file);
  if (rc != 0) return rc;
  int64_t size = 0;
  rc = platform::DosFileSize(table->file, &size);
  if (rc != 0) {
    (void)platform::DosClose(table->file);  // the size's error is the one given
    return rc;
  }
  table->fullRecords = size / static_cast<int64_t>(kSemaphoreRecordSize);
  table->partial = size % static_cast<int64_t>(kSemaphoreRecordSize) != 0;
  return 0;
}

// Closes the table; the first error of the operation wins over the close's.
int CloseTable(OpenTable& table, int rc) {
  int closeRc = platform::DosClose(table.file);
  return rc != 0 ? rc : closeRc;
}

int ReadRecordAt(OpenTable& table, int64_t index, SemaphoreRecord* record) {
  SemaphoreRecord read;
  int rc = platform::DosReadRecord(table.file, index, kSemaphoreRecordSize, read.bytes.data());
  if (rc == 0) *record = read;
  return rc;
}

std::string_view RecordBytes(const SemaphoreRecord& record) {
  return {reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()};
}

// The position (from 1) of the record of the table bytes equal to wanted
// nearest to near (the earlier of two as near), 0 when none is equal.
int NearestEqual(std::string_view all, const SemaphoreRecord& wanted, int near) {
  return static_cast<int>(platform::NearestEqualRecord(all, RecordBytes(wanted), near - 1) + 1);
}

// What a change does to the table: append behind the last record, or
// replace or remove one record, given by its position (from 1) or by the
// contents the editor read (the equal record nearest a position).
struct Change {
  enum class Kind { kAppend, kAtPosition, kByContents } kind = Kind::kAppend;
  int position = 0;
  const SemaphoreRecord* old = nullptr;     // for kByContents
  const SemaphoreRecord* record = nullptr;  // nullptr: remove
};

// Under the writers' lock: reads the whole table, finds the record the
// change is for (none for an append) and checks that no partial record ends
// the table, and replaces the table with the records before it, the new
// record (when given) and the records behind it, written straight from the
// one copy. A record given by contents that is no longer there changes
// nothing (result->position 0).
int ChangeTable(std::string_view tableName, const Change& change, SemaphoreChange* result) {
  OpenTable table;
  int rc = OpenTableFile(tableName, platform::kOpenReadWrite, &table, true);
  if (rc != 0) return rc;
  if (table.partial) return CloseTable(table, platform::kDosReadPastEnd);
  std::string all;
  rc = platform::DosReadRecords(table.file, kSemaphoreRecordSize, table.fullRecords, &all);
  if (rc != 0) return CloseTable(table, rc);
  const int count = static_cast<int>(table.fullRecords);
  int n = count + 1;
  if (change.kind == Change::Kind::kAtPosition) {
    n = change.position;
    if (n < 1 || n > count) return CloseTable(table, platform::kDosReadPastEnd);
  } else if (change.kind == Change::Kind::kByContents) {
    n = NearestEqual(all, *change.old, change.position);
    if (n == 0) {
      *result = SemaphoreChange{0, count};
      return CloseTable(table, 0);
    }
  }
  const bool append = change.kind == Change::Kind::kAppend;
  const std::string_view added =
      change.record != nullptr ? RecordBytes(*change.record) : std::string_view();
  rc = platform::DosReplaceRecordInFile(tableName, all, kSemaphoreRecordSize, n - 1, added);
  // The lock is held until the new table is in place. The old table was only
  // read, so a failing close loses nothing and does not undo the change.
  (void)platform::DosClose(table.file);
  const int after = append ? count + 1 : change.record != nullptr ? count : count - 1;
  if (rc == 0) *result = SemaphoreChange{n, after};
  return rc;
}

}  // namespace

std::string SemaphoreLine(const SemaphoreRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kLineOffset, kSemaphoreLineMax);
}
std::string SemaphoreName(const SemaphoreRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kNameOffset, kSemaphoreNameMax);
}
std::string SemaphoreMessage(const SemaphoreRecord& record) {
  return platform::GetPascalString(record.bytes.data(), kMessageOffset, kSemaphoreMessageMax);
}
void SetSemaphoreLine(SemaphoreRecord& record, std::string_view line) {
  platform::PutPascalString(record.bytes.data(), kLineOffset, kSemaphoreLineMax, line);
}
void SetSemaphoreName(SemaphoreRecord& record, std::string_view name) {
  platform::PutPascalString(record.bytes.data(), kNameOffset, kSemaphoreNameMax, name);
}
void SetSemaphoreMessage(SemaphoreRecord& record, std::string_view message) {
  platform::PutPascalString(record.bytes.data(), kMessageOffset, kSemaphoreMessageMax, message);
}

int CountSemaphoreRecords(std::string_view tableName, int* count) {
  OpenTable table;
  int rc = OpenTableFile(tableName, platform::kOpenReadWrite, &table);
  if (rc != 0) return rc;
  if (table.partial) return CloseTable(table, platform::kDosReadPastEnd);
  *count = static_cast<int>(table.fullRecords);
  return CloseTable(table, 0);
}

int ReadSemaphoreRecord(std::string_view tableName, int n, SemaphoreRecord* record,
                        bool* endOfFile) {
  *endOfFile = false;
  OpenTable table;
  int rc = OpenTableFile(tableName, platform::kOpenReadWrite, &table);
  if (rc != 0) return rc;
  if (n >= 1 && n <= table.fullRecords)
    return CloseTable(table, ReadRecordAt(table, n - 1, record));
  // Reading on from the start would run into the partial record first.
  if (table.partial) return CloseTable(table, platform::kDosReadPastEnd);
  *endOfFile = true;
  if (table.fullRecords > 0) rc = ReadRecordAt(table, table.fullRecords - 1, record);
  return CloseTable(table, rc);
}

int AppendSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& record,
                          SemaphoreChange* result) {
  SemaphoreChange ignored;
  return ChangeTable(tableName, {.record = &record}, result != nullptr ? result : &ignored);
}

int ReplaceSemaphoreRecord(std::string_view tableName, int n, const SemaphoreRecord& record) {
  SemaphoreChange ignored;
  return ChangeTable(
      tableName, {.kind = Change::Kind::kAtPosition, .position = n, .record = &record}, &ignored);
}

int RemoveSemaphoreRecord(std::string_view tableName, int n) {
  SemaphoreChange ignored;
  return ChangeTable(tableName, {.kind = Change::Kind::kAtPosition, .position = n}, &ignored);
}

int ReplaceShownSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& shown, int near,
                                const SemaphoreRecord& record, SemaphoreChange* result) {
  return ChangeTable(
      tableName,
      {.kind = Change::Kind::kByContents, .position = near, .old = &shown, .record = &record},
      result);
}

int RemoveShownSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& shown, int near,
                               SemaphoreChange* result) {
  return ChangeTable(tableName,
                     {.kind = Change::Kind::kByContents, .position = near, .old = &shown}, result);
}

int FindSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& shown, int near,
                        SemaphoreChange* found) {
  OpenTable table;
  int rc = OpenTableFile(tableName, platform::kOpenReadWrite, &table);
  if (rc != 0) return rc;
  if (table.partial) return CloseTable(table, platform::kDosReadPastEnd);
  std::string all;
  rc = platform::DosReadRecords(table.file, kSemaphoreRecordSize, table.fullRecords, &all);
  if (rc == 0)
    *found = SemaphoreChange{NearestEqual(all, shown, near), static_cast<int>(table.fullRecords)};
  return CloseTable(table, rc);
}

int ReadSemaphoreTable(std::string_view tableName, std::vector<SemaphoreRecord>* records) {
  records->clear();
  OpenTable table;
  int rc = OpenTableFile(tableName, platform::kOpenReadOnly, &table);
  if (rc != 0) return rc;
  std::string all;
  rc = platform::DosReadRecords(table.file, kSemaphoreRecordSize, table.fullRecords, &all);
  if (rc == 0) {
    for (size_t at = 0; at < all.size(); at += kSemaphoreRecordSize) {
      SemaphoreRecord record;
      for (size_t i = 0; i < kSemaphoreRecordSize; ++i)
        record.bytes[i] = static_cast<uint8_t>(all[at + i]);
      records->push_back(record);
    }
    if (table.partial) rc = platform::kDosReadPastEnd;
  }
  return CloseTable(table, rc);
}

}  // namespace formats
