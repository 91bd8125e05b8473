// The advisory lock with which the writers of the door's own shared tables
// (SEMA.DAT, MORV.DAT) take turns: each holds it for one read-change-write.
// Readers never lock; a rewrite is a rename and an append adds whole records,
// so a reader sees one whole table or another. The BBS's files are never
// locked. DOS programs (under an emulator) do not see these locks.
#pragma once

#include <string_view>

#include "platform/dos_file.h"

namespace platform {

// Waits for the exclusive lock on the open file (flock). Closing the file
// releases it.
[[nodiscard]] int DosLockExclusive(DosFile& file);
[[nodiscard]] int DosUnlock(DosFile& file);

// Opens name (mode as DosOpen) and waits for the exclusive lock on it. When
// another writer renamed a new file over name meanwhile, the lock is on a
// file no longer in use: that one is closed and name opened anew, so the lock
// held at the end is that of the file name is now.
[[nodiscard]] int DosOpenLocked(std::string_view name, int mode, DosFile* file);

}  // namespace platform
