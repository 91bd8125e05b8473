// The DOS error code that a program reports for a failed host call: the
// errno of the call, and whether it was a write (disk full, write fault).
#include "platform/dos_error.h"

#include <cerrno>

namespace platform {

int DosErrorFromErrno(int err, bool writing) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EBADF:
      return kDosInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return writing ? kDosIncompleteWrite : kDosAccessDenied;
    case EIO:
      return writing ? kDosWriteFault : kDosReadFault;
    default:  // EACCES, EPERM, EROFS, EISDIR and everything else
      return kDosAccessDenied;
  }
}

}  // namespace platform
