// The one open of the file layer: every writer that appends or writes in
// place refuses a link of another uid and follows a trusted one, in a sticky
// world-writable directory and in a group-writable one alike; FIFOs and
// sockets are refused at once, for reading and for writing.
#include "platform/host_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_test_fixture.h"
#include "platform/dos_whole_file.h"
#include "platform/text_file.h"
#include "support/faulty_file_calls.h"

namespace platform {
namespace {

int WriteAndClose(DosFile& file, int result) {
  if (result != kDosOk) return result;
  result = DosWrite(file, "new", 3);
  int closed = DosClose(file);
  return result != kDosOk ? result : closed;
}

int AppendLine(int (*open)(std::string_view, TextWriter*), const std::string& name) {
  TextWriter writer;
  int result = open(name, &writer);
  if (result != kDosOk) return result;
  result = TextWriteLine(writer, "new");
  int closed = TextCloseWrite(writer);
  return result != kDosOk ? result : closed;
}

// Each way the file layer writes into a file that keeps its identity: the
// log's appends, the activity record's and the archive's opens, and the
// in-place rewrite a replacement falls back to where no temporary file can
// be made (here: its creation fails with EACCES).
struct Writer {
  const char* name;
  std::function<int(const std::string&)> write;
};

const Writer kWriters[] = {
    {"append", [](const std::string& name) { return AppendLine(TextOpenAppend, name); }},
    {"append or create",
     [](const std::string& name) { return AppendLine(TextOpenAppendOrCreate, name); }},
    {"read/write open",
     [](const std::string& name) {
       DosFile file;
       return WriteAndClose(file, DosOpen(name, kOpenReadWrite, &file));
     }},
    {"write-only open",
     [](const std::string& name) {
       DosFile file;
       return WriteAndClose(file, DosOpen(name, kOpenWriteOnly, &file));
     }},
    {"create",
     [](const std::string& name) {
       DosFile file;
       return WriteAndClose(file, DosCreate(name, &file));
     }},
    {"replacement in place",
     [](const std::string& name) {
       test_support::FaultyFileCalls noTemporary({.path = ".~", .error = EACCES});
       return DosReplaceFile(name, "new");
     }},
    {"capture in place",
     [](const std::string& name) {
       test_support::FaultyFileCalls noTemporary({.path = ".~", .error = EACCES});
       DosFile file;
       return WriteAndClose(file, DosCreateReplacing(name, &file));
     }},
};

class HostOpenTest : public DosFilesTest {
 protected:
  bool IsLinkTo(std::string_view relative, const std::string& target) {
    std::error_code error;
    return std::filesystem::is_symlink(Path(relative), error) &&
           std::filesystem::read_symlink(Path(relative), error) == target;
  }
};

// A link that another uid planted, in either kind of shared directory: every
// writer fails with 5, the link stays and what it points to keeps its bytes.
TEST_F(HostOpenTest, EveryWriterRefusesALinkOfAnotherUid) {
  struct Directory {
    const char* name;
    std::filesystem::perms mode;
  } directories[] = {
      {"sticky", std::filesystem::perms(01777)},
      {"group", std::filesystem::perms(0770)},
  };
  for (const Directory& directory : directories) {
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(std::string(directory.name) + ", " + writer.name);
      std::filesystem::remove_all(Path(directory.name));
      MakeDir(directory.name);
      std::filesystem::permissions(Path(directory.name), directory.mode);
      MakeFile("victim", "precious");
      const std::string link = std::string(directory.name) + "/RA.LOG";
      std::string whyNot;
      if (!PlantForeignLink(Path("victim"), link, &whyNot)) GTEST_SKIP() << whyNot;
      EXPECT_EQ(writer.write(Path(link)), kDosAccessDenied);
      EXPECT_EQ(ReadFile("victim"), "precious");
      EXPECT_TRUE(IsLinkTo(link, Path("victim")));
      EXPECT_EQ(Entries(directory.name), std::vector<std::string>{"RA.LOG"});
    }
  }
}

// A link of the running user, or one of the directory's owner, is the
// sysop's own arrangement: every writer goes through it to its file.
TEST_F(HostOpenTest, EveryWriterFollowsATrustedLink) {
  struct Case {
    const char* name;
    bool foreignDirectory;  // the directory and the link belong to another uid
  } cases[] = {{"own link", false}, {"link of the directory's owner", true}};
  for (const Case& trusted : cases) {
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(std::string(trusted.name) + ", " + writer.name);
      std::filesystem::remove_all(Path("shared"));
      MakeDir("shared");
      std::filesystem::permissions(Path("shared"), std::filesystem::perms(01777));
      MakeFile("victim", "old\r\n");
      ASSERT_EQ(chmod(Path("victim").c_str(), 0666), 0);
      if (trusted.foreignDirectory) {
        std::string whyNot;
        if (!PlantForeignLink(Path("victim"), "shared/RA.LOG", &whyNot)) GTEST_SKIP() << whyNot;
        ASSERT_EQ(chown(Path("shared").c_str(), kForeignUid, kForeignUid), 0);
      } else {
        std::filesystem::create_symlink(Path("victim"), Path("shared/RA.LOG"));
      }
      EXPECT_EQ(writer.write(Path("shared/RA.LOG")), kDosOk);
      EXPECT_NE(ReadFile("victim").find("new"), std::string::npos) << ReadFile("victim");
      EXPECT_TRUE(IsLinkTo("shared/RA.LOG", Path("victim")));
    }
  }
}

// The rule holds for every component: a planted link in place of a directory
// of the path is not gone through either; a trusted chain of relative links
// is, and a loop of links ends.
TEST_F(HostOpenTest, LinksOnTheWayAreJudgedOneByOne) {
  MakeFile("real/LOGS/RA.LOG", "old\r\n");
  std::filesystem::create_symlink("real/LOGS", Path("logs"));
  std::filesystem::create_symlink("logs", Path("again"));
  EXPECT_EQ(AppendLine(TextOpenAppend, Path("again/RA.LOG")), kDosOk);
  EXPECT_EQ(ReadFile("real/LOGS/RA.LOG"), "old\r\nnew\r\n");

  std::filesystem::create_symlink("loop2", Path("loop1"));
  std::filesystem::create_symlink("loop1", Path("loop2"));
  DosFile file;
  EXPECT_EQ(DosOpen(Path("loop1"), kOpenReadWrite, &file), kDosAccessDenied);

  std::string whyNot;
  if (!PlantForeignLink(Path("real/LOGS"), "planted", &whyNot)) GTEST_SKIP() << whyNot;
  EXPECT_EQ(AppendLine(TextOpenAppend, Path("planted/RA.LOG")), kDosAccessDenied);
  EXPECT_EQ(AppendLine(TextOpenAppendOrCreate, Path("planted/NEW.LOG")), kDosAccessDenied);
  EXPECT_EQ(ReadFile("real/LOGS/RA.LOG"), "old\r\nnew\r\n");
  EXPECT_EQ(Entries("real/LOGS"), std::vector<std::string>{"RA.LOG"});
}

// A FIFO or a socket where a file is read or written: the open fails with 5
// at once instead of waiting for a writer or a reader that never comes.
TEST_F(HostOpenTest, FifosAndSocketsAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0666), 0);
  int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Path("SOCKET");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* special : {"FIFO", "SOCKET"}) {
    SCOPED_TRACE(special);
    const std::string name = Path(special);
    DosFile file;
    EXPECT_EQ(DosOpen(name, kOpenReadOnly, &file), kDosAccessDenied);
    EXPECT_EQ(DosOpen(name, kOpenReadWrite, &file), kDosAccessDenied);
    EXPECT_EQ(DosOpen(name, kOpenWriteOnly, &file), kDosAccessDenied);
    std::string contents;
    EXPECT_EQ(DosReadWholeFile(name, &contents), kDosAccessDenied);
    TextReader reader;
    EXPECT_EQ(TextOpenRead(name, &reader), kDosAccessDenied);
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(writer.name);
      EXPECT_EQ(writer.write(name), kDosAccessDenied);
    }
    EXPECT_EQ(DosReplaceFile(name, "new"), kDosAccessDenied);
    EXPECT_EQ(DosCreateReplacing(name, &file), kDosAccessDenied);
  }
  close(socketFd);
  struct stat st;
  ASSERT_EQ(lstat(Path("FIFO").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A character device stays a legitimate target, read and written in its
// blocking mode (a log or capture at /dev/null).
TEST_F(HostOpenTest, ACharacterDeviceIsReadAndWritten) {
  DosFile file;
  ASSERT_EQ(DosOpen("/dev/null", kOpenReadWrite, &file), kDosOk);
  EXPECT_EQ(fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(WriteAndClose(file, kDosOk), kDosOk);
  EXPECT_EQ(AppendLine(TextOpenAppendOrCreate, "/dev/null"), kDosOk);
  std::string contents = "stale";
  EXPECT_EQ(DosReadWholeFile("/dev/null", &contents), kDosOk);
  EXPECT_EQ(contents, "");
}

}  // namespace
}  // namespace platform
