// Host signals that must not end the door before it has written its files.
#include "platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// Under a file size limit, a write beyond it fails (EFBIG, reported as a
// full disk) instead of killing the program with SIGXFSZ.
TEST(SignalsTest, AWriteBeyondTheFileSizeLimitFailsInsteadOfKillingTheProgram) {
  char name[] = "/tmp/morv-signals-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  pid_t child = fork();
  if (child == 0) {
    InstallSignalHandlers();
    rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    std::string block(4096, 'x');
    ssize_t written = write(fd, block.data(), block.size());  // a part fits
    written = write(fd, block.data(), block.size());          // nothing fits
    _exit(written < 0 && errno == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(fd);
  unlink(name);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
