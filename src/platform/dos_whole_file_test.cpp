// The hardened replacement of a whole file: planted links, owner and mode,
// the read-only directory, the flush before the rename, stale temporaries,
// devices, and a failure at each of its file calls.
#include "platform/dos_whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_test_fixture.h"
#include "support/faulty_file_calls.h"

namespace platform {
namespace {

constexpr uid_t kNobody = 65534;

class WholeFileTest : public DosFilesTest {
 protected:
  struct stat StatOf(std::string_view relative) {
    struct stat st {};
    EXPECT_EQ(lstat(Path(relative).c_str(), &st), 0) << relative;
    return st;
  }
};

// A link planted at the name by another user is replaced by the new file;
// the file it pointed to keeps its bytes.
TEST_F(WholeFileTest, ALinkPlantedAtTheNameIsReplacedNotFollowed) {
  MakeFile("victim", "precious");
  MakeDir("line");
  std::string whyNot;
  if (!PlantForeignLink(Path("victim"), "line/DORINFO1.DEF", &whyNot)) GTEST_SKIP() << whyNot;
  ASSERT_EQ(DosReplaceFile(Path("line/DORINFO1.DEF"), "new"), kDosOk);
  EXPECT_EQ(ReadFile("victim"), "precious");
  EXPECT_TRUE(S_ISREG(StatOf("line/DORINFO1.DEF").st_mode));
  EXPECT_EQ(ReadFile("line/DORINFO1.DEF"), "new");
  EXPECT_EQ(StatOf("line/DORINFO1.DEF").st_uid, geteuid());  // the link's owner is not carried
  EXPECT_EQ(Entries("line"), std::vector<std::string>{"DORINFO1.DEF"});
}

TEST_F(WholeFileTest, ALinkPlantedAtTheCaptureNameIsReplacedNotFollowed) {
  MakeFile("victim", "precious");
  std::string whyNot;
  if (!PlantForeignLink(Path("victim"), "DOOR.ANS", &whyNot)) GTEST_SKIP() << whyNot;
  DosFile file;
  ASSERT_EQ(DosCreateReplacing(Path("DOOR.ANS"), &file), kDosOk);
  ASSERT_EQ(DosWrite(file, "captured", 8), kDosOk);
  ASSERT_EQ(DosClose(file), kDosOk);
  EXPECT_EQ(ReadFile("victim"), "precious");
  EXPECT_TRUE(S_ISREG(StatOf("DOOR.ANS").st_mode));
  EXPECT_EQ(ReadFile("DOOR.ANS"), "captured");
}

// The temporary files a replacement tried to create, in order.
std::vector<std::string> TemporariesTried(const test_support::FaultyFileCalls& calls) {
  std::vector<std::string> tried;
  for (size_t i = 0; i < calls.Names().size(); ++i) {
    if (calls.Names()[i] == "open" && calls.Paths()[i].find(".~") != std::string::npos) {
      tried.push_back(calls.Paths()[i]);
    }
  }
  return tried;
}

// Links planted at every name a temporary file could take if it could be
// foreseen: the fixed names of old (DORINFO1.TMP, SEMA.TMP) and
// "<name>.~<pid>-0" to "-199". Each is passed over, never written through.
TEST_F(WholeFileTest, LinksPlantedAtTemporaryNamesAreNeverWrittenThrough) {
  MakeFile("victim", "precious");
  MakeFile("line/DORINFO1.DEF", "old");
  std::filesystem::create_symlink(Path("victim"), Path("line/DORINFO1.TMP"));
  std::filesystem::create_symlink(Path("victim"), Path("line/SEMA.TMP"));
  for (unsigned n = 0; n < 200; ++n) {
    std::filesystem::create_symlink(
        Path("victim"),
        Path("line/DORINFO1.DEF.~" + std::to_string(getpid()) + "-" + std::to_string(n)));
  }
  ASSERT_EQ(DosReplaceFile(Path("line/DORINFO1.DEF"), "new"), kDosOk);
  EXPECT_EQ(ReadFile("victim"), "precious");
  EXPECT_EQ(ReadFile("line/DORINFO1.DEF"), "new");
  EXPECT_TRUE(S_ISREG(StatOf("line/DORINFO1.DEF").st_mode));
  EXPECT_EQ(Entries("line").size(), 203u);  // the planted links stay where they were
}

// Each temporary name is "<name>.~<pid>-<random>", a new random part every
// time; a name that is taken (made meanwhile by another program) is passed
// over for another one.
TEST_F(WholeFileTest, TemporaryNamesCarryThePidAndANewRandomPart) {
  MakeFile("EXITINFO.BBS", "old");
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    test_support::FaultyFileCalls calls;
    ASSERT_EQ(DosReplaceFile(Path("EXITINFO.BBS"), "new"), kDosOk);
    std::vector<std::string> tried = TemporariesTried(calls);
    ASSERT_EQ(tried.size(), 1u);
    names.push_back(tried[0]);
  }
  const std::string stem = Path("EXITINFO.BBS.~") + std::to_string(getpid()) + "-";
  for (const std::string& name : names) {
    ASSERT_EQ(name.substr(0, stem.size()), stem);
    EXPECT_EQ(name.find_first_not_of("0123456789", stem.size()), std::string::npos) << name;
  }
  EXPECT_NE(names[0], names[1]);
  EXPECT_NE(names[1], names[2]);

  // The first create of a temporary file fails as on a name taken.
  int create = 0;
  {
    test_support::FaultyFileCalls counting;
    (void)DosReplaceFile(Path("EXITINFO.BBS"), "new");
    for (size_t i = 0; i < counting.Names().size() && create == 0; ++i) {
      if (counting.Paths()[i].find(".~") != std::string::npos) create = static_cast<int>(i) + 1;
    }
  }
  ASSERT_GT(create, 0);
  test_support::FaultyFileCalls taken({.callNumber = create, .error = EEXIST});
  ASSERT_EQ(DosReplaceFile(Path("EXITINFO.BBS"), "newer"), kDosOk);
  std::vector<std::string> tried = TemporariesTried(taken);
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_NE(tried[0], tried[1]);
  EXPECT_EQ(ReadFile("EXITINFO.BBS"), "newer");
  EXPECT_EQ(Entries(), std::vector<std::string>{"EXITINFO.BBS"});
}

// A file saved by root that belonged to the BBS's user keeps that owner,
// its group and its mode, so the door run as that user can still read it.
TEST_F(WholeFileTest, OwnerGroupAndModeOfAnotherUsersFileAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
  MakeFile("MORV.CFG", "old");
  ASSERT_EQ(chown(Path("MORV.CFG").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(Path("MORV.CFG").c_str(), 0640), 0);
  ASSERT_EQ(DosReplaceFile(Path("MORV.CFG"), "new"), kDosOk);
  struct stat st = StatOf("MORV.CFG");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("MORV.CFG"), "new");
}

// A user who may not give files away keeps the mode and, as far as allowed,
// the group; the save itself succeeds.
TEST_F(WholeFileTest, AUserWhoCannotChangeTheOwnerStillSaves) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user, whose owner is kept, needs root";
  MakeFile("MORV.CFG", "old");
  std::filesystem::permissions(Path(""), std::filesystem::perms(0777));
  ASSERT_EQ(chmod(Path("MORV.CFG").c_str(), 0666), 0);
  std::string name = Path("MORV.CFG");
  int result = RunUnprivileged([&] { return DosReplaceFile(name, "new"); });
  ASSERT_NE(result, -1) << "could not run without privileges";
  EXPECT_EQ(result, kDosOk);
  EXPECT_EQ(ReadFile("MORV.CFG"), "new");
  EXPECT_EQ(StatOf("MORV.CFG").st_mode & 07777, 0666u);
}

// A read-only directory holding a writable file: no temporary file can be
// made there, so the file is rewritten in place.
TEST_F(WholeFileTest, AReadOnlyDirectoryWithAWritableFileIsRewrittenInPlace) {
  MakeFile("ro/MORV.CFG", "old contents, longer than the new");
  ASSERT_EQ(chmod(Path("ro/MORV.CFG").c_str(), 0666), 0);
  std::filesystem::permissions(Path("ro"), std::filesystem::perms(0555));
  std::string name = Path("ro/MORV.CFG");
  int result = RunUnprivileged([&] { return DosReplaceFile(name, "new"); });
  ASSERT_NE(result, -1) << "could not run without privileges";
  EXPECT_EQ(result, kDosOk);
  EXPECT_EQ(ReadFile("ro/MORV.CFG"), "new");
  EXPECT_EQ(Entries("ro"), std::vector<std::string>{"MORV.CFG"});
}

// Rewritten in place, a file that grows takes its new room first: without
// room (a file size limit, as on a full disk) it stays as it was, not with
// a part of its new end behind the old bytes.
TEST_F(WholeFileTest, AFileGrowingInPlaceWithoutRoomStaysAsItWas) {
  const std::string old = std::string(300, 'o');
  MakeFile("ro/SEMA.DAT", old);
  ASSERT_EQ(chmod(Path("ro/SEMA.DAT").c_str(), 0666), 0);
  std::filesystem::permissions(Path("ro"), std::filesystem::perms(0555));
  std::string name = Path("ro/SEMA.DAT");
  for (size_t limit : {size_t{0}, size_t{300}, size_t{400}}) {
    SCOPED_TRACE(limit);
    int result = RunUnprivileged([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit fileSize{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 254;
      return DosReplaceFile(name, {std::string(150, 'n'), std::string(350, 'N')});
    });
    ASSERT_NE(result, -1) << "could not run without privileges";
    EXPECT_EQ(result, kDosIncompleteWrite);
    EXPECT_EQ(ReadFile("ro/SEMA.DAT"), old);
  }
  int result = RunUnprivileged([&] {
    return DosReplaceFile(name, {std::string(150, 'n'), std::string(350, 'N')});
  });
  EXPECT_EQ(result, kDosOk);
  EXPECT_EQ(ReadFile("ro/SEMA.DAT"), std::string(150, 'n') + std::string(350, 'N'));
  EXPECT_EQ(Entries("ro"), std::vector<std::string>{"SEMA.DAT"});
}

// The same when the write over the old bytes fails (EIO) after the new end
// was written: the new end is taken away again.
TEST_F(WholeFileTest, AFileGrowingInPlaceWhoseOverwriteFailsStaysAsItWas) {
  const std::string old = std::string(300, 'o');
  MakeFile("ro/SEMA.DAT", old);
  ASSERT_EQ(chmod(Path("ro/SEMA.DAT").c_str(), 0666), 0);
  std::filesystem::permissions(Path("ro"), std::filesystem::perms(0555));
  std::string name = Path("ro/SEMA.DAT");
  auto replace = [&] {
    return DosReplaceFile(name, {std::string(150, 'n'), std::string(350, 'N')});
  };
  int result = RunUnprivileged([&] {
    // The calls of a rewrite, without a fault, to find its second write: the
    // one over the old bytes.
    std::vector<std::string> calls = test_support::FileCallsOf([&] { (void)replace(); });
    int fd = open(name.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || write(fd, old.data(), old.size()) != static_cast<ssize_t>(old.size())) return 254;
    close(fd);
    int writes = 0;
    int overwrite = 0;
    for (size_t i = 0; i < calls.size() && overwrite == 0; ++i) {
      if (calls[i] == "write" && ++writes == 2) overwrite = static_cast<int>(i) + 1;
    }
    if (overwrite == 0) return 253;
    test_support::FaultyFileCalls fault({.callNumber = overwrite, .error = EIO});
    return replace();
  });
  ASSERT_NE(result, -1) << "could not run without privileges";
  EXPECT_EQ(result, kDosWriteFault);
  EXPECT_EQ(ReadFile("ro/SEMA.DAT"), old);
  EXPECT_EQ(Entries("ro"), std::vector<std::string>{"SEMA.DAT"});
}

// The new contents reach the disk before the rename makes them the file's.
TEST_F(WholeFileTest, TheTemporaryFileIsFlushedBeforeTheRename) {
  MakeFile("EXITINFO.BBS", "old");
  std::vector<std::string> names =
      test_support::FileCallsOf([&] { (void)DosReplaceFile(Path("EXITINFO.BBS"), "new"); });
  auto write = std::find(names.begin(), names.end(), "write");
  auto fsync = std::find(names.begin(), names.end(), "fsync");
  auto rename = std::find(names.begin(), names.end(), "rename");
  ASSERT_NE(rename, names.end());
  EXPECT_LT(write, fsync);
  EXPECT_LT(fsync, rename);
}

TEST_F(WholeFileTest, TemporariesOfDeadProcessesAreRemoved) {
  MakeFile("EXITINFO.BBS", "old");
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  MakeFile("EXITINFO.BBS.~" + std::to_string(dead) + "-3", "left by a killed door");
  MakeFile("EXITINFO.BBS.~1-0", "init's: still running");
  MakeFile("MORV.CFG.~" + std::to_string(dead) + "-0", "another file's");
  ASSERT_EQ(DosReplaceFile(Path("EXITINFO.BBS"), "new"), kDosOk);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"EXITINFO.BBS", "EXITINFO.BBS.~1-0",
                                                 "MORV.CFG.~" + std::to_string(dead) + "-0"}));
}

// A device at the name (a log or capture sent to /dev/null) is written to,
// never replaced by a regular file.
TEST_F(WholeFileTest, ADeviceAtTheNameIsWrittenToNotReplaced) {
  if (mknod(Path("NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  ASSERT_EQ(DosReplaceFile(Path("NULL"), "gone"), kDosOk);
  EXPECT_TRUE(S_ISCHR(StatOf("NULL").st_mode));
  DosFile file;
  ASSERT_EQ(DosCreateReplacing(Path("NULL"), &file), kDosOk);
  EXPECT_EQ(DosClose(file), kDosOk);
  EXPECT_TRUE(S_ISCHR(StatOf("NULL").st_mode));
  EXPECT_EQ(Entries(), std::vector<std::string>{"NULL"});
}

// A failure at each file call of a replacement and of the capture's
// creation: the old file whole and alone, the DOS code of the failure.
TEST_F(WholeFileTest, AFailureAtEachFileCallKeepsTheOldFileWhole) {
  struct Writer {
    const char* name;
    std::function<int()> run;
    std::string written;
  } writers[] = {
      {"replace", [&] { return DosReplaceFile(Path("EXITINFO.BBS"), "new contents"); },
       "new contents"},
      {"pieces",
       [&] {
         return DosReplaceFile(Path("EXITINFO.BBS"), {"new ", "", "contents"});
       },
       "new contents"},
      {"capture",
       [&] {
         DosFile file;
         int result = DosCreateReplacing(Path("EXITINFO.BBS"), &file);
         if (result != kDosOk) return result;
         result = DosWrite(file, "new contents", 12);
         int closed = DosClose(file);
         return result != kDosOk ? result : closed;
       },
       "new contents"},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    int calls = test_support::ForEachFailingFileCall(
        [&] {
          std::filesystem::remove(Path("EXITINFO.BBS"));
          MakeFile("EXITINFO.BBS", "old");
        },
        writer.run,
        [&](const test_support::FaultRun& run) {
          SCOPED_TRACE(run.label);
          EXPECT_EQ(Entries(), std::vector<std::string>{"EXITINFO.BBS"});
          if (run.result == kDosOk) {
            EXPECT_EQ(ReadFile("EXITINFO.BBS"), writer.written);
          } else {
            EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error)) << run.result;
            // The capture is streamed into the new file: it is the new one,
            // perhaps cut short, once it is in place.
            std::string now = ReadFile("EXITINFO.BBS");
            if (std::string(writer.name) == "capture") {
              EXPECT_TRUE(now == "old" || writer.written.substr(0, now.size()) == now) << now;
            } else {
              EXPECT_EQ(now, "old");
            }
          }
        });
    EXPECT_GT(calls, 5);
  }
}

}  // namespace
}  // namespace platform
