// Reading a file of fixed-size records from its start, a block of records at
// a time. Only whole records are read: a partial record at the end (a crash,
// or another node's append in progress) is left unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "door/file_failure.h"
#include "platform/dos_file.h"

namespace caller_lists {

// Closes a file that is still open when the scope is left without its own
// close (a test that sees the program's end as an exception; in the program
// the end never returns): no descriptor or lock stays behind.
struct CloseOnScopeExit {
  platform::DosFile& file;
  ~CloseOnScopeExit() {
    if (file.fd >= 0) (void)platform::DosClose(file);
  }
};

// The records the file holds now: its size divided by the record size.
int WholeRecordCount(platform::DosFile& file, size_t recordSize, int64_t* count);

// Calls visit with each whole record, in file order, from the first. Returns
// 0, or the DOS error of a failed size, seek or read.
int ForEachWholeRecord(platform::DosFile& file, size_t recordSize,
                       const std::function<void(const uint8_t* record)>& visit);

// The same from record first (from 0) on, until visit returns false; visit
// is given each record's index too. A block of records is held at a time.
int VisitWholeRecords(platform::DosFile& file, size_t recordSize, int64_t first,
                      const std::function<bool(int64_t index, const uint8_t* record)>& visit);

// Opens the file read-only (deny none), calls visit with each whole record
// and closes it; the failure of the opening, a read or the closing.
door::FileFailure ScanRecordFile(const std::string& fileName, size_t recordSize,
                                 const std::function<void(const uint8_t* record)>& visit);

}  // namespace caller_lists
