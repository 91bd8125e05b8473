// The writers' lock: one writer at a time on a lock file of mode 0660 that no
// reader of the tables can hold; a wait that ends at its bound with 33 and a
// reason line, lets a signal end the program and a hang-up run the hook.
#include "platform/dos_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_test_fixture.h"
#include "platform/exit_chain.h"
#include "platform/host_notice.h"
#include "platform/signals.h"
#include "platform/wait.h"
#include "support/program_end.h"

namespace platform {
namespace {

int hookRuns = 0;

class DosLockTest : public DosFilesTest {
 protected:
  void SetUp() override {
    DosFilesTest::SetUp();
    setenv("MORV_LOCK_WAIT_SECONDS", "1", 1);
    ResetHostNoticesForTesting();
    hookRuns = 0;
    SetLockWaitHook([] { ++hookRuns; });
  }
  void TearDown() override {
    unsetenv("MORV_LOCK_WAIT_SECONDS");
    SetLockWaitHook(nullptr);
    ResetWaitForTesting();
    ResetSignalsForTesting();
    ResetExitStateForTesting();
    DosFilesTest::TearDown();
  }

  // Another process's hold on a file: an open file description of its own.
  int Hold(std::string_view relative) {
    int fd = open(Path(relative).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0660);
    EXPECT_GE(fd, 0) << relative;
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << relative;
    return fd;
  }

  bool Free(std::string_view relative) {
    int fd = open(Path(relative).c_str(), O_RDONLY | O_CLOEXEC);
    bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) close(fd);
    return free;
  }
};

int64_t Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               since)
      .count();
}

// The lock is on SEMA.LCK beside the table, held until the table is closed;
// the table itself stays free for anyone.
TEST_F(DosLockTest, ASecondWriterWaitsForTheFirstOnTheLockFile) {
  MakeFile("SEMA.DAT", "x");
  DosFile first;
  ASSERT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &first), kDosOk);
  EXPECT_FALSE(Free("SEMA.LCK"));
  EXPECT_TRUE(Free("SEMA.DAT"));
  DosFile second;
  EXPECT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &second), kDosLockViolation);
  ASSERT_EQ(DosClose(first), kDosOk);
  EXPECT_TRUE(Free("SEMA.LCK"));
  ASSERT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &second), kDosOk);
  ASSERT_EQ(DosUnlock(second), kDosOk);
  EXPECT_TRUE(Free("SEMA.LCK"));
  EXPECT_EQ(DosClose(second), kDosOk);
}

// Made for the door's users alone, whatever the umask: a local user who may
// read the tables cannot open it, so cannot hold it.
TEST_F(DosLockTest, TheLockFileIsMadeWithMode0660) {
  MakeFile("MORV.DAT");
  mode_t old = umask(077);
  DosFile archive;
  int opened = DosOpen(Path("MORV.DAT"), kOpenReadWrite, &archive);
  int locked = opened == kDosOk ? DosLockExclusive(archive) : opened;
  umask(old);
  ASSERT_EQ(locked, kDosOk);
  struct stat st;
  ASSERT_EQ(lstat(Path("MORV.LCK").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(DosClose(archive), kDosOk);
  EXPECT_EQ(LockFileFor("C:\\MORV\\SEMA.DAT"), "C:\\MORV\\SEMA.LCK");
  EXPECT_EQ(LockFileFor("/srv/door/table"), "/srv/door/table.LCK");
}

// A lock held for ever: the wait ends at its bound with 33 and a reason line
// naming the lock file.
TEST_F(DosLockTest, ALockHeldForEverEndsTheWaitAtItsBound) {
  int holder = Hold("NODEMSG.LCK");
  const auto start = std::chrono::steady_clock::now();
  DosFile lock;
  EXPECT_EQ(DosLockFile(Path("NODEMSG.LCK"), kCallerLockWaitSeconds, &lock), kDosLockViolation);
  // The bound, shortened to 1 s, and not the caller's 10 s.
  EXPECT_GE(Milliseconds(start), 990);
  EXPECT_LT(Milliseconds(start), 9000);
  ASSERT_EQ(HostNoticesForTesting().size(), 1u);
  EXPECT_NE(HostNoticesForTesting()[0].find(Path("NODEMSG.LCK")), std::string::npos)
      << HostNoticesForTesting()[0];
  EXPECT_EQ(lock.fd, -1);
  close(holder);
}

// A lock someone holds on the old names, the table or its directory, which
// any reader can open, holds up no writer.
TEST_F(DosLockTest, LocksOnTheTableOrItsDirectoryHoldUpNoWriter) {
  MakeFile("SEMA.DAT", "x");
  int onTable = Hold("SEMA.DAT");
  int onDirectory = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(onDirectory, LOCK_EX | LOCK_NB), 0);
  DosFile table;
  EXPECT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &table), kDosOk);
  EXPECT_EQ(DosClose(table), kDosOk);
  EXPECT_TRUE(HostNoticesForTesting().empty());
  close(onTable);
  close(onDirectory);
}

// While it waits, the program is not deaf: SIGTERM ends it through the exit
// chain at once, and a source that ends (the caller hung up) runs the hook.
TEST_F(DosLockTest, SignalsAndHangUpsActDuringTheWait) {
  setenv("MORV_LOCK_WAIT_SECONDS", "30", 1);
  int holder = Hold("SEMA.LCK");
  MakeFile("SEMA.DAT");
  InstallSignalHandlers();
  SetFinalExitForTesting(test_support::ThrowProgramEnd);
  const auto start = std::chrono::steady_clock::now();
  RaiseNotedSignalForTesting(SIGTERM);
  DosFile table;
  EXPECT_EQ(test_support::EndCodeOf(
                [&] { (void)DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &table); }),
            128 + SIGTERM);
  EXPECT_LT(Milliseconds(start), 9000);  // at once, not at the 30 s bound

  // The hook ends the program as the session's carrier check does.
  static bool hungUp;
  hungUp = false;
  AddWaitSource({nullptr, nullptr, nullptr, [] { return hungUp; }});
  SetLockWaitHook([] {
    ++hookRuns;
    Halt(0);
  });
  hungUp = true;
  EXPECT_EQ(test_support::EndCodeOf(
                [&] { (void)DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &table); }),
            0);
  EXPECT_EQ(hookRuns, 1);
  EXPECT_LT(Milliseconds(start), 9000);  // at once, not at the 30 s bound
  close(holder);
}

// A hook that does not end the program is run once; the wait goes on to
// its bound.
TEST_F(DosLockTest, AHookThatReturnsRunsOnce) {
  int holder = Hold("SEMA.LCK");
  MakeFile("SEMA.DAT");
  AddWaitSource({nullptr, nullptr, nullptr, [] { return true; }});
  DosFile table;
  EXPECT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &table), kDosLockViolation);
  EXPECT_EQ(hookRuns, 1);
  close(holder);
}

TEST_F(DosLockTest, AMissingFileIsNotCreatedAndNoLockStaysHeld) {
  DosFile file;
  EXPECT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &file), kDosFileNotFound);
  EXPECT_EQ(Entries(), std::vector<std::string>{"SEMA.LCK"});
  EXPECT_TRUE(Free("SEMA.LCK"));
}

// A directory that takes no new file: the writer goes on without the lock,
// which a notice says.
TEST_F(DosLockTest, WithoutRoomForALockFileTheWriterGoesOnAlone) {
  MakeFile("ro/SEMA.DAT", "x");
  ASSERT_EQ(chmod(Path("ro/SEMA.DAT").c_str(), 0666), 0);
  std::filesystem::permissions(Path("ro"), std::filesystem::perms(0555));
  const std::string name = Path("ro/SEMA.DAT");
  int result = RunUnprivileged([&] {
    DosFile table;
    int opened = DosOpenLocked(name, kOpenReadWrite, &table);
    if (opened != kDosOk) return opened;
    if (HostNoticesForTesting().size() != 1) return 250;
    return DosClose(table);
  });
  ASSERT_NE(result, -1) << "could not run without privileges";
  EXPECT_EQ(result, kDosOk);
  EXPECT_EQ(Entries("ro"), std::vector<std::string>{"SEMA.DAT"});
}

// A link that another uid planted at the lock file's name is not gone
// through: the writer gets 5 and the link's target stays as it was.
TEST_F(DosLockTest, APlantedLinkAtTheLockFileIsRefused) {
  MakeFile("SEMA.DAT", "x");
  MakeFile("victim", "precious");
  std::string whyNot;
  if (!PlantForeignLink(Path("victim"), "SEMA.LCK", &whyNot)) GTEST_SKIP() << whyNot;
  DosFile table;
  EXPECT_EQ(DosOpenLocked(Path("SEMA.DAT"), kOpenReadWrite, &table), kDosAccessDenied);
  EXPECT_EQ(ReadFile("victim"), "precious");
  EXPECT_TRUE(Free("victim"));
}

}  // namespace
}  // namespace platform
