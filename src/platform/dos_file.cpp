// DOS-style binary file handles on the host: opens in mode 40h/41h/42h with no
// locks, create, exact-size reads, complete writes, seek, size, close, delete
// and rename, each answering 0 or a DOS error code.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_calls.h"
#include "platform/host_open.h"

namespace platform {
namespace {

// A failed read or write: EBADF on a handle that is open but not for this
// direction is DOS's "access denied".
int HandleError(const DosFile& file, int err, bool writing) {
  if (err == EBADF && file.fd >= 0 && Fs().fcntl(file.fd, F_GETFL, 0) != -1)
    return kDosAccessDenied;
  return DosErrorFromErrno(err, writing);
}

// Opens the host file through the one open of the file layer: a file read
// follows links as the kernel does, a file written only trusted ones.
int OpenHost(const std::string& hostPath, int flags, DosFile* file) {
  bool writes = (flags & O_ACCMODE) != O_RDONLY;
  int fd = -1;
  int result =
      OpenHostFile(hostPath, flags, 0666, writes ? LinkRule::kTrustedOnly : LinkRule::kAny, &fd);
  if (result != kDosOk) return result;
  file->fd = fd;
  file->hostPath = hostPath;
  return kDosOk;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return Fs().lstat(a.c_str(), &first) == 0 && Fs().lstat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

int DosOpen(std::string_view name, int mode, DosFile* file) {
  int flags;
  switch (mode & 7) {  // the sharing bits are accepted and ignored: no locks
    case 0:
      flags = O_RDONLY;
      break;
    case 1:
      flags = O_WRONLY;
      break;
    case 2:
      flags = O_RDWR;
      break;
    default:
      return kDosInvalidAccessCode;
  }
  std::string hostPath;
  int result = ResolveDosPath(name, &hostPath);
  if (result != kDosOk) return result;
  return OpenHost(hostPath, flags, file);
}

int DosCreate(std::string_view name, DosFile* file) {
  std::string hostPath;
  int result = ResolveForCreate(name, &hostPath);
  if (result != kDosOk) return result;
  result = OpenHost(hostPath, O_RDWR | O_CREAT | O_TRUNC, file);
  // The directory vanished between the lookup and the create.
  return result == kDosFileNotFound ? kDosPathNotFound : result;
}

int DosCreateNew(std::string_view name, DosFile* file) {
  std::string hostPath;
  int result = ResolveDosPath(name, &hostPath);
  if (result == kDosOk) return kDosFileExists;
  if (result != kDosFileNotFound) return result;
  result = OpenHost(hostPath, O_RDWR | O_CREAT | O_EXCL, file);
  // The directory vanished between the lookup and the create.
  return result == kDosFileNotFound ? kDosPathNotFound : result;
}

int DosRead(DosFile& file, void* buffer, size_t size, size_t* got) {
  size_t done = 0;
  int result = kDosOk;
  while (done < size) {
    ssize_t n = Fs().read(file.fd, static_cast<char*>(buffer) + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0) {
      result = kDosReadPastEnd;
      break;
    } else if (errno != EINTR) {
      result = HandleError(file, errno, false);
      break;
    }
  }
  if (got != nullptr) *got = done;
  return result;
}

int DosWrite(DosFile& file, const void* data, size_t size, size_t* written) {
  size_t done = 0;
  int result = kDosOk;
  while (done < size) {
    ssize_t n = Fs().write(file.fd, static_cast<const char*>(data) + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0) {
      result = kDosIncompleteWrite;
      break;
    } else if (errno != EINTR) {
      result = HandleError(file, errno, true);
      break;
    }
  }
  if (written != nullptr) *written = done;
  return result;
}

int DosSeek(DosFile& file, int64_t position) {
  if (Fs().lseek(file.fd, static_cast<off_t>(position), SEEK_SET) < 0)
    return DosErrorFromErrno(errno);
  return kDosOk;
}

int DosTell(DosFile& file, int64_t* position) {
  off_t at = Fs().lseek(file.fd, 0, SEEK_CUR);
  if (at < 0) return DosErrorFromErrno(errno);
  *position = at;
  return kDosOk;
}

int DosFileSize(DosFile& file, int64_t* size) {
  struct stat st;
  if (Fs().fstat(file.fd, &st) != 0) return DosErrorFromErrno(errno);
  *size = st.st_size;
  return kDosOk;
}

int DosClose(DosFile& file) {
  if (file.fd < 0) return kDosInvalidHandle;
  int result = Fs().close(file.fd) == 0 || errno == EINTR ? kDosOk : DosErrorFromErrno(errno, true);
  file.fd = -1;
  if (file.lockFd >= 0) {
    (void)Fs().close(file.lockFd);  // a lock file is only read: its close loses nothing
    file.lockFd = -1;
  }
  return result;
}

int DosReadAndClose(DosFile& file, void* buffer, size_t size) {
  int result = DosRead(file, buffer, size);
  int closed = DosClose(file);
  return result != kDosOk ? result : closed;
}

bool FileExists(std::string_view name) {
  std::string hostPath;
  if (ResolveDosPath(name, &hostPath) != 0) return false;
  struct stat status;
  return Fs().stat(hostPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

int DosDelete(std::string_view name) {
  std::string hostPath;
  int result = ResolveDosPath(name, &hostPath);
  if (result != kDosOk) return result;
  if (Fs().unlink(hostPath.c_str()) != 0)
    return DosErrorFromErrno(errno);  // a directory: EISDIR, 5
  return kDosOk;
}

// As in DOS, the new name must not exist yet (5), unless it is the same file
// spelled in another case, which then takes the new spelling.
int DosRename(std::string_view from, std::string_view to) {
  std::string source, target;
  int result = ResolveDosPath(from, &source);
  if (result != kDosOk) return result;
  result = ResolveForCreate(to, &target);
  if (result != kDosOk) return result;
  struct stat st;
  if (Fs().lstat(target.c_str(), &st) == 0) {
    if (!SameFile(source, target)) return kDosAccessDenied;
    target = DirectoryPart(target) + NamePart(to);
  }
  if (Fs().rename(source.c_str(), target.c_str()) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

}  // namespace platform
