// The writers' lock: an exclusive flock on a lock file of mode 0660 in the
// door's own directory, taken without blocking in a wait that lets signals
// and hang-ups act and gives up after its bound with DOS error 33.
#include "platform/dos_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/file_calls.h"
#include "platform/host_notice.h"
#include "platform/host_open.h"
#include "platform/state_reset.h"
#include "platform/wait.h"

namespace platform {
namespace {

constexpr mode_t kLockFileMode = 0660;  // the door's users, no one else
constexpr int64_t kRetryMs = 20;
constexpr const char* kWaitVariable = "MORV_LOCK_WAIT_SECONDS";

void (*waitHook)() = nullptr;

// The bound of a wait: waitSeconds, or less when MORV_LOCK_WAIT_SECONDS says
// so (a whole number of seconds; anything else is not a number and ignored).
int64_t BoundMs(int waitSeconds) {
  int64_t seconds = waitSeconds;
  const std::string shortened = GetEnv(kWaitVariable);
  if (!shortened.empty() && shortened.find_first_not_of("0123456789") == std::string::npos &&
      shortened.size() < 6) {
    seconds = std::min<int64_t>(seconds, std::atoi(shortened.c_str()));
  }
  return seconds * 1000;
}

// Opens the lock file, creating it for the door's users alone when it is
// missing (the mode set outright, whatever the umask took away). A lock file
// is read, never written: a lock needs no more. *refusedCreate tells whether the
// create itself failed (the directory takes no new file).
int OpenLockFile(const std::string& hostPath, int* fd, bool* refusedCreate) {
  *refusedCreate = false;
  int result = OpenHostFile(hostPath, O_RDONLY | O_CREAT | O_EXCL, kLockFileMode,
                            LinkRule::kTrustedOnly, fd);
  if (result == kDosOk) {
    if (Fs().fchmod(*fd, kLockFileMode) != 0) {
      result = DosErrorFromErrno(errno, true);
      (void)Fs().close(*fd);  // the mode's error is the one given
    }
    return result;
  }
  if (result != kDosFileExists) {
    *refusedCreate = result == kDosAccessDenied || result == kDosIncompleteWrite;
    return result;
  }
  result = OpenHostFile(hostPath, O_RDONLY, 0, LinkRule::kTrustedOnly, fd);
  if (result != kDosOk) return result;
  struct stat st;
  if (Fs().fstat(*fd, &st) != 0) {
    result = DosErrorFromErrno(errno);
  } else if (!S_ISREG(st.st_mode)) {
    result = kDosAccessDenied;  // a device is no lock file
  }
  if (result != kDosOk) (void)Fs().close(*fd);  // no lock: nothing to report of its close
  return result;
}

// Says once per lock file that it cannot be made, so the writers go on
// without it.
void NoteNoLockFile(const std::string& hostPath) {
  static std::vector<std::string> noted;
  if (std::find(noted.begin(), noted.end(), hostPath) != noted.end()) return;
  noted.push_back(hostPath);
  HostReason(hostPath, "the lock file cannot be made here; writing without the writers' lock");
}

// The time of the host itself: the holder of a lock is another process,
// whose milliseconds no clock injected into this one moves.
int64_t HostMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Tries the lock until it is free or the bound has passed. Between the tries
// the program waits as it does everywhere: signals end it through the exit
// chain, and a source that ends (a hang-up) runs the wait hook once.
int WaitForLock(int fd, const std::string& hostPath, int waitSeconds) {
  const int64_t bound = BoundMs(waitSeconds);
  const int64_t deadline = HostMs() + bound;
  bool watching = true;
  for (;;) {
    if (Fs().flock(fd, LOCK_EX | LOCK_NB) == 0) return kDosOk;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return DosErrorFromErrno(errno);
    const int64_t left = deadline - HostMs();
    if (left <= 0) {
      HostReason(hostPath, "still locked by another process after " + std::to_string(bound / 1000) +
                               " s; gave up (lock violation, 33)");
      return kDosLockViolation;
    }
    const int64_t step = std::min(kRetryMs, left);
    if (!watching) {
      Pause(step);
    } else if (!Delay(step)) {
      watching = false;  // what ended stays ended: from now on only signals count
      if (waitHook != nullptr) waitHook();
    }
    // An injected clock passes the step without sleeping: the host's time
    // must pass too.
    if (ClockIsInjected()) std::this_thread::sleep_for(std::chrono::milliseconds(step));
  }
}

}  // namespace

std::string LockFileFor(std::string_view tableName) {
  std::string name = NamePart(tableName);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return DirectoryPart(tableName) + name + ".LCK";
}

int DosLockFile(std::string_view lockName, int waitSeconds, DosFile* lock) {
  std::string hostPath;
  int result = ResolveForCreate(lockName, &hostPath);
  if (result != kDosOk) return result;
  int fd = -1;
  bool refusedCreate = false;
  result = OpenLockFile(hostPath, &fd, &refusedCreate);
  if (refusedCreate) {
    // A directory that takes no new file (read-only, full) whose files may
    // still be written in place: the writer goes on alone, as a DOS program
    // without a lock would.
    NoteNoLockFile(hostPath);
    *lock = DosFile{};
    return kDosOk;
  }
  if (result == kDosFileNotFound) return kDosPathNotFound;  // its directory vanished
  if (result != kDosOk) return result;
  result = WaitForLock(fd, hostPath, waitSeconds);
  if (result != kDosOk) {
    (void)Fs().close(fd);  // nothing was locked
    return result;
  }
  *lock = DosFile{fd, hostPath};
  return kDosOk;
}

int DosLockExclusive(DosFile& file) {
  if (file.lockFd >= 0) return kDosOk;
  DosFile lock;
  int result = DosLockFile(LockFileFor(file.hostPath), kMaintenanceLockWaitSeconds, &lock);
  if (result != kDosOk) return result;
  file.lockFd = lock.fd;
  return kDosOk;
}

int DosUnlock(DosFile& file) {
  if (file.lockFd < 0) return kDosOk;
  const int fd = file.lockFd;
  file.lockFd = -1;
  if (Fs().close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
  return kDosOk;
}

int DosOpenLocked(std::string_view name, int mode, DosFile* file) {
  DosFile lock;
  int result = DosLockFile(LockFileFor(name), kMaintenanceLockWaitSeconds, &lock);
  if (result != kDosOk) return result;
  result = DosOpen(name, mode, file);
  if (result != kDosOk) {
    (void)DosClose(lock);  // the open's error is the one given
    return result;
  }
  file->lockFd = lock.fd;
  return kDosOk;
}

void SetLockWaitHook(void (*hook)()) { waitHook = hook; }

namespace {

[[maybe_unused]] const bool kResetRegistered =
    RegisterStateReset(ResetStage::kState, [] { waitHook = nullptr; });

}  // namespace

}  // namespace platform
