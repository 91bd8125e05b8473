// Opening a pseudo-terminal pair with an 80 x 25 window.
#include "support/pty_pair.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test_support {

bool OpenPtyPair(PtyPair* pair) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    close(master);
    return false;
  }
  // ptsname_r: ptsname's one static buffer would hand a thread opening a
  // pair at the same moment the other thread's name.
  char name[128];
  if (ptsname_r(master, name, sizeof name) != 0) {
    close(master);
    return false;
  }
  int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    close(master);
    return false;
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  pair->master = master;
  pair->slave = slave;
  pair->slaveName = name;
  return true;
}

void ClosePtySlave(PtyPair& pair) {
  if (pair.slave >= 0) close(pair.slave);
  pair.slave = -1;
}

void ClosePtyPair(PtyPair& pair) {
  ClosePtySlave(pair);
  if (pair.master >= 0) close(pair.master);
  pair.master = -1;
}

}  // namespace test_support
