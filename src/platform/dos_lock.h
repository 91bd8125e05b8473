// The writers' lock with which the writers of the door's own shared tables
// (SEMA.DAT, MORV.DAT) and of node messages take turns: each holds it for one
// read-change-write. The lock is an advisory lock (flock) on a lock file in
// the door's own directory that only the door's users can open (mode 0660),
// never on a table or a directory that any reader can open and hold. Readers
// never lock; a rewrite is a rename and an append adds whole records. The
// BBS's files are never locked. DOS programs (under an emulator) do not see
// these locks.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace platform {

// How long a writer waits for a lock that another process holds (a normal
// holder keeps it for milliseconds): a caller waits 10 s, /SAVE and morvset
// 60 s. MORV_LOCK_WAIT_SECONDS shortens both (tests).
constexpr int kCallerLockWaitSeconds = 10;
constexpr int kMaintenanceLockWaitSeconds = 60;

// The lock file of a table: its name with the extension .LCK (MORV.DAT:
// MORV.LCK), in the table's directory.
std::string LockFileFor(std::string_view tableName);

// Takes the exclusive lock on the lock file lockName, created with mode 0660
// when it is missing; *lock then holds it (the lock file open), and closing
// it (DosClose) releases it. The lock file is opened as a file written is
// (through trusted links only), and only a regular file is one. The wait
// never blocks: it tries again every few milliseconds while signals act as
// in every other wait, and a hang-up runs the wait hook. After waitSeconds
// it gives up: 33, with a reason line naming the lock file among the host
// notices. Where the directory takes no new file (read-only, full) and the
// lock file is missing, the writer goes on without a lock (0, *lock holding
// nothing), which a host notice says once.
[[nodiscard]] int DosLockFile(std::string_view lockName, int waitSeconds, DosFile* lock);

// Takes the writers' lock of the open file (the lock file LockFileFor its
// name, waiting up to kMaintenanceLockWaitSeconds); DosClose of the file
// releases it.
[[nodiscard]] int DosLockExclusive(DosFile& file);
// Releases the writers' lock that the file holds (0 when it holds none).
[[nodiscard]] int DosUnlock(DosFile& file);

// Takes the writers' lock of name (as DosLockExclusive) and then opens name
// (mode as DosOpen); DosClose releases both. A file that cannot be opened
// gives its error with no lock left held.
[[nodiscard]] int DosOpenLocked(std::string_view name, int mode, DosFile* file);

// Run when a lock wait finds a source ended (the caller hung up): the session
// registers its carrier check, which ends the program as a lost carrier does.
void SetLockWaitHook(void (*hook)());

}  // namespace platform
