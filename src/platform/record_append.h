// Appending whole records to a file of fixed-size records (MORV.DAT's /SAVE,
// SEMA.DAT) so that the file never ends in a partial record for longer than
// the append takes: on any failure the file is cut back to its whole records.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/dos_file.h"

namespace platform {

// Writes records (a whole number of recordSize-byte records) behind the last
// whole record of the open file, a torn tail that a writer which died part
// way left being overwritten, and flushes them to the disk. On failure the
// file is cut back to the whole records it had and the error is given. The
// caller holds the writers' lock (DosOpenLocked); readers leave a partial
// tail of an append in progress unread.
[[nodiscard]] int DosAppendRecords(DosFile& file, std::string_view records, size_t recordSize);

}  // namespace platform
