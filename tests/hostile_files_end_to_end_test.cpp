// End to end: another local user of the BBS host can neither redirect a
// write nor stall a caller. Links planted at the files the door appends to or
// writes in place leave their targets untouched, the sysop's own links are
// followed; a FIFO in place of any file read or written ends no run in a
// hang; a writers' lock held for ever stalls no run beyond its bound, and a
// hang-up or a signal during the wait ends the door at once; links planted at
// the temporary names a write-back would have used are never in its way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"

namespace door_e2e {
namespace {

namespace ts = test_support;
namespace fs = std::filesystem;

constexpr uid_t kForeignUid = 65534;  // nobody, never the root the tests plant as

struct Step {
  std::string awaited;
  std::string key;
};

// A run of the door: its options, the keys that take it to its end, and
// whether the caller hangs up once the last step's text has arrived.
struct DoorRun {
  std::vector<std::string> options;
  std::vector<Step> steps;
  bool hangUp = false;
};

const DoorRun kSave = {{"/SAVE"}, {}};
const DoorRun kToday = {{"/TODAY"}, {{kContinue, "\r"}}};
const DoorRun kHangUpInToday = {{"/TODAY"}, {{kContinue, ""}}, true};
const DoorRun kCapture = {{"/TEST", "/TODAY"}, {{kContinue, "\r"}}};
const DoorRun kMessage = {{"/WHO"},
                          {{kWhoHelp, "\x1b[B W"},
                           {"Message to tagged users", "Hello there\x1b"},
                           {kContinue, "\r"},
                           {kWhoHelp, "\x1b"}}};

// A RemoteAccess 2.0x BBS where each run has work: the caller on line 1 of
// USERON.BBS, a user on line 2 to write to, and two calls today.
void LayOut(const Installation& install) {
  ts::ExitInfoBbsFields caller = RemoteCaller();
  install.LayOutRemoteAccess2(caller, DorInfoOnCom1());
  ts::WriteBytes(install.logFile, "> 05-Mar 10:00:00 Edda Winterbourne logged on\r\n");
  std::vector<ts::UserOnFields> online(2);
  online[0].userName = caller.userName;
  online[0].line = 1;
  online[1].userName = "Anna Ashford";
  online[1].line = 2;
  ts::WriteUserOnBbs(install.systemDir, online);
  std::vector<ts::LastCallFields> calls(2);
  calls[0].userName = "Bert Bell";
  calls[1].userName = "Carl Crane";
  ts::WriteLastCallBbs(install.systemDir, calls);
  ts::WriteBytes(install.programDir + "MORV.DAT", "");
  ts::WriteBytes(install.programDir + "SEMA.DAT", "");
  ts::WriteBytes(install.programDir + "DOOR.ANS", "an old capture");
}

// Starts the door, plays the steps, hangs up when the run says so, and
// returns the exit code (-1 when it did not end in time).
int RunDoor(const Installation& install, const DoorRun& run,
            std::vector<std::pair<std::string, std::string>> environment = {},
            HeadlessDoor* started = nullptr) {
  HeadlessDoor own;
  HeadlessDoor& door = started != nullptr ? *started : own;
  if (!door.Start(install, run.options, true, std::move(environment))) return -1;
  std::string received;
  for (const Step& step : run.steps) {
    if (!ts::ReadUntilShown(door.caller, &received, step.awaited, 1, 20000)) {
      break;
    }
    received.clear();
    if (!step.key.empty()) ts::WriteAll(door.caller, step.key);
  }
  if (run.hangUp) {
    close(door.caller);
    door.caller = -1;
  }
  return door.Wait();
}

std::string Contents(const std::string& path) { return ToText(ts::ReadFile(path)); }

bool IsLinkTo(const std::string& path, const std::string& target) {
  std::error_code error;
  return fs::is_symlink(path, error) && fs::read_symlink(path, error) == target;
}

// Each writer of a file that keeps its identity, the run that makes it
// write, and the end the run takes when the file cannot be opened.
struct LinkedWriter {
  const char* name;
  std::string (*file)(const Installation&);
  const DoorRun* run;
  int refusedExitCode;
  bool replaced;  // a whole-file replacement: a planted link is replaced, not kept
};

std::string ArchiveOf(const Installation& install) { return install.programDir + "MORV.DAT"; }
std::string LogOf(const Installation& install) { return install.logFile; }
std::string UserOnOf(const Installation& install) { return install.systemDir + "USERON.BBS"; }
std::string CaptureOf(const Installation& install) { return install.programDir + "DOOR.ANS"; }

const LinkedWriter kLinkedWriters[] = {
    {"/SAVE's append to MORV.DAT", ArchiveOf, &kSave, 5, false},
    {"the log line of a node message", LogOf, &kMessage, 0, false},
    {"the carrier-lost line", LogOf, &kHangUpInToday, 0, false},
    {"the activity record in USERON.BBS", UserOnOf, &kToday, 0, false},
    {"the capture DOOR.ANS", CaptureOf, &kCapture, 0, true},
};

struct SharedDirectory {
  const char* name;
  fs::perms mode;
};

const SharedDirectory kSharedDirectories[] = {
    {"sticky and world-writable", fs::perms(01777)},
    {"group-writable without sticky", fs::perms(0770)},
};

// Moves the file out of the way and puts a link to it at its name, owned by
// another uid when foreign; false (and why) when that cannot be done here.
bool LinkAway(const Installation& install, const std::string& file, bool foreign,
              std::string* moved, std::string* whyNot) {
  if (foreign && geteuid() != 0) {
    *whyNot = "planting a link of another uid needs root (lchown)";
    return false;
  }
  *moved = install.root.MakeSubdir("elsewhere") + "/" + fs::path(file).filename().string();
  fs::copy_file(file, *moved);
  fs::remove(file);
  fs::create_symlink(*moved, file);
  if (foreign && lchown(file.c_str(), kForeignUid, kForeignUid) != 0) {
    *whyNot = "lchown of the planted link failed";
    return false;
  }
  return true;
}

TEST(HostileFilesEndToEndTest, AForeignLinkIsNeverWrittenThroughAndAnOwnLinkIsFollowed) {
  for (const LinkedWriter& writer : kLinkedWriters) {
    for (const SharedDirectory& directory : kSharedDirectories) {
      for (bool foreign : {true, false}) {
        SCOPED_TRACE(std::string(writer.name) + " in a directory " + directory.name +
                     (foreign ? ", a link of another uid" : ", the running user's link"));
        Installation install;
        LayOut(install);
        const std::string file = writer.file(install);
        std::string moved, whyNot;
        if (!LinkAway(install, file, foreign, &moved, &whyNot)) GTEST_SKIP() << whyNot;
        fs::permissions(fs::path(file).parent_path(), directory.mode);
        const std::string before = Contents(moved);

        const int code = RunDoor(install, *writer.run);
        if (foreign) {
          EXPECT_EQ(code, writer.refusedExitCode);
          EXPECT_EQ(Contents(moved), before);
          if (writer.replaced) {
            EXPECT_FALSE(fs::is_symlink(file));
            EXPECT_NE(Contents(file), before);
          } else {
            EXPECT_TRUE(IsLinkTo(file, moved));
          }
        } else {
          EXPECT_EQ(code, 0);
          EXPECT_NE(Contents(moved), before);
          EXPECT_TRUE(IsLinkTo(file, moved));
        }
      }
    }
  }
}

// A FIFO that no one writes or reads at each file the door reads and at each
// name it writes: every run ends, and the FIFO is left as it was.
TEST(HostileFilesEndToEndTest, AFifoAtAnyFileTheDoorReadsOrWritesStallsNoRun) {
  const DoorRun kWhoAndLeave = {{"/WHO"}, {{kWhoHelp, "\x1b"}}};
  const DoorRun kCallerLast = {{"/CALLER_LAST"}, {{kContinue, "\r"}}};
  struct Case {
    const char* file;
    std::string (*directory)(const Installation&);
    const DoorRun* run;
  };
  auto program = [](const Installation& install) { return install.programDir; };
  auto system = [](const Installation& install) { return install.systemDir; };
  auto line = [](const Installation& install) { return install.lineDir; };
  const Case cases[] = {
      {"LASTCALL.BBS", system, &kToday},    {"USERON.BBS", system, &kWhoAndLeave},
      {"SEMA.DAT", program, &kWhoAndLeave}, {"MORV.DAT", program, &kCallerLast},
      {"MORV.CFG", program, &kToday},       {"MV_BNAME.CTL", program, &kToday},
      {"CONFIG.RA", system, &kToday},       {"EXITINFO.BBS", line, &kToday},
      {"DORINFO1.DEF", line, &kToday},      {"NODE2.RA", system, &kMessage},
      {"RA.LOG", system, &kMessage},        {"DOOR.ANS", program, &kCapture},
      {"MORV.DAT", program, &kSave},
  };
  for (const Case& fifo : cases) {
    SCOPED_TRACE(std::string(fifo.file) + " for " + fifo.run->options.front());
    Installation install;
    LayOut(install);
    const std::string path = fifo.directory(install) + fifo.file;
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    EXPECT_GE(RunDoor(install, *fifo.run), 0) << "the door still runs";
    EXPECT_TRUE(fs::is_fifo(path));
  }
}

// The same for morvset: a FIFO at MORV.CFG or SEMA.DAT, the two files it
// reads and writes, ends the editor with its run-time error instead of
// freezing the sysop's screen.
TEST(HostileFilesEndToEndTest, AFifoAtAFileOfMorvsetEndsItWithItsRuntimeError) {
  struct Case {
    const char* file;
    std::vector<std::string> keys;  // from the main menu to the file's first read
  } cases[] = {{"MORV.CFG", {}}, {"SEMA.DAT", {"Down", "Down", "Enter"}}};
  for (const Case& fifo : cases) {
    SCOPED_TRACE(fifo.file);
    ts::TmuxPane pane;
    if (!pane.Available()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
    ts::TempDir install;
    const std::string program = install.File("morvset");
    fs::copy_file(BuildDir() + "/morvset", program);
    if (std::string(fifo.file) != "MORV.CFG") {
      ts::WriteFile(install.path() + "/", "MORV.CFG", DefaultMorvCfg());
    }
    ASSERT_EQ(mkfifo(install.File(fifo.file).c_str(), 0666), 0);
    ASSERT_TRUE(pane.Start("env LANG=C.UTF-8 " + ts::ShellQuote(program), install.path()));
    if (!fifo.keys.empty()) {
      ASSERT_TRUE(pane.WaitForText("Change Semaphore Settings", kGenerousMs));
      ASSERT_TRUE(pane.SendKeys(fifo.keys));
    }
    EXPECT_EQ(pane.WaitForExit(kGenerousMs), 5);
    EXPECT_TRUE(pane.WaitForText("Runtime error 5 at", 1000)) << pane.Capture();
    EXPECT_TRUE(fs::is_fifo(install.File(fifo.file)));
  }
}

// Another process that holds a lock for ever: an open file description of
// its own, locked, until the end of the scope.
struct HeldLock {
  int fd = -1;
  HeldLock(const std::string& path, bool directory = false) {
    fd = directory ? open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                   : open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0660);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~HeldLock() {
    if (fd >= 0) close(fd);
  }
};

int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

const std::vector<std::pair<std::string, std::string>> kShortLockWait = {
    {"MORV_LOCK_WAIT_SECONDS", "2"}};

// /SAVE against MORV.LCK held for ever: it ends at its (shortened) bound
// with 33 and a reason line naming the lock file; the archive is untouched.
TEST(HostileFilesEndToEndTest, SaveGivesUpALockHeldForEverWithLockViolation) {
  Installation install;
  LayOut(install);
  HeldLock held(install.programDir + "MORV.LCK");
  ASSERT_GE(held.fd, 0);
  HeadlessDoor door;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(door.Start(install, {"/SAVE"}, false, kShortLockWait));
  EXPECT_EQ(door.Wait(), 33);
  EXPECT_LT(MillisecondsSince(start), 20000);
  EXPECT_NE(door.Stderr().find(install.programDir + "MORV.LCK"), std::string::npos);
  EXPECT_EQ(Contents(install.programDir + "MORV.DAT"), "");

  // With its full 60 s bound, SIGTERM during the wait ends it at once.
  HeadlessDoor waiting;
  ASSERT_TRUE(waiting.Start(install, {"/SAVE"}, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  ASSERT_EQ(waitpid(waiting.child.pid, &status, WNOHANG), 0) << "it should wait for the lock";
  const auto signalled = std::chrono::steady_clock::now();
  ts::SignalChild(waiting.child, SIGTERM);
  EXPECT_EQ(ts::WaitChild(waiting.child, 5000), 128 + SIGTERM);
  EXPECT_LT(MillisecondsSince(signalled), 1000);
  EXPECT_EQ(Contents(install.programDir + "MORV.DAT"), "");
}

// Locks on the old names (the archive, the table, the BBS directory), which
// any reader can take, hold up no writer: /SAVE archives and the node
// message is written at once.
TEST(HostileFilesEndToEndTest, LocksOnTheTablesOrTheBbsDirectoryHoldUpNoWriter) {
  Installation install;
  LayOut(install);
  HeldLock onArchive(install.programDir + "MORV.DAT");
  HeldLock onTable(install.programDir + "SEMA.DAT");
  HeldLock onDirectory(install.systemDir, true);
  ASSERT_TRUE(onArchive.fd >= 0 && onTable.fd >= 0 && onDirectory.fd >= 0);
  EXPECT_EQ(RunDoor(install, kSave), 0);
  EXPECT_EQ(ts::ReadFile(install.programDir + "MORV.DAT").size(), 2u * 121);
  EXPECT_EQ(RunDoor(install, kMessage), 0);
  EXPECT_NE(Contents(install.systemDir + "NODE2.RA").find("Hello there"), std::string::npos);
}

// The node messages' lock held for ever: the caller waits no longer than
// the bound, the message is written without the lock and arrives, and the
// reason line names the lock file.
TEST(HostileFilesEndToEndTest, ANodeMessageIsWrittenWhenItsLockIsHeldForEver) {
  Installation install;
  LayOut(install);
  HeldLock held(install.programDir + "NODEMSG.LCK");
  ASSERT_GE(held.fd, 0);
  HeadlessDoor door;
  EXPECT_EQ(RunDoor(install, kMessage, kShortLockWait, &door), 0);
  EXPECT_NE(Contents(install.systemDir + "NODE2.RA").find("Hello there"), std::string::npos);
  EXPECT_NE(door.Stderr().find(install.programDir + "NODEMSG.LCK"), std::string::npos);
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

// A hang-up, SIGHUP or SIGTERM while the caller waits for the node messages'
// lock (held for ever, the full 10 s bound) ends the door within a second,
// the drop files written back.
TEST(HostileFilesEndToEndTest, AHangUpOrASignalDuringALockWaitEndsTheDoorAtOnce) {
  enum class End { kHangUp, kSighup, kSigterm };
  for (End end : {End::kHangUp, End::kSighup, End::kSigterm}) {
    SCOPED_TRACE(end == End::kHangUp ? "hang-up" : end == End::kSighup ? "SIGHUP" : "SIGTERM");
    Installation install;
    LayOut(install);
    HeldLock held(install.programDir + "NODEMSG.LCK");
    ASSERT_GE(held.fd, 0);
    HeadlessDoor door;
    DoorRun untilTheWait = kMessage;
    untilTheWait.steps.resize(2);
    untilTheWait.steps.push_back({"Anna Ashford ... ", ""});
    ASSERT_TRUE(door.Start(install, untilTheWait.options));
    std::string received;
    for (const Step& step : untilTheWait.steps) {
      ASSERT_TRUE(ts::ReadUntilShown(door.caller, &received, step.awaited, 1, 20000))
          << step.awaited;
      received.clear();
      if (!step.key.empty()) ts::WriteAll(door.caller, step.key);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // in the wait by now
    const auto start = std::chrono::steady_clock::now();
    if (end == End::kHangUp) {
      close(door.caller);
      door.caller = -1;
    } else {
      ts::SignalChild(door.child, end == End::kSighup ? SIGHUP : SIGTERM);
    }
    const int code = ts::WaitChild(door.child, 5000);
    EXPECT_LT(MillisecondsSince(start), 1000);
    EXPECT_EQ(code, end == End::kSigterm ? 128 + SIGTERM : 0);
    ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  }
}

// morvset against SEMA.LCK held for ever: the change ends at the bound with
// the editor's run-time error 33, and the table is as it was.
TEST(HostileFilesEndToEndTest, MorvsetGivesUpALockHeldForEverWithItsRuntimeError) {
  ts::TmuxPane pane;
  if (!pane.Available()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
  ts::TempDir install;
  const std::string program = install.File("morvset");
  fs::copy_file(BuildDir() + "/morvset", program);
  ts::WriteFile(install.path() + "/", "MORV.CFG", DefaultMorvCfg());
  const std::string table(161, '\0');
  ts::WriteBytes(install.File("SEMA.DAT"), table);
  HeldLock held(install.File("SEMA.LCK"));
  ASSERT_GE(held.fd, 0);
  ASSERT_TRUE(pane.Start("env LANG=C.UTF-8 MORV_LOCK_WAIT_SECONDS=2 " + ts::ShellQuote(program),
                         install.path()));
  ASSERT_TRUE(pane.WaitForText("Change Semaphore Settings", kGenerousMs));
  ASSERT_TRUE(pane.SendKeys({"Down", "Down", "Enter"}));
  ASSERT_TRUE(pane.WaitForText("record: 1/1", kGenerousMs)) << pane.Capture();
  ASSERT_TRUE(pane.SendKeys({"DC"}));
  EXPECT_EQ(pane.WaitForExit(kGenerousMs), 33);
  EXPECT_TRUE(pane.WaitForText("Runtime error 33 at", 1000)) << pane.Capture();
  EXPECT_EQ(Contents(install.File("SEMA.DAT")), table);
}

// Links at "<name>.~<pid>-0" to "-199" beside both drop files, planted as
// soon as the door's pid is known: the write-back at the end still
// succeeds, through none of them.
TEST(HostileFilesEndToEndTest, LinksPlantedAtTemporaryNamesDoNotStopTheWriteBack) {
  Installation install;
  LayOut(install);
  const std::string victim = install.root.File("victim");
  ts::WriteBytes(victim, "precious");
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TODAY"}));
  std::string received;
  ASSERT_TRUE(ts::ReadUntilShown(door.caller, &received, kContinue, 1, 20000));
  for (const char* name : {"EXITINFO.BBS", "DORINFO1.DEF"}) {
    for (int n = 0; n < 200; ++n) {
      fs::create_symlink(victim, install.lineDir + name + ".~" + std::to_string(door.child.pid) +
                                     "-" + std::to_string(n));
    }
  }
  ts::WriteAll(door.caller, "\r");
  EXPECT_EQ(door.Wait(), 0);
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  EXPECT_EQ(Contents(victim), "precious");
  size_t links = 0;
  for (const auto& entry : fs::directory_iterator(install.lineDir)) links += entry.is_symlink();
  EXPECT_EQ(links, 400u);
}

}  // namespace
}  // namespace door_e2e
