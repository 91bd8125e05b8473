// The one way the file layer opens a host file: never blocking, only a
// regular file or a character device, and for a file written, a symbolic link
// followed only when it is trusted, checked and opened in one step.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Which symbolic links an open goes through.
enum class LinkRule {
  kAny,          // a file read: every link, as the kernel follows them
  kTrustedOnly,  // a file written, appended to or rewritten in place
};

// A link is trusted when the running user owns it, or the owner of the
// directory it stands in (the sysop's own arrangement). Anyone else's link
// was planted, whatever the directory's mode.
bool LinkIsTrusted(uid_t linkOwner, uid_t directoryOwner);

// Opens hostPath with the open flags (O_CLOEXEC is added; the open itself
// never blocks). What is opened must be a regular file or a character device
// (/dev/null, a terminal): a directory, FIFO, socket or block device gives 5.
// With kTrustedOnly every component of the path is opened through its
// directory's descriptor without following a link; a link met on the way is
// followed when it is trusted, judged by the owner of that very link, and
// gives 5 otherwise, leaving the link and what it points to as they are.
// 0 and the descriptor in *fd, else a DOS error: 2 for a missing file, 3 for
// a missing directory of the path.
[[nodiscard]] int OpenHostFile(const std::string& hostPath, int flags, mode_t mode, LinkRule links,
                               int* fd);

}  // namespace platform
