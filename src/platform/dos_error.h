// DOS error codes as the programs report them, and their source in errno.
#pragma once

namespace platform {

enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInvalidAccessCode = 12,  // an open mode other than read, write, read/write
  kDosNoMoreFiles = 18,
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosLockViolation = 33,     // a lock that another process kept beyond the wait's bound
  kDosFileExists = 80,        // "create new file" found one
  kDosReadPastEnd = 100,      // a read short of the size asked for
  kDosIncompleteWrite = 101,  // a write that did not complete (disk full)
};

// The DOS code for an errno of a failed call; writing selects 101/29 for
// ENOSPC/EIO (EDQUOT and EFBIG, a write that finds no room, also give 101).
// ENOENT gives 2; callers that know a directory is missing give 3.
int DosErrorFromErrno(int err, bool writing = false);

}  // namespace platform
