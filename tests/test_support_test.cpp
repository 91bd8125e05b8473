// The test-support library itself: starting children with a clean
// environment, a working directory, inherited descriptors, pipes and a pty;
// bounded waits; the telnet client through socat; the BBS file writers'
// layouts; and the one reset of the process state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "config_editor/editor_files.h"
#include "door_core/door_config.h"
#include "door_core/door_state.h"
#include "formats/config_record.h"
#include "platform/byte_fields.h"
#include "platform/clock.h"
#include "platform/host_notice.h"
#include "session/session_info.h"
#include "support/bbs_files.h"
#include "support/child_process.h"
#include "support/process_state.h"
#include "support/pty_pair.h"
#include "support/telnet_pane.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"
#include "who_online/refresh_timer.h"
#include "who_online/who_page.h"

namespace ts = test_support;

namespace {

// Upper bound in milliseconds for waits that should succeed; checks that expect the time to run
// out, such as TimeoutKillsTheChild, pass a shorter one.
constexpr int kTimeoutMs = 30000;

ts::ChildOptions Shell(const std::string& script) {
  ts::ChildOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script};
  return options;
}

TEST(ChildProcessTest, EnvironmentDirectoryOutputAndExitCode) {
  ts::TempDir dir;
  // Set in this process, not in the options, so a child that inherited the environment would print
  // "leaked"; the script falls back to "clean" only when the variable is unset or empty.
  setenv("MORV_SUPPORT_LEAK", "leaked", 1);
  ts::ChildOptions options =
      Shell("echo \"$MORV_ADDED/${MORV_SUPPORT_LEAK:-clean}/$(pwd)\"; exit 7");
  options.environment = {{"MORV_ADDED", "added"}};
  options.workingDirectory = dir.path();
  options.stdoutMode = ts::StreamMode::kPipe;
  ts::ChildProcess child;
  ASSERT_TRUE(ts::StartChild(options, &child));
  std::string output = ts::ReadToEnd(child.stdoutFd, kTimeoutMs);
  EXPECT_EQ(ts::WaitChild(child, kTimeoutMs), 7);
  ts::CloseChildStreams(child);
  unsetenv("MORV_SUPPORT_LEAK");
  // The shell gets no PWD from here, so its pwd prints the resolved path; realpath makes the
  // comparison hold when the temporary directory is reached through a symbolic link.
  char real[4096];
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  EXPECT_EQ(output, "added/clean/" + std::string(real) + "\n");
}

TEST(ChildProcessTest, InheritedSocketAndStdinPipe) {
  int testEnd = -1, childEnd = -1;
  ASSERT_TRUE(ts::OpenSocketPair(&testEnd, &childEnd));
  ts::ChildOptions options = Shell("read word; echo \"got $word\" >&3");
  // The pair's end becomes descriptor 3 in the child, the number the script writes to with >&3, so
  // the two must change together.
  options.inheritedFds = {{childEnd, 3}};
  options.stdinMode = ts::StreamMode::kPipe;
  ts::ChildProcess child;
  ASSERT_TRUE(ts::StartChild(options, &child));
  close(childEnd);
  ASSERT_TRUE(ts::WriteAll(child.stdinFd, "hello\n"));
  std::string received;
  EXPECT_TRUE(ts::ReadUntilContains(testEnd, &received, "got hello\n", kTimeoutMs));
  EXPECT_EQ(ts::WaitChild(child, kTimeoutMs), 0);
  ts::CloseChildStreams(child);
  close(testEnd);
}

TEST(ChildProcessTest, TimeoutKillsTheChild) {
  // exec puts sleep in the shell's own process, so the kill reaches sleep itself and no grandchild
  // is left running.
  ts::ChildOptions options = Shell("exec sleep 60");
  ts::ChildProcess child;
  ASSERT_TRUE(ts::StartChild(options, &child));
  bool timedOut = false;
  EXPECT_EQ(ts::WaitChild(child, 200, &timedOut), -1);
  EXPECT_TRUE(timedOut);
}

// A test that fails before it waits for its child leaves no child behind:
// the child ends with its object, and so does one replaced by another.
TEST(ChildProcessTest, AChildStillRunningEndsWithItsObject) {
  pid_t first = -1;
  pid_t second = -1;
  {
    ts::ChildProcess child;
    ASSERT_TRUE(ts::StartChild(Shell("exec sleep 60"), &child));
    first = child.pid;
    ASSERT_TRUE(ts::StartChild(Shell("exec sleep 60"), &child));
    second = child.pid;
    EXPECT_NE(kill(first, 0), 0) << "the replaced child still runs";
    EXPECT_EQ(kill(second, 0), 0);
  }
  EXPECT_NE(kill(second, 0), 0) << "the child outlived its object";
}

TEST(ChildProcessTest, SignalEndsTheChild) {
  ts::ChildOptions options = Shell("exec sleep 60");
  ts::ChildProcess child;
  ASSERT_TRUE(ts::StartChild(options, &child));
  ts::SignalChild(child, SIGTERM);
  // A death by signal is reported as a shell reports it, 128 plus the signal number: SIGTERM is
  // 15, so 143.
  EXPECT_EQ(ts::WaitChild(child, kTimeoutMs), 128 + SIGTERM);
}

TEST(ChildProcessTest, MissingProgramExits127) {
  ts::ChildOptions options;
  options.program = "/nonexistent/program";
  ts::ChildProcess child;
  // Starting succeeds although the program does not exist; the failure shows only in the exit
  // code, 127, which a shell uses for a command not found.
  ASSERT_TRUE(ts::StartChild(options, &child));
  EXPECT_EQ(ts::WaitChild(child, kTimeoutMs), 127);
}

// The route of a telnet caller: the client in its pane reaches the command
// socat starts for it, sees what it writes, and everything ends with the
// command; a second connection while socat listens would start another.
TEST(TelnetPaneTest, TheClientReachesTheCommandThroughSocat) {
  const std::string missing = ts::TelnetPane::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing << " (scripts/install-deps)";
  ts::TempDir dir;
  ts::TelnetPaneOptions options;
  options.command = "/bin/sh " + dir.File("greet.sh");
  options.workingDirectory = dir.path();
  options.environment = {{"GREETING", "hello-through-socat"}};
  ts::WriteTextFile(dir.path(), "greet.sh", "echo \"$GREETING in $(pwd)\"; sleep 1\n");
  ts::TelnetPane telnet(options);
  ASSERT_TRUE(telnet.Start()) << telnet.SocatLine();
  EXPECT_NE(telnet.SocatLine().find(",bind=127.0.0.1,reuseaddr,fork EXEC:'/bin/sh "),
            std::string::npos)
      << telnet.SocatLine();
  EXPECT_TRUE(telnet.Pane().WaitForText("hello-through-socat in " + dir.path(), 20000))
      << telnet.Pane().Capture();
  EXPECT_TRUE(telnet.WaitForCommandsToEnd(20000));
  // The command's end closes the connection, and the client ends with it.
  EXPECT_NE(telnet.Pane().WaitForExit(20000), -1) << telnet.Pane().Capture();
}

TEST(TelnetPaneTest, ClosingTheClientEndsTheConnection) {
  const std::string missing = ts::TelnetPane::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing << " (scripts/install-deps)";
  ts::TelnetPaneOptions options;
  // cat ends when its input, the connection, ends.
  options.command = "/bin/cat";
  ts::TelnetPane telnet(options);
  ASSERT_TRUE(telnet.Start()) << telnet.SocatLine();
  ASSERT_TRUE(telnet.CloseClient()) << telnet.Pane().Capture();
  EXPECT_TRUE(telnet.WaitForCommandsToEnd(20000));
}

TEST(PtyPairTest, ChildSeesATerminalOf80By25) {
  ts::PtyPair pty;
  ASSERT_TRUE(ts::OpenPtyPair(&pty));
  // Each && stops the script at the first stream that is no terminal, so the size appears only
  // when both are; stty prints rows before columns, hence "25 80".
  ts::ChildOptions options = Shell("test -t 0 && test -t 1 && stty size");
  options.stdinMode = options.stdoutMode = options.stderrMode = ts::StreamMode::kPty;
  options.ptySlave = pty.slave;
  ts::ChildProcess child;
  ASSERT_TRUE(ts::StartChild(options, &child));
  ts::ClosePtySlave(pty);
  std::string output;
  EXPECT_TRUE(ts::ReadUntilContains(pty.master, &output, "25 80", kTimeoutMs)) << output;
  EXPECT_EQ(ts::WaitChild(child, kTimeoutMs), 0);
  ts::ClosePtyPair(pty);
}

// Threads opening pairs at the same moment each get their own: the slave
// and its name belong to the thread's master (a byte written on the slave
// opened by name comes out of that master).
TEST(PtyPairTest, PairsOpenedByThreadsAtOnceAreEachTheirOwn) {
  constexpr int kThreads = 8;
  constexpr int kPairsEach = 40;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int n = 0; n < kPairsEach; ++n) {
        ts::PtyPair pty;
        if (!ts::OpenPtyPair(&pty)) {
          ++mismatches;
          continue;
        }
        const int byName = open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        std::string got;
        // x goes in through the name and y through the descriptor. If the name led to another
        // thread's pair, this master would give "y" alone and the comparison with "xy" would fail.
        const bool same = byName >= 0 && ts::WriteAll(byName, "x") &&
                          ts::WriteAll(pty.slave, "y") &&
                          ts::ReadUntilContains(pty.master, &got, "y", 200) && got == "xy";
        if (!same) ++mismatches;
        if (byName >= 0) close(byName);
        ts::ClosePtyPair(pty);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// Whether the process has ended (a zombie whose parent does not reap it has
// ended too).
bool Ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  // The process may go while its state is read: a failed read is an end.
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char buffer[512];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  if (got <= 0) return true;
  const std::string stat(buffer, static_cast<size_t>(got));
  const size_t name = stat.rfind(')');
  return name == std::string::npos || stat.substr(name + 2, 1) == "Z";
}

// A program that a hang-up does not end (the pane's server sends one when it
// is killed).
constexpr const char* kProgramIgnoringHangUps = "trap '' HUP; sleep 250";

// A test that fails or times out while the program in its pane still runs
// leaves nothing behind: the pane's program and the server end with the
// driver, and when the test process itself is killed (as a test runner does
// on its timeout), through the driver's guard.
TEST(TmuxPaneTest, AProgramStillRunningEndsWithTheDriver) {
  pid_t program = -1;
  {
    ts::TmuxPane pane;
    if (!pane.Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(pane.Start(kProgramIgnoringHangUps));
    program = pane.CommandPid(kTimeoutMs);
    ASSERT_GT(program, 0);
    ASSERT_FALSE(Ended(program));
  }
  EXPECT_TRUE(ts::WaitUntil([&] { return Ended(program); }, kTimeoutMs));
}

TEST(TmuxPaneTest, AKilledTestLeavesNeitherTheServerNorTheProgramRunning) {
  if (!ts::TmuxPane().Available()) GTEST_SKIP() << "tmux is not installed";
  int pids[2];
  ASSERT_EQ(pipe(pids), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    // The killed test: it starts a pane, tells what runs, and waits.
    close(pids[0]);
    ts::TmuxPane pane;
    pid_t running[2] = {-1, -1};
    if (pane.Start(kProgramIgnoringHangUps)) {
      running[0] = pane.CommandPid(kTimeoutMs);
      running[1] = static_cast<pid_t>(std::atol(pane.Display("#{pid}").c_str()));
    }
    (void)!write(pids[1], running, sizeof running);
    pause();
    _exit(0);
  }
  close(pids[1]);
  pid_t running[2] = {-1, -1};
  std::string bytes;
  ts::ReadUntil(
      pids[0], &bytes, [](const std::string& got) { return got.size() >= sizeof running; },
      kTimeoutMs);
  close(pids[0]);
  kill(test, SIGKILL);
  int status = 0;
  waitpid(test, &status, 0);
  ASSERT_EQ(bytes.size(), sizeof running);
  std::memcpy(running, bytes.data(), sizeof running);
  ASSERT_GT(running[0], 0) << "the pane's program did not start";
  ASSERT_GT(running[1], 0) << "the server's process was not found";
  EXPECT_TRUE(ts::WaitUntil([&] { return Ended(running[0]); }, kTimeoutMs)) << "program";
  EXPECT_TRUE(ts::WaitUntil([&] { return Ended(running[1]); }, kTimeoutMs)) << "server";
}

TEST(BbsFilesTest, FieldsAtTheirOffsetsAndFillerElsewhere) {
  ts::ExitInfoBbsFields fields;
  fields.baudRate = 0x1234;
  fields.userName = "Name";
  fields.timeLeftMinutes = 0xBEEF;
  ts::Bytes block = ts::ExitInfoBbs(fields);
  ASSERT_EQ(block.size(), 2363u);
  EXPECT_EQ(platform::GetU16(block.data(), 0), 0x1234);
  EXPECT_EQ(platform::GetPascalString(block.data(), 241, 35), "Name");
  EXPECT_EQ(platform::GetU16(block.data(), 1293), 0xBEEF);
  // The length byte lies at 241 and the four letters at 242 to 245, so 246 is the first byte after
  // the text, still inside the 35-character field.
  EXPECT_EQ(block[241 + 5], ts::FillerByte(241 + 5));  // behind the name
  EXPECT_EQ(block[2362], ts::FillerByte(2362));

  ts::Bytes ezy = ts::ExitInfoEzy({0, 3, "A", "B", 9});
  EXPECT_EQ(ezy.size(), 1028u);
  EXPECT_EQ(ezy[4], 3);
  EXPECT_EQ(platform::GetU16(ezy.data(), 572), 9);

  ts::Bytes pro = ts::ConfigPro({"Sam"});
  EXPECT_EQ(platform::GetZeroTerminated(pro.data(), 81, 36), "Sam");

  ts::UserOnFields user;
  user.userName = "U";
  user.activityText = "TEXT";
  ts::Bytes userOn = ts::UserOnBbs({user, user});
  ASSERT_EQ(userOn.size(), 428u);
  EXPECT_EQ(platform::GetPascalString(userOn.data() + 214, 103, 10), "TEXT");
  EXPECT_NE(userOn[200], userOn[214 + 200]);  // the records' fillers differ

  ts::DorInfoFields dorInfo;
  // The count cuts the file after its fourth line, the COM line; the baud rate, the caller's name
  // and the rest are left out.
  dorInfo.lineCount = 4;
  dorInfo.comLine = "COM2";
  EXPECT_EQ(ts::DorInfo(dorInfo), "THE TEST BBS\r\nSAM\r\nSYSOP\r\nCOM2\r\n");
}

// What one test leaves in the modules is gone for the next: the door's run
// state and MORV.CFG record, the /WHO redraw timer and page, the editor's
// record and directory, the session's info, the host notices.
TEST(ProcessStateTest, TheResetLeavesTheModulesAsAFreshProgramHasThem) {
  ts::ResetProcessState();
  ts::TempDir dir;
  ASSERT_EQ(formats::WriteConfigFile(dir.File("MORV.CFG"), formats::DefaultConfigRecord()), 0);
  door::State().programDirectory = dir.path() + "/";
  door::ReadConfig();
  ASSERT_EQ(door::Config().bytes, formats::DefaultConfigRecord().bytes);
  ASSERT_NE(door::Config().bytes, formats::ConfigRecord{}.bytes);
  config_editor::EditorConfig() = formats::DefaultConfigRecord();
  platform::FakeClock clock;
  clock.monotonic = 500000;
  platform::SetClockForTesting(&clock);
  who_online::StartRefreshTimer();
  who_online::Page().lineCount = 40;
  config_editor::EditorDirectory() = dir.path() + "/";
  session::Info().userName = "SAM";
  platform::SetHostNoticeSilencer([] { return true; });
  platform::HostNotice("left by the test before");

  ts::ResetProcessState();

  EXPECT_EQ(door::State().programDirectory, "");
  EXPECT_EQ(door::Config().bytes, formats::ConfigRecord{}.bytes);
  EXPECT_EQ(config_editor::EditorConfig().bytes, formats::ConfigRecord{}.bytes);
  EXPECT_EQ(who_online::RefreshDeadlineMs(who_online::kRefreshSeconds),
            who_online::kRefreshSeconds * 1000);
  EXPECT_EQ(who_online::Page().lineCount, who_online::kLinesPerPage);
  EXPECT_EQ(config_editor::EditorDirectory(), "");
  EXPECT_EQ(session::Info().userName, "");
  EXPECT_TRUE(platform::HostNoticesForTesting().empty());
  platform::SetHostNoticeSilencer(nullptr);
}

}  // namespace
