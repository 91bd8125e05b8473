// Whole-file operations: reading a file at once, and replacing a file through
// a temporary file of a unique name beside it (created exclusively, given the
// old file's attributes, flushed) and one rename over the old one.
#include "platform/dos_whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_calls.h"
#include "platform/host_open.h"

namespace platform {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxTemporaryStem = 200;  // keeps the temporary name within the host's 255
constexpr int kMaxLinkHops = 40;           // as the kernel's limit on links in a row
constexpr const char* kTemporaryMark = ".~";

std::atomic<uint64_t> fallbackCounter{0};

// The host file a replacement renames over and, when it exists, what it is.
struct Target {
  std::string path;
  bool exists = false;
  struct stat st {};
};

std::string DirectoryOf(const std::string& path) {
  std::string directory = DirectoryPart(path);
  return directory.empty() ? "." : directory;
}

// A link is followed when it is trusted (the user's own, or that of its
// directory's owner, as the kernel's protected_symlinks has it); any other
// was planted. A directory that cannot be looked at trusts only the user.
bool TrustedLink(const std::string& link, const struct stat& linkStat) {
  struct stat directory;
  const bool known = Fs().stat(DirectoryOf(link).c_str(), &directory) == 0;
  return LinkIsTrusted(linkStat.st_uid, known ? directory.st_uid : geteuid());
}

int FindTarget(std::string_view name, Target* target) {
  int result = ResolveForCreate(name, &target->path);
  if (result != kDosOk) return result;
  for (int hop = 0;; ++hop) {
    if (Fs().lstat(target->path.c_str(), &target->st) != 0) {
      if (errno == ENOENT) return kDosOk;  // a new file
      return DosErrorFromErrno(errno);
    }
    if (!S_ISLNK(target->st.st_mode)) break;
    if (!TrustedLink(target->path, target->st)) return kDosOk;  // replaced as if new
    if (hop == kMaxLinkHops) return kDosAccessDenied;
    char destination[4096];
    ssize_t length = Fs().readlink(target->path.c_str(), destination, sizeof destination);
    if (length <= 0 || static_cast<size_t>(length) == sizeof destination) {
      if (length == 0) return kDosAccessDenied;  // a link to nothing
      return DosErrorFromErrno(length < 0 ? errno : ENAMETOOLONG);
    }
    std::string next(destination, static_cast<size_t>(length));
    target->path = next.front() == '/' ? next : DirectoryPart(target->path) + next;
  }
  if (S_ISDIR(target->st.st_mode)) return kDosAccessDenied;
  target->exists = true;
  return kDosOk;
}

std::string TemporaryStem(const std::string& target) {
  return NamePart(target).substr(0, kMaxTemporaryStem) + kTemporaryMark;
}

// The process id of a temporary file of ours left beside target
// ("<name>.~<pid>-<random>"), or 0 for any other name.
pid_t TemporaryOwner(std::string_view entry, std::string_view stem) {
  if (entry.substr(0, stem.size()) != stem) return 0;
  std::string_view rest = entry.substr(stem.size());
  size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
  auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
  return static_cast<pid_t>(std::atol(std::string(rest.substr(0, dash)).c_str()));
}

// Removes the temporary files of target whose process no longer runs (a
// program killed between creating one and the rename). A failure here only
// leaves them for the next replacement.
void RemoveStaleTemporaries(const std::string& target) {
  std::string directory = DirectoryPart(target);
  std::string stem = TemporaryStem(target);
  DIR* dir = Fs().opendir(DirectoryOf(target).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = Fs().readdir(dir)) {
    pid_t owner = TemporaryOwner(entry->d_name, stem);
    if (owner <= 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::string path = directory + entry->d_name;
    struct stat st;
    if (Fs().lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      (void)Fs().unlink(path.c_str());  // another process may have removed it first
    }
  }
  (void)Fs().closedir(dir);  // the search is read-only
}

// The random part of a temporary name, from the kernel's random source, so
// that no one can plant links at the names in advance. Should the source fail,
// the time and a counter stand in (the exclusive create still refuses a
// planted name).
uint64_t RandomPart() {
  uint64_t random = 0;
  for (;;) {
    ssize_t got = getrandom(&random, sizeof random, 0);
    if (got == static_cast<ssize_t>(sizeof random)) return random;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(now.tv_nsec) * 1000003u + fallbackCounter++;
}

// Creates a new temporary file beside target ("<name>.~<pid>-<random>"; a
// name that is taken gets another random part); the descriptor or -1 with
// errno.
int CreateTemporary(const std::string& target, std::string* temporary) {
  std::string stem = DirectoryPart(target) + TemporaryStem(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = stem + std::to_string(getpid()) + "-" + std::to_string(RandomPart());
    int fd =
        Fs().open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the new file the old one's owner and group (as far as the system
// lets this user: a group the user belongs to, any owner for root) and then
// its mode, before a byte is written.
int CarryAttributes(int fd, const Target& target) {
  if (!target.exists) return kDosOk;
  const struct stat& old = target.st;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    if (Fs().fchown(fd, old.st_uid, old.st_gid) != 0) {
      if (errno != EPERM) return DosErrorFromErrno(errno, true);
      if (Fs().fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM) {
        return DosErrorFromErrno(errno, true);
      }
    }
  }
  if (Fs().fchmod(fd, old.st_mode & 07777) != 0) return DosErrorFromErrno(errno, true);
  return kDosOk;
}

int WritePieces(DosFile& file, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    int result = DosWrite(file, piece.data(), piece.size());
    if (result != kDosOk) return result;
  }
  return kDosOk;
}

int SyncAndClose(DosFile& file, int result) {
  if (result == kDosOk && Fs().fsync(file.fd) != 0) result = DosErrorFromErrno(errno, true);
  int closed = DosClose(file);
  return result != kDosOk ? result : closed;
}

// The directory refuses a new file: the existing one is written over in
// place, when it is a regular file this user may write.
bool CanRewriteInPlace(const Target& target, int createErrno) {
  return (createErrno == EACCES || createErrno == EPERM) && target.exists &&
         S_ISREG(target.st.st_mode);
}

// Opened through the one open of the file layer, so that a link put in the
// target's place meanwhile is followed only when it is trusted.
int OpenInPlace(const Target& target, bool truncate, DosFile* file) {
  int fd = -1;
  int result = OpenHostFile(target.path, O_WRONLY | (truncate ? O_TRUNC : 0), 0,
                            LinkRule::kTrustedOnly, &fd);
  if (result != kDosOk) return result;
  *file = DosFile{fd, target.path};
  return kDosOk;
}

// A character device at the name (a log or capture sent to /dev/null) is
// written to, never replaced by a file.
bool IsSpecial(const Target& target) { return target.exists && S_ISCHR(target.st.st_mode); }

// Writes the bytes from..to of the pieces, taken as one text, at the same
// place in the file.
int WriteRange(DosFile& file, std::initializer_list<std::string_view> pieces, size_t from,
               size_t to) {
  int result = DosSeek(file, static_cast<int64_t>(from));
  size_t at = 0;
  for (std::string_view piece : pieces) {
    if (result != kDosOk) break;
    size_t begin = std::max(at, from);
    size_t end = std::min(at + piece.size(), to);
    if (begin < end) result = DosWrite(file, piece.data() + (begin - at), end - begin);
    at += piece.size();
  }
  return result;
}

// A file that grows takes its new room first, behind its old bytes: on a
// full disk it is cut back to its old length and is as it was, instead of
// keeping a part of its new end (a table with half a record). The old bytes
// are written over after that, which needs no new room.
int RewriteInPlace(const Target& target, std::initializer_list<std::string_view> pieces) {
  DosFile file;
  int result = OpenInPlace(target, false, &file);
  if (result != kDosOk) return result;
  if (IsSpecial(target)) {
    result = WritePieces(file, pieces);
    int closed = DosClose(file);
    return result != kDosOk ? result : closed;
  }
  size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  struct stat st;
  if (Fs().fstat(file.fd, &st) != 0) return SyncAndClose(file, DosErrorFromErrno(errno));
  const auto oldLength = static_cast<size_t>(st.st_size);
  const bool grows = length > oldLength;
  if (grows) result = WriteRange(file, pieces, oldLength, length);
  if (result == kDosOk) result = WriteRange(file, pieces, 0, std::min(length, oldLength));
  // A failed write takes the new end away again: the old bytes stay as they
  // were, unless the write of the old part failed after writing some of it.
  if (result != kDosOk && grows) (void)Fs().ftruncate(file.fd, st.st_size);
  if (result == kDosOk && Fs().ftruncate(file.fd, static_cast<off_t>(length)) != 0) {
    result = DosErrorFromErrno(errno, true);
  }
  return SyncAndClose(file, result);
}

// Finds the target, refuses one this user may not write (as creating it
// anew would) and clears away stale temporaries.
int PrepareTarget(std::string_view name, Target* target) {
  int result = FindTarget(name, target);
  if (result != kDosOk) return result;
  // A FIFO, socket or block device is neither written to nor replaced.
  if (target->exists && !S_ISREG(target->st.st_mode) && !IsSpecial(*target)) {
    return kDosAccessDenied;
  }
  if (target->exists && Fs().access(target->path.c_str(), W_OK) != 0) {
    return DosErrorFromErrno(errno, true);
  }
  if (!IsSpecial(*target)) RemoveStaleTemporaries(target->path);
  return kDosOk;
}

}  // namespace

int DosReplaceFile(std::string_view name, std::string_view contents) {
  return DosReplaceFile(name, {contents});
}

int DosReplaceFile(std::string_view name, std::initializer_list<std::string_view> pieces) {
  Target target;
  int result = PrepareTarget(name, &target);
  if (result != kDosOk) return result;
  if (IsSpecial(target)) return RewriteInPlace(target, pieces);
  std::string temporary;
  int fd = CreateTemporary(target.path, &temporary);
  if (fd < 0) {
    int err = errno;
    if (CanRewriteInPlace(target, err)) return RewriteInPlace(target, pieces);
    return DosErrorFromErrno(err, true);
  }
  DosFile file{fd, temporary};
  result = CarryAttributes(fd, target);
  if (result == kDosOk) result = WritePieces(file, pieces);
  result = SyncAndClose(file, result);
  if (result == kDosOk && Fs().rename(temporary.c_str(), target.path.c_str()) != 0) {
    result = DosErrorFromErrno(errno, true);
  }
  if (result != kDosOk) (void)Fs().unlink(temporary.c_str());  // the first error is the one given
  return result;
}

int DosCreateReplacing(std::string_view name, DosFile* file) {
  Target target;
  int result = PrepareTarget(name, &target);
  if (result != kDosOk) return result;
  if (IsSpecial(target)) return OpenInPlace(target, true, file);
  std::string temporary;
  int fd = CreateTemporary(target.path, &temporary);
  if (fd < 0) {
    int err = errno;
    if (CanRewriteInPlace(target, err)) return OpenInPlace(target, true, file);
    return DosErrorFromErrno(err, true);
  }
  DosFile created{fd, temporary};
  result = CarryAttributes(fd, target);
  if (result == kDosOk && Fs().rename(temporary.c_str(), target.path.c_str()) != 0) {
    result = DosErrorFromErrno(errno, true);
  }
  if (result != kDosOk) {
    (void)DosClose(created);               // nothing was written to it
    (void)Fs().unlink(temporary.c_str());  // the first error is the one given
    return result;
  }
  *file = DosFile{fd, target.path};
  return kDosOk;
}

int DosReadWholeFile(std::string_view name, std::string* contents, size_t maxBytes) {
  contents->clear();
  DosFile file;
  int result = DosOpen(name, kOpenReadOnly, &file);
  if (result != kDosOk) return result;
  while (result == kDosOk && contents->size() < maxBytes) {
    size_t old = contents->size();
    size_t want = std::min(kReadChunk, maxBytes - old);
    contents->resize(old + want);
    size_t got = 0;
    result = DosRead(file, contents->data() + old, want, &got);
    contents->resize(old + got);
  }
  int closed = DosClose(file);
  if (result == kDosReadPastEnd) result = kDosOk;  // the end of the file ends the read
  return result != kDosOk ? result : closed;
}

int DosReadBeforeReplacing(std::string_view name, std::string* contents) {
  contents->clear();
  std::string hostPath;
  if (ResolveDosPath(name, &hostPath) != kDosOk) return kDosOk;  // nothing there to keep
  const FileCalls& fs = Fs();
  struct stat status;
  if (fs.lstat(hostPath.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    fs.unlink(hostPath.c_str());
  }
  const int fd = fs.open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? kDosOk : DosErrorFromErrno(errno);
  int result = kDosOk;
  if (fs.fstat(fd, &status) != 0) {
    result = DosErrorFromErrno(errno);
  } else if (S_ISREG(status.st_mode)) {
    std::string chunk(kReadChunk, '\0');
    for (;;) {
      const ssize_t got = fs.read(fd, chunk.data(), chunk.size());
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        result = DosErrorFromErrno(errno);
        break;
      }
      contents->append(chunk.data(), static_cast<size_t>(got));
    }
  }
  fs.close(fd);
  return result;
}

}  // namespace platform
