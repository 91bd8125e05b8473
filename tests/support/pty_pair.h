// A pseudo-terminal pair for tests: the master side for the test, the slave
// side to hand to a child as its terminal or line. The window is 80 x 25.
#pragma once

#include <string>

namespace test_support {

struct PtyPair {
  int master = -1;
  int slave = -1;
  std::string slaveName;
};

// Opens a pair (posix_openpt, grantpt, unlockpt, ptsname) and sets the window
// size to 80 columns by 25 rows. Returns false when no pty can be had.
bool OpenPtyPair(PtyPair* pair);
// Closes the slave side only (after a child has inherited it).
void ClosePtySlave(PtyPair& pair);
void ClosePtyPair(PtyPair& pair);

}  // namespace test_support
