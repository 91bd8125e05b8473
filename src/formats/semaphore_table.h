// SEMA.DAT: the semaphore table, a headerless sequence of 161-byte records
// that tells the door which text to show for a line while a semaphore file
// exists. The editor changes the table through these operations; the door
// reads it. Every operation opens and closes what it needs and returns 0 or
// a DOS error code, so that each program decides how a failure ends it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

namespace formats {

constexpr size_t kSemaphoreRecordSize = 161;

// Layout (offset, bytes): 0 4 line (up to 3 characters), 4 81 semaphore (up
// to 80), 85 76 message (up to 75). Bytes behind each text are carried through.
struct SemaphoreRecord {
  std::array<uint8_t, kSemaphoreRecordSize> bytes{};
};

constexpr size_t kSemaphoreLineMax = 3;
constexpr size_t kSemaphoreNameMax = 80;
constexpr size_t kSemaphoreMessageMax = 75;

std::string SemaphoreLine(const SemaphoreRecord& record);
std::string SemaphoreName(const SemaphoreRecord& record);
std::string SemaphoreMessage(const SemaphoreRecord& record);
void SetSemaphoreLine(SemaphoreRecord& record, std::string_view line);
void SetSemaphoreName(SemaphoreRecord& record, std::string_view name);
void SetSemaphoreMessage(SemaphoreRecord& record, std::string_view message);

// The editor's operations open the table for reading and writing, so that a
// write-protected table fails at once (5). A length that is not a multiple
// of 161 ends in a partial record, which fails with 100 when it is reached.

// The number of records.
int CountSemaphoreRecords(std::string_view tableName, int* count);

// Record n (from 1). When the table ends before it, *endOfFile is set, the
// result is 0 and *record holds the last record there is (untouched when the
// table is empty).
int ReadSemaphoreRecord(std::string_view tableName, int n, SemaphoreRecord* record,
                        bool* endOfFile);

// The writers take the writers' lock for the whole read-change-write (two
// editors at once take turns) and put the new table in place with one rename
// (DosReplaceFile): a reader never finds the table missing or partial, and
// after a failure the old table is intact with nothing left beside it.

// What a change found: the position (from 1) of the record written,
// replaced or removed (0: the record was not there and nothing changed), and
// the number of records the table holds afterwards.
struct SemaphoreChange {
  int position = 0;
  int count = 0;
};

// Writes the record behind the last one.
int AppendSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& record,
                          SemaphoreChange* result = nullptr);

// Replaces or removes record n, which must exist (100 otherwise).
int ReplaceSemaphoreRecord(std::string_view tableName, int n, const SemaphoreRecord& record);
int RemoveSemaphoreRecord(std::string_view tableName, int n);

// Replaces or removes the record as an editor read it: the record equal to
// shown in all its bytes, the one nearest position near when several are,
// looked up and changed within the one hold of the lock. Another editor's
// change meanwhile moves it, or makes it gone: then nothing is changed and
// result->position is 0.
int ReplaceShownSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& shown, int near,
                                const SemaphoreRecord& record, SemaphoreChange* result);
int RemoveShownSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& shown, int near,
                               SemaphoreChange* result);

// Where the record as an editor read it stands now, without a lock: the
// position (from 1) of the record equal to shown nearest to near, 0 when
// none is, and the number of records.
int FindSemaphoreRecord(std::string_view tableName, const SemaphoreRecord& shown, int near,
                        SemaphoreChange* found);

// The whole table in file order, opened read-only (deny none), as the door
// reads it while other lines may be changing it.
int ReadSemaphoreTable(std::string_view tableName, std::vector<SemaphoreRecord>* records);

}  // namespace formats
