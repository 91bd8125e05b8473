// The writers' lock: one writer at a time, and the lock always on the file
// the name stands for, also when another writer renamed a new one over it.
#include "platform/dos_lock.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/dos_test_fixture.h"
#include "platform/dos_whole_file.h"

namespace platform {
namespace {

using DosLockTest = DosFilesTest;

TEST_F(DosLockTest, ASecondWriterWaitsForTheFirst) {
  MakeFile("SEMA.DAT", "x");
  DosFile first;
  ASSERT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &first), kDosOk);
  int fd = open(Path("SEMA.DAT").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);  // held
  ASSERT_EQ(DosUnlock(first), kDosOk);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
  ASSERT_EQ(DosClose(first), kDosOk);
}

// The first writer replaces the file while the second waits on the old one:
// the second ends up holding the lock of the new file.
TEST_F(DosLockTest, AWriterThatWaitedWhileTheFileWasReplacedLocksTheNewOne) {
  MakeFile("SEMA.DAT", "old");
  std::string name = Path("SEMA.DAT");
  DosFile first;
  ASSERT_EQ(DosOpenLocked(name, kOpenReadWrite, &first), kDosOk);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t second = fork();
  if (second == 0) {
    close(ready[0]);
    close(first.fd);  // the lock belongs to the open file, which a fork shares
    DosFile file;
    (void)!write(ready[1], "w", 1);
    if (DosOpenLocked(name, kOpenReadWrite, &file) != kDosOk) _exit(1);
    char contents[3];
    if (DosRead(file, contents, 3) != kDosOk) _exit(2);
    _exit(std::string(contents, 3) == "new" ? 0 : 3);
  }
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  usleep(100000);  // the second writer is waiting for the lock by now
  ASSERT_EQ(DosReplaceFile(name, "new"), kDosOk);
  ASSERT_EQ(DosClose(first), kDosOk);
  int status = 0;
  ASSERT_EQ(waitpid(second, &status, 0), second);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DosLockTest, AMissingFileIsNotCreated) {
  DosFile file;
  EXPECT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &file), kDosFileNotFound);
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace platform
