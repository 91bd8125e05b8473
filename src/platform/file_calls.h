// The host's file system calls as the platform's file code makes them: one
// table of function pointers, so that a test can put a table in its place that
// fails a chosen call (a full disk, a failing close or rename, EIO, EACCES).
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Each entry behaves as the POSIX call of its name (result and errno).
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* data, size_t size);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*access)(const char* path, int mode);
  int (*fcntl)(int fd, int command, int argument);
  int (*fsync)(int fd);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*ftruncate)(int fd, off_t length);
  int (*flock)(int fd, int operation);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*link)(const char* from, const char* to);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  DIR* (*opendir)(const char* path);
  struct dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
  int (*openat)(int directory, const char* path, int flags, mode_t mode);
  ssize_t (*readlinkat)(int directory, const char* path, char* buffer, size_t size);
};

// The calls of the host itself.
const FileCalls& HostFileCalls();

// The calls in use: the host's, or those a test installed.
const FileCalls& Fs();

// Puts calls in place of the host's (nullptr brings the host's back).
void SetFileCallsForTesting(const FileCalls* calls);

}  // namespace platform
