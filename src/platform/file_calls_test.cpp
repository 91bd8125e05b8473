// The file seam: the platform's file code makes its calls through the table,
// and the faulty table of the test support fails exactly the chosen call.
#include "platform/file_calls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_test_fixture.h"
#include "platform/dos_whole_file.h"
#include "support/faulty_file_calls.h"

namespace platform {
namespace {

using test_support::FaultyFileCalls;
using test_support::FileFault;

using FileCallsTest = DosFilesTest;

// Runs the DOS file functions while a FaultyFileCalls object stands in for the host's table, then
// checks the DOS code that comes back and the calls that were recorded. The object's lifetime is
// the switch: the host's table is in use again once its scope ends. Files are therefore prepared
// before it is constructed, and blocks mark where it must be gone.
TEST_F(FileCallsTest, TheHostsCallsAreInUseUnlessATestInstallsOthers) {
  EXPECT_EQ(&Fs(), &HostFileCalls());
  {
    FaultyFileCalls faults;
    EXPECT_NE(&Fs(), &HostFileCalls());
  }
  EXPECT_EQ(&Fs(), &HostFileCalls());
}

TEST_F(FileCallsTest, EveryCallOfAReadGoesThroughTheTable) {
  MakeFile("SEMA.DAT", "0123456789");
  FaultyFileCalls faults;
  DosFile file;
  ASSERT_EQ(DosOpen(Path("SEMA.DAT"), kOpenReadOnly, &file), kDosOk);
  char buffer[10];
  ASSERT_EQ(DosRead(file, buffer, sizeof buffer), kDosOk);
  ASSERT_EQ(DosClose(file), kDosOk);
  std::vector<std::string> names = faults.Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "open"), 1);
  // The ten bytes fill the buffer exactly, so a single read has to be enough.
  EXPECT_EQ(std::count(names.begin(), names.end(), "read"), 1);
  EXPECT_EQ(names.back(), "close");
  EXPECT_FALSE(faults.Hit());
}

// Each step of a read or write failing gives its own DOS code.
TEST_F(FileCallsTest, TheChosenCallFailsWithTheChosenError) {
  MakeFile("SEMA.DAT", "0123456789");
  struct Case {
    const char* call;
    int error;
    bool shortWrite;
    int expected;
  } cases[] = {
      {"open", EACCES, false, kDosAccessDenied},     {"open", EMFILE, false, kDosTooManyOpenFiles},
      {"read", EIO, false, kDosReadFault},           {"write", EIO, false, kDosWriteFault},
      {"write", ENOSPC, false, kDosIncompleteWrite}, {"write", ENOSPC, true, kDosIncompleteWrite},
      {"openat", EACCES, false, kDosAccessDenied},   {"close", EIO, false, kDosWriteFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + strerrorname_np(c.error));
    // Runs the one operation the case names and still closes the file if that operation failed.
    // The earlier failure wins; the close result counts only when everything before it went well.
    auto run = [&] {
      DosFile file;
      int result = DosOpen(Path("SEMA.DAT"), kOpenReadWrite, &file);
      if (result != kDosOk) return result;
      char buffer[4];
      if (std::string(c.call) == "read") result = DosRead(file, buffer, sizeof buffer);
      if (std::string(c.call) == "write") result = DosWrite(file, "abcdef", 6);
      int closed = DosClose(file);
      return result != kDosOk ? result : closed;
    };
    // A first run without a chosen failure lists the calls in order, so that the second run can be
    // told by number which one to fail.
    std::vector<std::string> names = test_support::FileCallsOf([&] { (void)run(); });
    // The last such call is the file's own (the walk of its path opens and
    // closes the directories before it).
    auto at = std::find(names.rbegin(), names.rend(), c.call);
    ASSERT_NE(at, names.rend());
    // The distance from the reverse iterator to rend is the call's position counted from 1: if the
    // last match is the fourth of five names, at is rbegin + 1 and the result is 4.
    FaultyFileCalls faults({static_cast<int>(names.rend() - at), "", c.error, c.shortWrite});
    EXPECT_EQ(run(), c.expected);
    EXPECT_EQ(faults.HitCall(), c.call);
  }
}

TEST_F(FileCallsTest, AShortWriteWritesHalfAndFillsTheDisk) {
  DosFile file;
  ASSERT_EQ(DosCreate(Path("FULL.DAT"), &file), kDosOk);
  {
    // Call 1 is the first write: it stores four of the eight bytes, and the attempt at the other
    // four fails with ENOSPC, which is why two writes are recorded.
    FaultyFileCalls faults({1, "", ENOSPC, true});
    EXPECT_EQ(DosWrite(file, "abcdefgh", 8), kDosIncompleteWrite);
    EXPECT_EQ(faults.Names(), (std::vector<std::string>{"write", "write"}));
    EXPECT_EQ(DosWrite(file, "ijkl", 4), kDosIncompleteWrite);  // the disk stays full
  }
  // The host's calls are back here, so the close succeeds and the file shows what was really
  // stored.
  EXPECT_EQ(DosClose(file), kDosOk);
  EXPECT_EQ(ReadFile("FULL.DAT"), "abcd");
}

TEST_F(FileCallsTest, EveryCallOnAPathFails) {
  MakeFile("A.DAT", "a");
  MakeFile("B.DAT", "b");
  // Here the fault is picked by path, with 0 in place of a call number, so A.DAT is read normally
  // under the same table.
  FaultyFileCalls faults({0, "B.DAT", EIO});
  std::string contents;
  EXPECT_EQ(DosReadWholeFile(Path("A.DAT"), &contents), kDosOk);
  EXPECT_EQ(contents, "a");
  EXPECT_EQ(DosReadWholeFile(Path("B.DAT"), &contents), kDosReadFault);
  EXPECT_EQ(faults.HitCall(), "stat");
}

}  // namespace
}  // namespace platform
