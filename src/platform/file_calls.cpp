// The host's file system calls in the table through which the platform's file
// code makes them, and the switch a test uses to put its own table in place.
#include "platform/file_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

// Forwards each file operation to the host through a constant table, and lets the table in use be
// exchanged through one pointer. The entries are matched to the members of FileCalls by position,
// so both must keep the same order: rename and link share a signature, and swapping them would
// still compile. SetFileCallsForTesting stores only the address it is given, so a table must
// outlive its time in place.
const FileCalls kHostCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd) { return ::close(fd); },
    [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); },
    [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
    [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
    [](int fd, struct stat* st) { return ::fstat(fd, st); },
    [](const char* path, struct stat* st) { return ::stat(path, st); },
    [](const char* path, struct stat* st) { return ::lstat(path, st); },
    [](const char* path, int mode) { return ::access(path, mode); },
    [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
    [](int fd) { return ::fsync(fd); },
    [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
    [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    [](int fd, off_t length) { return ::ftruncate(fd, length); },
    [](int fd, int operation) { return ::flock(fd, operation); },
    [](const char* from, const char* to) { return ::rename(from, to); },
    [](const char* path) { return ::unlink(path); },
    [](const char* from, const char* to) { return ::link(from, to); },
    [](const char* path, char* buffer, size_t size) { return ::readlink(path, buffer, size); },
    [](const char* path) { return ::opendir(path); },
    [](DIR* dir) { return ::readdir(dir); },
    [](DIR* dir) { return ::closedir(dir); },
    [](int directory, const char* path, int flags, mode_t mode) {
      // The host's openat is variadic, like open and fcntl, so its own address would not fit the
      // member; the lambda fixes the arguments. The mode has an effect only when the flags can
      // create a file.
      return ::openat(directory, path, flags, mode);
    },
    [](int directory, const char* path, char* buffer, size_t size) {
      return ::readlinkat(directory, path, buffer, size);
    },
};

// Never null, since nullptr is turned into the host's table on setting; Fs() can therefore
// dereference it unchecked.
const FileCalls* inUse = &kHostCalls;

}  // namespace

const FileCalls& HostFileCalls() { return kHostCalls; }

const FileCalls& Fs() { return *inUse; }

void SetFileCallsForTesting(const FileCalls* calls) {
  inUse = calls != nullptr ? calls : &kHostCalls;
}

}  // namespace platform
