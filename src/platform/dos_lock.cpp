// Advisory exclusive locks (flock) on open DOS files, and opening a file
// locked so that the lock is on the file its name stands for.
#include "platform/dos_lock.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/file_calls.h"

namespace platform {
namespace {

constexpr int kMaxReopens = 1000;  // each means another writer finished meanwhile

// Whether the open file is still the one its host path names.
int StillTheFile(const DosFile& file, bool* same) {
  struct stat open, named;
  if (Fs().fstat(file.fd, &open) != 0) return DosErrorFromErrno(errno);
  if (Fs().stat(file.hostPath.c_str(), &named) != 0) {
    if (errno != ENOENT) return DosErrorFromErrno(errno);
    *same = false;
    return kDosOk;
  }
  *same = open.st_dev == named.st_dev && open.st_ino == named.st_ino;
  return kDosOk;
}

}  // namespace

int DosLockExclusive(DosFile& file) {
  while (Fs().flock(file.fd, LOCK_EX) != 0) {
    if (errno != EINTR) return DosErrorFromErrno(errno);
  }
  return kDosOk;
}

int DosUnlock(DosFile& file) {
  if (Fs().flock(file.fd, LOCK_UN) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

int DosOpenLocked(std::string_view name, int mode, DosFile* file) {
  for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
    int result = DosOpen(name, mode, file);
    if (result != kDosOk) return result;
    bool same = false;
    result = DosLockExclusive(*file);
    if (result == kDosOk) result = StillTheFile(*file, &same);
    if (result == kDosOk && same) return kDosOk;
    (void)DosClose(*file);  // a stale or failed lock: its close has nothing to report
    if (result != kDosOk) return result;
  }
  return kDosAccessDenied;
}

}  // namespace platform
