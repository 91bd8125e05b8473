// Whole-file operations: reading a file at once, and replacing a file by
// writing a temporary file beside it and renaming that over the old one, so a
// reader sees the old contents or the new ones, never a missing or half file.
#include "platform/dos_whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_calls.h"

namespace platform {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxTemporaryStem = 200;  // keeps the temporary name within the host's 255

std::atomic<unsigned> temporaryCounter{0};

// Creates a new temporary file beside target: its name, ".~", the process id
// and a counter. Returns the descriptor or -1 with errno set.
int CreateTemporary(const std::string& target, std::string* temporary) {
  std::string stem = DirectoryPart(target) + NamePart(target).substr(0, kMaxTemporaryStem);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = stem + ".~" + std::to_string(getpid()) + "-" + std::to_string(temporaryCounter++);
    int fd = Fs().open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The host file a replacement of name renames over (for a symbolic link,
// the file it points to), and whether and as what it exists already.
int ReplacementTarget(std::string_view name, std::string* target, struct stat* existing,
                      bool* exists) {
  int result = ResolveForCreate(name, target);
  if (result != kDosOk) return result;
  *exists = Fs().stat(target->c_str(), existing) == 0;
  if (*exists && S_ISDIR(existing->st_mode)) return kDosAccessDenied;
  char real[PATH_MAX];
  if (*exists && realpath(target->c_str(), real) != nullptr) *target = real;
  return kDosOk;
}

}  // namespace

int DosRenameOver(std::string_view temporary, std::string_view name) {
  std::string source;
  int result = ResolveDosPath(temporary, &source);
  if (result != kDosOk) return result;
  std::string target;
  struct stat existing;
  bool exists = false;
  result = ReplacementTarget(name, &target, &existing, &exists);
  if (result != kDosOk) return result;
  if (exists) chmod(source.c_str(), existing.st_mode & 07777);
  if (Fs().rename(source.c_str(), target.c_str()) != 0) return DosErrorFromErrno(errno, true);
  return kDosOk;
}

int DosReplaceFile(std::string_view name, std::string_view contents) {
  std::string target;
  struct stat existing;
  bool exists = false;
  int result = ReplacementTarget(name, &target, &existing, &exists);
  if (result != kDosOk) return result;
  // Replacing a file is writing it: a write-protected file stays as it is,
  // as creating it anew would refuse (the rename alone would not).
  if (exists && Fs().access(target.c_str(), W_OK) != 0) return DosErrorFromErrno(errno, true);

  std::string temporary;
  int fd = CreateTemporary(target, &temporary);
  if (fd < 0) return DosErrorFromErrno(errno, true);
  if (exists) Fs().fchmod(fd, existing.st_mode & 07777);
  DosFile file{fd, temporary};
  result = DosWrite(file, contents.data(), contents.size());
  int closed = DosClose(file);
  if (result == kDosOk) result = closed;
  if (result == kDosOk && Fs().rename(temporary.c_str(), target.c_str()) != 0) {
    result = DosErrorFromErrno(errno, true);
  }
  if (result != kDosOk) Fs().unlink(temporary.c_str());
  return result;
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

}  // namespace platform
