// DOS-style file handles and whole-file replacement: the error codes of the
// failures a program expects, case variants on creation, and replacement
// that readers never see half done.
#include "platform/dos_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/dos_error.h"
#include "platform/dos_test_fixture.h"
#include "platform/dos_whole_file.h"

namespace platform {
namespace {

// The expected codes are plain numbers, so a changed enum value in dos_error.h fails here too. EIO
// appears twice because the writing flag alone decides between 30 and 29; EINVAL and ELOOP have no
// case of their own and take the default, 5.
TEST(DosErrorFromErrno, MapsHostErrorsToDosCodes) {
  struct Case {
    int err;
    bool writing;
    int expected;
  };
  const Case cases[] = {
      {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4},  {ENFILE, false, 4},
      {EACCES, false, 5}, {EPERM, false, 5},   {EROFS, true, 5},    {EISDIR, false, 5},
      {EBADF, true, 6},   {ENOSPC, true, 101}, {EDQUOT, true, 101}, {EIO, false, 30},
      {EIO, true, 29},    {EINVAL, false, 5},  {ELOOP, false, 5},   {0, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.writing), c.expected) << "errno " << c.err;
  }
}

using DosFileTest = DosFilesTest;

TEST_F(DosFileTest, FailuresAndTheirCodes) {
  MakeFile("bbs/SHORT.DAT", "12345");
  MakeDir("bbs/SUBDIR");
  MapDriveC();
  struct Case {
    const char* name;
    int mode;
    int expected;
  };
  // The last mode, 0x43, keeps its deny-none bits but its low three bits give 3, which is no
  // access mode. DosOpen turns it down with 12 before it looks at the name, so the file being
  // there makes no difference.
  const Case cases[] = {
      {"C:\\BBS\\MISSING.DAT", kOpenReadOnly, kDosFileNotFound},
      {"C:\\BBS\\NODIR\\SHORT.DAT", kOpenReadOnly, kDosPathNotFound},
      {"D:\\BBS\\SHORT.DAT", kOpenReadOnly, kDosPathNotFound},  // unmapped drive
      {"C:\\BBS\\SUBDIR", kOpenReadWrite, kDosAccessDenied},    // a directory is no file
      {"C:\\BBS\\SUBDIR", kOpenReadOnly, kDosAccessDenied},
      {"C:\\BBS\\SHORT.DAT", 0x43, kDosInvalidAccessCode},
  };
  for (const Case& c : cases) {
    DosFile file;
    EXPECT_EQ(DosOpen(c.name, c.mode, &file), c.expected) << c.name;
    // OpenHost stores the descriptor only after a successful open, so a failed DosOpen leaves the
    // -1 of a fresh DosFile, and a later DosClose would answer 6.
    EXPECT_EQ(file.fd, -1) << c.name;
  }
}

TEST_F(DosFileTest, AFifoInPlaceOfAFileReadIsRefusedWithoutWaiting) {
  // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here. If
  // the refusal were lost, this test would hang rather than report a failed expectation.
  ASSERT_EQ(mkfifo(Path("PIPE.DAT").c_str(), 0644), 0);
  DosFile file;
  EXPECT_EQ(DosOpen(Path("PIPE.DAT"), kOpenReadOnly, &file), kDosAccessDenied);
  EXPECT_EQ(file.fd, -1);
  std::string contents;
  EXPECT_EQ(DosReadWholeFile(Path("PIPE.DAT"), &contents), kDosAccessDenied);
}

TEST_F(DosFileTest, AReadShortOfTheSizeGives100AndKeepsWhatArrived) {
  MakeFile("SHORT.DAT", "12345");
  DosFile file;
  ASSERT_EQ(DosOpen(Path("short.dat"), kOpenReadOnly, &file), kDosOk);
  char buffer[8] = {};
  size_t got = 0;
  // The first host read delivers 5 of the 8 bytes and the next returns 0, which DosRead turns into
  // 100 while it still reports the 5 that arrived.
  EXPECT_EQ(DosRead(file, buffer, sizeof buffer, &got), kDosReadPastEnd);
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(std::string(buffer, got), "12345");
  // The position is now at the end, so the host read returns 0 at once. The count is written on
  // failure as well, and the 5 from the call before must become 0.
  EXPECT_EQ(DosRead(file, buffer, 1, &got), kDosReadPastEnd);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(DosClose(file), kDosOk);
}

TEST_F(DosFileTest, WriteToAFullDeviceGives101) {
  DosFile file;
  // Linux lets /dev/full be opened for writing but fails each write with ENOSPC, which gives 101
  // because DosWrite passes on that it was writing; the same errno on a read would give 5.
  ASSERT_EQ(DosOpen("/dev/full", kOpenReadWrite, &file), kDosOk);
  EXPECT_EQ(DosWrite(file, "x", 1), kDosIncompleteWrite);
  EXPECT_EQ(DosClose(file), kDosOk);
}

// A write-protected file opened for writing. Root may write any file, so the
// open runs as user nobody then.
TEST_F(DosFileTest, AWriteProtectedFileOpenedForWritingGives5) {
  MakeFile("READONLY.DAT", "data");
  // Mode 0444 leaves reading open to everyone, so only the write half of the read/write open can
  // be what is refused.
  std::filesystem::permissions(Path("READONLY.DAT"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
  std::string name = Path("readonly.dat");
  int result = RunUnprivileged([&] {
    DosFile file;
    int opened = DosOpen(name, kOpenReadWrite, &file);
    if (opened != kDosOk) return opened;
    (void)DosClose(file);  // only the open is under test
    return 0;
  });
  // The callback returns 0 or a DOS code, none of them negative, so -1 cannot be mistaken for an
  // answer from DosOpen.
  ASSERT_NE(result, -1) << "could not run without privileges";
  EXPECT_EQ(result, kDosAccessDenied);
  EXPECT_EQ(ReadFile("READONLY.DAT"), "data");
}

TEST_F(DosFileTest, AHandleUsedAgainstItsModeOrClosed) {
  MakeFile("DATA.DAT", "abc");
  DosFile file;
  ASSERT_EQ(DosOpen(Path("DATA.DAT"), kOpenReadOnly, &file), kDosOk);
  // The host reports EBADF both for a descriptor opened read-only and for a closed one.
  // HandleError tells them apart with F_GETFL: it succeeds on this open handle, so the answer is 5
  // and not 6.
  EXPECT_EQ(DosWrite(file, "x", 1), kDosAccessDenied);
  ASSERT_EQ(DosClose(file), kDosOk);
  char c;
  // DosClose has set fd to -1, so HandleError skips its F_GETFL check and EBADF keeps its own
  // code, 6. The second DosClose below gives 6 without any host call.
  EXPECT_EQ(DosRead(file, &c, 1), kDosInvalidHandle);
  EXPECT_EQ(DosWrite(file, "x", 1), kDosInvalidHandle);
  EXPECT_EQ(DosClose(file), kDosInvalidHandle);
  EXPECT_EQ(ReadFile("DATA.DAT"), "abc");
}

TEST_F(DosFileTest, ReadWriteSeekTellAndSize) {
  MakeFile("REC.DAT", "AAAABBBBCCCC");
  DosFile file;
  ASSERT_EQ(DosOpen(Path("rec.dat"), kOpenReadWrite, &file), kDosOk);
  ASSERT_EQ(DosSeek(file, 4), kDosOk);
  ASSERT_EQ(DosWrite(file, "bbbb", 4), kDosOk);
  int64_t position = 0;
  ASSERT_EQ(DosTell(file, &position), kDosOk);
  // The seek to 4 and the four bytes written leave the position at 8; DosTell reads it without
  // moving it.
  EXPECT_EQ(position, 8);
  // The file has 12 bytes, so writing at 16 leaves a gap of four, offsets 12 to 15, which the host
  // fills with zeros. Two bytes at 16 make the size 18.
  ASSERT_EQ(DosSeek(file, 16), kDosOk);  // beyond the end, as DOS allows
  ASSERT_EQ(DosWrite(file, "DD", 2), kDosOk);
  int64_t size = 0;
  ASSERT_EQ(DosFileSize(file, &size), kDosOk);
  EXPECT_EQ(size, 18);
  ASSERT_EQ(DosSeek(file, 0), kDosOk);
  char record[12];
  ASSERT_EQ(DosRead(file, record, sizeof record), kDosOk);
  EXPECT_EQ(std::string(record, sizeof record), "AAAAbbbbCCCC");
  ASSERT_EQ(DosClose(file), kDosOk);
  // The explicit length is needed because the literal holds NUL bytes; without it the expected
  // string would end after the first 12 characters.
  EXPECT_EQ(ReadFile("REC.DAT"), std::string("AAAAbbbbCCCC\0\0\0\0DD", 18));
}

TEST_F(DosFileTest, CreationKeepsAnExistingCaseVariant) {
  MakeFile("bbs/Node1.Ra", "old contents");
  MapDriveC();
  DosFile file;
  // DosCreate looks the name up before it opens, so it truncates the entry Node1.Ra instead of
  // making a second one called NODE1.RA. The truncation is why the three bytes written below are
  // all that is left of the longer old contents.
  ASSERT_EQ(DosCreate("C:\\BBS\\NODE1.RA", &file), kDosOk);
  ASSERT_EQ(DosWrite(file, "new", 3), kDosOk);
  ASSERT_EQ(DosClose(file), kDosOk);
  EXPECT_EQ(Entries("bbs"), std::vector<std::string>{"Node1.Ra"});
  EXPECT_EQ(ReadFile("bbs/Node1.Ra"), "new");

  ASSERT_EQ(DosCreate("C:\\BBS\\Node2.RA", &file), kDosOk);
  ASSERT_EQ(DosClose(file), kDosOk);
  EXPECT_EQ(Entries("bbs"), (std::vector<std::string>{"Node1.Ra", "Node2.RA"}));
  EXPECT_EQ(DosCreate("C:\\NODIR\\NODE3.RA", &file), kDosPathNotFound);
  EXPECT_EQ(DosCreate("C:\\BBS", &file), kDosAccessDenied);
  EXPECT_EQ(DosCreate("C:\\BBS\\" + std::string(300, 'N'), &file),
            kDosAccessDenied);  // too long for the host
  EXPECT_EQ(DosCreate("", &file), kDosFileNotFound);
  // Listing the directory again shows that none of the four refused creations left an entry
  // behind.
  EXPECT_EQ(Entries("bbs"), (std::vector<std::string>{"Node1.Ra", "Node2.RA"}));
}

TEST_F(DosFileTest, DeleteAndRename) {
  MakeFile("SEMA.TMP", "new");
  MakeFile("Sema.Dat", "old");
  MakeDir("SUB");
  // The lookup finds Sema.Dat for SEMA.DAT. It is a different file from the source, by device and
  // inode, so DosRename refuses instead of overwriting it as the host's rename would.
  EXPECT_EQ(DosRename(Path("SEMA.TMP"), Path("SEMA.DAT")), kDosAccessDenied);  // the target exists
  EXPECT_EQ(DosDelete(Path("sema.dat")), kDosOk);
  // With Sema.Dat deleted no variant of the target is left, so the new entry takes the spelling
  // passed in.
  EXPECT_EQ(DosRename(Path("sema.tmp"), Path("SEMA.DAT")), kDosOk);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"SEMA.DAT", "SUB"}));  // sorted
  EXPECT_EQ(ReadFile("SEMA.DAT"), "new");
  // Here the target lookup finds the source itself. DosRename then rebuilds the target from its
  // directory and the spelling asked for; otherwise it would rename the entry to its own name and
  // change nothing.
  EXPECT_EQ(DosRename(Path("SEMA.DAT"), Path("Sema.Dat")), kDosOk);  // a new spelling of one file
  // The order differs from the listing above because capitals sort before small letters: the U of
  // SUB comes before the e of Sema.Dat.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"SUB", "Sema.Dat"}));

  EXPECT_EQ(DosDelete(Path("MISSING.DAT")), kDosFileNotFound);
  EXPECT_EQ(DosDelete(Path("NODIR/SEMA.DAT")), kDosPathNotFound);
  EXPECT_EQ(DosDelete(Path("SUB")), kDosAccessDenied);
  EXPECT_EQ(DosRename(Path("MISSING.DAT"), Path("X.DAT")), kDosFileNotFound);
  EXPECT_EQ(DosRename(Path("SEMA.DAT"), Path("NODIR/X.DAT")), kDosPathNotFound);
}

TEST_F(DosFileTest, AWholeFileIsReadUpToItsLimitAndAMissingOneGives2) {
  MakeFile("Door.Ans", std::string(200000, 'a') + "end");
  std::string contents;
  ASSERT_EQ(DosReadWholeFile(Path("DOOR.ANS"), &contents), kDosOk);
  EXPECT_EQ(contents.size(), 200003u);
  // Offset 199998 is two before the end of the 200000 letters, so the five characters span the
  // join between filler and tail.
  EXPECT_EQ(contents.substr(199998), "aaend");
  // A file longer than the limit is no error: the first 10 bytes come back with code 0.
  ASSERT_EQ(DosReadWholeFile(Path("DOOR.ANS"), &contents, 10), kDosOk);
  EXPECT_EQ(contents, std::string(10, 'a'));
  MakeFile("EMPTY.DAT");
  // The string still holds ten letters from the read before, so this also checks that an empty
  // file clears it.
  ASSERT_EQ(DosReadWholeFile(Path("EMPTY.DAT"), &contents), kDosOk);
  EXPECT_EQ(contents, "");
  EXPECT_EQ(DosReadWholeFile(Path("MISSING"), &contents), kDosFileNotFound);
}

using DosReplaceFileTest = DosFilesTest;

TEST_F(DosReplaceFileTest, ReplacesTheCaseVariantAndLeavesNoTemporaryFile) {
  MakeFile("ra/Dorinfo1.Def", "old");
  MapDriveC();
  ASSERT_EQ(DosReplaceFile("C:\\RA\\DORINFO1.DEF", "new contents"), kDosOk);
  // Comparing the whole listing catches both a leftover temporary file and a second entry in the
  // caller's spelling.
  EXPECT_EQ(Entries("ra"), std::vector<std::string>{"Dorinfo1.Def"});
  EXPECT_EQ(ReadFile("ra/Dorinfo1.Def"), "new contents");
  ASSERT_EQ(DosReplaceFile("C:\\RA\\MORV.CFG", "cfg"), kDosOk);  // a new file
  EXPECT_EQ(Entries("ra"), (std::vector<std::string>{"Dorinfo1.Def", "MORV.CFG"}));
  EXPECT_EQ(ReadFile("ra/MORV.CFG"), "cfg");
}

TEST_F(DosReplaceFileTest, KeepsPermissionsAndWritesThroughASymbolicLink) {
  MakeFile("real/SEMA.DAT", "old");
  std::filesystem::permissions(Path("real/SEMA.DAT"), std::filesystem::perms(0640));
  MakeDir("door");
  std::filesystem::create_symlink(Path("real/SEMA.DAT"), Path("door/SEMA.DAT"));
  // The name differs in case from the link, and the link leads to another directory, so the case
  // lookup and the following of the link both have to work.
  ASSERT_EQ(DosReplaceFile(Path("door/sema.dat"), "new"), kDosOk);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("door/SEMA.DAT")));
  EXPECT_EQ(ReadFile("real/SEMA.DAT"), "new");
  EXPECT_EQ(std::filesystem::status(Path("real/SEMA.DAT")).permissions(),
            std::filesystem::perms(0640));
  EXPECT_EQ(Entries("real"), std::vector<std::string>{"SEMA.DAT"});
}

// The DORINFO rewrite goes the same way: its mode stays, and the sysop's
// own link keeps pointing at it.
TEST_F(DosReplaceFileTest, TheRewriteKeepsPermissionsAndASymbolicLink) {
  MakeFile("real/DORINFO1.DEF", "old");
  std::filesystem::permissions(Path("real/DORINFO1.DEF"), std::filesystem::perms(0640));
  MakeDir("line");
  std::filesystem::create_symlink(Path("real/DORINFO1.DEF"), Path("line/DORINFO1.DEF"));
  ASSERT_EQ(DosReplaceFile(Path("line/dorinfo1.def"), "new"), kDosOk);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("line/DORINFO1.DEF")));
  EXPECT_EQ(ReadFile("real/DORINFO1.DEF"), "new");
  EXPECT_EQ(std::filesystem::status(Path("real/DORINFO1.DEF")).permissions(),
            std::filesystem::perms(0640));
  // Both directories are listed, the link's and the target's, so a leftover temporary file shows
  // up in either one.
  EXPECT_EQ(Entries("line"), std::vector<std::string>{"DORINFO1.DEF"});
  EXPECT_EQ(Entries("real"), std::vector<std::string>{"DORINFO1.DEF"});
}

TEST_F(DosReplaceFileTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
  MakeFile("MORV.CFG", "old");
  MakeDir("SUB");
  EXPECT_EQ(DosReplaceFile(Path("NODIR/MORV.CFG"), "new"), kDosPathNotFound);
  EXPECT_EQ(DosReplaceFile(Path("sub"), "new"), kDosAccessDenied);
  EXPECT_EQ(DosReplaceFile("D:\\MORV.CFG", "new"), kDosPathNotFound);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"MORV.CFG", "SUB"}));
  // An empty SUB shows that the contents were not put inside the directory that was named as the
  // target.
  EXPECT_TRUE(Entries("SUB").empty());
  EXPECT_EQ(ReadFile("MORV.CFG"), "old");
}

// No room for the new contents: the file size limit of a child process
// stops the write of the temporary file part way, as a full disk does.
TEST_F(DosReplaceFileTest, AWriteWithoutRoomGives101AndKeepsTheOldFile) {
  MakeFile("MORV.CFG", "old contents");
  std::string name = Path("morv.cfg");
  // The size limit holds for a whole process and cannot be raised again without privilege, so it
  // is set in a child and the test runner keeps its own.
  pid_t child = fork();
  if (child == 0) {
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG instead,
    // which DosErrorFromErrno maps to 101 for a write.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
    // The DOS code travels as the exit status, which holds 0 to 255, so 101 fits and 255 stays
    // free for a failed setup. _exit also keeps the child from flushing copied stdio buffers or
    // running the parent's exit handlers.
    _exit(DosReplaceFile(name, std::string(100000, 'n')));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kDosIncompleteWrite);
  EXPECT_EQ(ReadFile("MORV.CFG"), "old contents");
  EXPECT_EQ(Entries(), std::vector<std::string>{"MORV.CFG"});
}

// A directory that refuses a new file gives 5 for a file not there yet (an
// existing writable one is rewritten in place instead), and keeps what it
// holds. The directory is the test user's own or root's; either way the
// user it runs as may not write it.
TEST_F(DosReplaceFileTest, AnUnwritableDirectoryGives5ForANewFileAndKeepsTheOldOnes) {
  MakeFile("ro/MORV.CFG", "old");
  std::filesystem::permissions(Path("ro"), std::filesystem::perms(0555));
  std::string name = Path("ro/SEMA.DAT");
  int result = RunUnprivileged([&] { return DosReplaceFile(name, "new"); });
  ASSERT_NE(result, -1) << "could not run without privileges";
  EXPECT_EQ(result, kDosAccessDenied);
  EXPECT_EQ(ReadFile("ro/MORV.CFG"), "old");
  EXPECT_EQ(Entries("ro"), std::vector<std::string>{"MORV.CFG"});
}

TEST_F(DosReplaceFileTest, AWriteProtectedFileGives5AndStaysAsItIs) {
  MakeFile("MORV.CFG", "old");
  // Anyone may create and rename entries in the test directory now, so the refusal has to come
  // from the file's own mode, 0444, and not from its directory.
  std::filesystem::permissions(Path(""), std::filesystem::perms(0777));
  std::filesystem::permissions(Path("MORV.CFG"), std::filesystem::perms(0444));
  std::string name = Path("MORV.CFG");
  int result = RunUnprivileged([&] { return DosReplaceFile(name, "new"); });
  ASSERT_NE(result, -1) << "could not run without privileges";
  EXPECT_EQ(result, kDosAccessDenied);
  EXPECT_EQ(ReadFile("MORV.CFG"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"MORV.CFG"});
}

// A second node reading the file while it is replaced again and again finds
// it every time, holding either the old or the new contents in full.
TEST_F(DosReplaceFileTest, AReaderNeverSeesTheFileMissingOrHalfWritten) {
  // The two contents differ in length and in digit, so a cut-off read or a mixture of both equals
  // neither.
  const std::string first(3000, '1');
  const std::string second(7000, '2');
  MakeFile("SEMA.DAT", first);
  const std::string name = Path("SEMA.DAT");
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    // The reader goes on until the writer has finished and at least 100 reads are done, so the
    // count checked at the end holds even if the thread starts late.
    while (!done.load() || reads.load() < 100) {
      std::string contents;
      if (DosReadWholeFile(name, &contents) != kDosOk ||
          (contents != first && contents != second)) {
        ++failures;
      }
      ++reads;
    }
  });
  int replaceFailures = 0;
  for (int i = 0; i < 1000; ++i) {
    // Even rounds write the second contents and odd rounds the first, so each round changes the
    // file. Failures are only counted: an ASSERT here would leave the test with the thread still
    // joinable, and its destructor would end the program.
    if (DosReplaceFile(name, i % 2 == 0 ? second : first) != kDosOk) ++replaceFailures;
  }
  // This has to come before the join, since the reader's loop cannot end until it is set.
  done = true;
  reader.join();
  EXPECT_EQ(replaceFailures, 0);
  EXPECT_EQ(failures.load(), 0);
  EXPECT_GE(reads.load(), 100);
  EXPECT_EQ(Entries(), std::vector<std::string>{"SEMA.DAT"});
}

// FileExists asks whether the file is there, by DOS name, readable or not.
class FileExistsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/utility_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& contents) {
    // fopen creates no directories, so a name with a subdirectory needs that directory made first.
    FILE* file = std::fopen((dir_ + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(contents.c_str(), file);
    std::fclose(file);
  }

  std::string dir_;
};

TEST_F(FileExistsTest, TrueForAFileThatIsThereReadableOrNot) {
  Write("SEMA.FLG", "x");
  Write("EMPTY.TXT", "");
  Write("SECRET.TXT", "x");
  // Mode 0 stops the file from being read, but stat needs only search permission on the
  // directories above it, so FileExists still finds it.
  chmod((dir_ + "/SECRET.TXT").c_str(), 0);
  std::filesystem::create_directory(dir_ + "/SUBDIR");
  EXPECT_TRUE(FileExists(dir_ + "/SEMA.FLG"));
  EXPECT_TRUE(FileExists(dir_ + "/sema.flg"));  // DOS names ignore case
  EXPECT_TRUE(FileExists(dir_ + "/EMPTY.TXT"));
  EXPECT_FALSE(FileExists(dir_ + "/MISSING.FLG"));
  EXPECT_FALSE(FileExists(dir_ + "/NODIR/SEMA.FLG"));
  EXPECT_FALSE(FileExists(dir_ + "/SUBDIR"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(FileExists(dir_ + "/SECRET.TXT"));  // another user's busy file
}

TEST_F(FileExistsTest, DosNameOnAMappedDriveFindsALowerCaseFile) {
  std::filesystem::create_directories(dir_ + "/fd");
  Write("fd/line3.sem", "");
  // The mapping lives in the environment of the whole process. The checks below are EXPECTs, which
  // go on after a failure, so the unsetenv at the end is reached and later tests do not inherit a
  // drive C: whose directory has been removed.
  setenv("MORV_DRIVE_C", dir_.c_str(), 1);
  EXPECT_TRUE(FileExists("C:\\FD\\LINE3.SEM"));
  EXPECT_TRUE(FileExists("c:\\fd\\Line3.Sem"));
  EXPECT_FALSE(FileExists("C:\\FD\\LINE4.SEM"));
  EXPECT_FALSE(FileExists("D:\\FD\\LINE3.SEM"));  // no mapping for D:
  unsetenv("MORV_DRIVE_C");
}

}  // namespace
}  // namespace platform
