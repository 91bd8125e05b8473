// A real full disk for tests: a small tmpfs mounted on a test's directory in
// a mount namespace of the test process's own (the host's mounts never see
// it; children started afterwards share it), then filled up so that no byte
// more fits and, when asked, no file more can be made. Root only.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace test_support {

class FullTmpfs {
 public:
  FullTmpfs() = default;
  ~FullTmpfs() {
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);  // lazily, should a process stay in it
  }
  FullTmpfs(const FullTmpfs&) = delete;
  FullTmpfs& operator=(const FullTmpfs&) = delete;

  // Mounts a tmpfs of the given bytes on the directory, with room for
  // exactly `files` more files beside its root when files >= 0 (otherwise
  // the default). False, with the reason, when this host does not let it.
  bool Mount(const std::string& directory, size_t bytes, long files, std::string* why) {
    if (geteuid() != 0) return Refused("mounting a tmpfs needs root", why);
    if (!EnterOwnMountNamespace(why)) return false;
    std::string options = "mode=0777,size=" + std::to_string(bytes);
    if (files >= 0) options += ",nr_inodes=" + std::to_string(files + 1);
    if (mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return Refused(std::string("mount tmpfs: ") + std::strerror(errno), why);
    }
    directory_ = directory;
    mounted_ = true;
    return true;
  }

  // Writes a file of the given name until the disk has no room left (and,
  // when the inodes were counted, takes the last file there is).
  bool FillUp(const std::string& fillerName) {
    int fd = open(fillerName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    static const char kChunk[65536] = {};
    bool full = false;
    for (size_t chunk : {sizeof kChunk, size_t{4096}, size_t{1}}) {
      for (;;) {
        ssize_t n = write(fd, kChunk, chunk);
        if (n > 0) continue;
        full = n < 0 && errno == ENOSPC;
        break;
      }
    }
    close(fd);
    return full;
  }

 private:
  static bool Refused(const std::string& reason, std::string* why) {
    *why = reason;
    return false;
  }

  // Once per process: its own mount namespace, with every mount private, so
  // that nothing mounted in it reaches the host.
  static bool EnterOwnMountNamespace(std::string* why) {
    static int result = -1;
    static std::string reason;
    if (result < 0) {
      if (unshare(CLONE_NEWNS) != 0) {
        reason = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        result = 0;
      } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = std::string("making the mounts private: ") + std::strerror(errno);
        result = 0;
      } else {
        result = 1;
      }
    }
    if (result == 0) *why = reason;
    return result == 1;
  }

  std::string directory_;
  bool mounted_ = false;
};

}  // namespace test_support
