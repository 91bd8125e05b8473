// Whole records in files of fixed-size records. Appending (MORV.DAT's /SAVE,
// SEMA.DAT), so that the file never ends in a partial record for longer than
// the append takes: on any failure the file is cut back to its whole records.
// Writing one record over in place (the caller's USERON.BBS record), so that
// it is the new record or the old one, never part of each.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Writes record over the bytes old at position of the open file (both of
// one size). A write that stops short is continued until every byte is out
// or a real error comes; after an error the old bytes are written back as far
// as the new ones went (where the disk still takes them) and the write's
// error is given.
[[nodiscard]] int DosRewriteRecord(DosFile& file, int64_t position, std::string_view record,
                                   std::string_view old);

}  // namespace platform
