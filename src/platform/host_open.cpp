// Opening host files without blocking, only regular files and character
// devices, and for a write through trusted links only: a walk of the path
// component by component with O_NOFOLLOW, each link judged by its own owner.
#include "platform/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/file_calls.h"

namespace platform {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's limit on links in a row
constexpr size_t kMaxLinkLength = 4096;

// A failed open's DOS error: a name taken by an exclusive create is 80, and
// a create that finds no room (no inode left) is a write that did not complete.
int OpenError(int err, int flags) {
  return err == EEXIST ? kDosFileExists : DosErrorFromErrno(err, (flags & O_CREAT) != 0);
}

// A file read or written must be a regular file; only a character device is
// a legitimate other target. The open was non-blocking so that a FIFO could
// not stall it; a device gets its blocking mode back.
int CheckOpened(int fd) {
  struct stat st;
  if (Fs().fstat(fd, &st) != 0) return DosErrorFromErrno(errno);
  if (S_ISREG(st.st_mode)) return kDosOk;
  if (!S_ISCHR(st.st_mode)) return kDosAccessDenied;
  int flags = Fs().fcntl(fd, F_GETFL, 0);
  if (flags == -1 || Fs().fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    return DosErrorFromErrno(errno);
  }
  return kDosOk;
}

int Finish(int fd, int* out) {
  int result = CheckOpened(fd);
  if (result != kDosOk) {
    (void)Fs().close(fd);  // the file is refused; its close has nothing to add
    return result;
  }
  *out = fd;
  return kDosOk;
}

void SplitInto(std::string_view path, std::deque<std::string>* parts, bool front) {
  std::deque<std::string> split;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (i > start) split.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  if (front) {
    parts->insert(parts->begin(), split.begin(), split.end());
  } else {
    parts->insert(parts->end(), split.begin(), split.end());
  }
}

// The walk's directory: a descriptor that the walk owns.
class Directory {
 public:
  ~Directory() { Close(); }
  int fd() const { return fd_; }
  bool OpenRoot(bool absolute) {
    Close();
    fd_ = Fs().open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    return fd_ >= 0;
  }
  void Take(int fd) {
    Close();
    fd_ = fd;
  }

 private:
  void Close() {
    if (fd_ >= 0) (void)Fs().close(fd_);  // an O_PATH descriptor: nothing to report
    fd_ = -1;
  }
  int fd_ = -1;
};

// The link that `at` stands for (opened with O_PATH | O_NOFOLLOW in
// directory): its target when it is trusted, judged by the owner of the link
// itself and that of the directory, or the DOS error that refuses it.
int TrustedTarget(int at, int directory, std::string* target) {
  struct stat link, parent;
  if (Fs().fstat(at, &link) != 0 || Fs().fstat(directory, &parent) != 0) {
    return DosErrorFromErrno(errno);
  }
  if (!LinkIsTrusted(link.st_uid, parent.st_uid)) return kDosAccessDenied;
  char buffer[kMaxLinkLength];
  ssize_t length = Fs().readlinkat(at, "", buffer, sizeof buffer);
  if (length < 0) return DosErrorFromErrno(errno);
  if (length == 0 || static_cast<size_t>(length) == sizeof buffer) return kDosAccessDenied;
  target->assign(buffer, static_cast<size_t>(length));
  return kDosOk;
}

int OpenThroughTrustedLinks(const std::string& hostPath, int flags, mode_t mode, int* out) {
  std::deque<std::string> parts;
  SplitInto(hostPath, &parts, false);
  if (parts.empty()) return kDosAccessDenied;  // "/" or "": a directory
  Directory directory;
  if (!directory.OpenRoot(!hostPath.empty() && hostPath.front() == '/')) {
    return DosErrorFromErrno(errno);
  }
  int hops = 0;
  while (!parts.empty()) {
    const std::string name = parts.front();
    parts.pop_front();
    const bool last = parts.empty();
    if (last) {
      int fd = Fs().openat(directory.fd(), name.c_str(), flags | O_NOFOLLOW, mode);
      if (fd >= 0) return Finish(fd, out);
      if (errno != ELOOP) return OpenError(errno, flags);
      // A link at the name: judged below like one on the way.
    }
    int at = Fs().openat(directory.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
    if (at < 0) {
      if (errno == ENOENT && !last) return kDosPathNotFound;
      return DosErrorFromErrno(errno);
    }
    struct stat st;
    if (Fs().fstat(at, &st) != 0) {
      int err = errno;
      (void)Fs().close(at);
      return DosErrorFromErrno(err);
    }
    if (!S_ISLNK(st.st_mode)) {
      if (S_ISDIR(st.st_mode) && !last) {
        directory.Take(at);
        continue;
      }
      (void)Fs().close(at);
      if (!last) return kDosPathNotFound;
      // The link at the name was replaced meanwhile: the name is tried again.
      if (++hops > kMaxLinkHops) return kDosAccessDenied;
      parts.push_front(name);
      continue;
    }
    std::string target;
    int result =
        ++hops > kMaxLinkHops ? kDosAccessDenied : TrustedTarget(at, directory.fd(), &target);
    (void)Fs().close(at);
    if (result != kDosOk) return result;
    SplitInto(target, &parts, true);
    if (target.front() == '/' && !directory.OpenRoot(true)) return DosErrorFromErrno(errno);
    if (parts.empty()) return kDosAccessDenied;  // a link to "/"
  }
  return kDosAccessDenied;
}

}  // namespace

bool LinkIsTrusted(uid_t linkOwner, uid_t directoryOwner) {
  return linkOwner == geteuid() || linkOwner == directoryOwner;
}

int OpenHostFile(const std::string& hostPath, int flags, mode_t mode, LinkRule links, int* fd) {
  flags |= O_CLOEXEC | O_NONBLOCK;
  if (links == LinkRule::kTrustedOnly) return OpenThroughTrustedLinks(hostPath, flags, mode, fd);
  int opened = Fs().open(hostPath.c_str(), flags, mode);
  if (opened < 0) return OpenError(errno, flags);
  return Finish(opened, fd);
}

}  // namespace platform
