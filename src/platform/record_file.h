// Files of fixed-size records, read and written in whole records. Reading:
// the count (size / record size), record n, and every whole record from one
// on, a block at a time; a partial record at the end (a crash, or another
// node's append in progress) is left unread. Appending (MORV.DAT's /SAVE,
// SEMA.DAT), so that the file never ends in a partial record for longer than
// the append takes: on any failure the file is cut back to its whole records.
// Writing one record over in place (the caller's USERON.BBS record), so that
// it is the new record or the old one, never part of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace platform {

// Closes a file that is still open when the scope is left without its own
// close (a test that sees the program's end as an exception; in the program
// the end never returns): no descriptor or lock stays behind.
struct CloseOnScopeExit {
  DosFile& file;
  ~CloseOnScopeExit() {
    if (file.fd >= 0) (void)DosClose(file);
  }
};

// The whole records the file holds now: its size divided by the record size.
[[nodiscard]] int DosRecordCount(DosFile& file, size_t recordSize, int64_t* count);

// Reads record index (from 0) into record (recordSize bytes); 100 when the
// file holds no whole record there.
[[nodiscard]] int DosReadRecord(DosFile& file, int64_t index, size_t recordSize, uint8_t* record);

// Calls visit with each whole record, in file order, from the first. Returns
// 0, or the DOS error of a failed size, seek or read; a file cut short while
// it is read gives the whole records that did arrive.
[[nodiscard]] int DosForEachRecord(DosFile& file, size_t recordSize,
                                   const std::function<void(const uint8_t* record)>& visit);

// The same from record first (from 0) on, until visit returns false; visit
// is given each record's index too. A block of records is held at a time.
[[nodiscard]] int DosVisitRecords(
    DosFile& file, size_t recordSize, int64_t first,
    const std::function<bool(int64_t index, const uint8_t* record)>& visit);

// Reads the first count records of the file (the whole records it holds, as
// DosRecordCount gave them) in one read from its start into records.
[[nodiscard]] int DosReadRecords(DosFile& file, size_t recordSize, int64_t count,
                                 std::string* records);

// The index (from 0) of the record among records (whole recordSize-byte
// records) equal to wanted byte for byte, the one nearest to near (the
// earlier of two as near); -1 when none is.
int64_t NearestEqualRecord(std::string_view records, std::string_view wanted, int64_t near);

// Replaces the file name (DosReplaceFile: a temporary file and one rename)
// by records with record index replaced by replacement, or removed when
// replacement is empty; index == count appends. The caller holds the
// writers' lock for the whole read-change-write.
[[nodiscard]] int DosReplaceRecordInFile(std::string_view name, std::string_view records,
                                         size_t recordSize, int64_t index,
                                         std::string_view replacement);

// Writes records (a whole number of recordSize-byte records) behind the last
// whole record of the open file, a torn tail that a writer which died part
// way left being overwritten, and flushes them to the disk. On failure the
// file is cut back to the whole records it had and the error is given. The
// caller holds the writers' lock (DosOpenLocked); readers leave a partial
// tail of an append in progress unread.
[[nodiscard]] int DosAppendRecords(DosFile& file, std::string_view records, size_t recordSize);

// Writes record over the bytes old at position of the open file (both of
// one size). A write that stops short is continued until every byte is out
// or a real error comes; after an error the old bytes are written back as far
// as the new ones went (where the disk still takes them) and the write's
// error is given.
[[nodiscard]] int DosRewriteRecord(DosFile& file, int64_t position, std::string_view record,
                                   std::string_view old);

}  // namespace platform
