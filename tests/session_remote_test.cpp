// End-to-end tests of the session layer as the door uses it with a remote
// caller: what the caller receives at start-up and at the farewell, the
// status line on the sysop's screen, the caller's hang-up, SIGTERM, and the
// drop files written back at every end.
#include <chrono>

#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

// The farewell as the caller receives it after the start-up: a clear screen,
// a line break, and "Back to BBS ..." in class colours from light grey.
const std::string kFarewellBytes =
    "\x1b[2J\x1b[1;1H\r\nB\x1b[1;37mack to \x1b[0;37;40mBBS\x1b[1;37m \x1b[1;34m...";

std::string ReadLog(const Installation& install) {
  return ToText(test_support::ReadFile(install.logFile));
}

TEST(SessionRemoteTest, CallerReceivesOnlyTheResetAndTheFarewell) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}));
  const std::string received = door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  // Nothing of the banner, the start-up lines or the status line.
  EXPECT_EQ(received, kStartupBytes + kFarewellBytes);
  EXPECT_EQ(door.Stdout(), "");
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  EXPECT_FALSE(test_support::PathExists(install.logFile)) << ReadLog(install);
}

// The way a Linux BBS hands a caller to a native door: the connection on
// standard input and output (MORV_COM1=stdio). The sysop's console is then
// headless, so the caller receives exactly what a line given as fd:N does.
TEST(SessionRemoteTest, CallerOnStandardInputAndOutput) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.StartWithCallerOnStdio(install, {"/HANDLE"}));
  EXPECT_EQ(door.CallerBytes(), kStartupBytes + kFarewellBytes);
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.Stderr(), "");
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

TEST(SessionRemoteTest, HangUpEndsTheDoorWithCarrierLost) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  // The test option holds the door for its detection report: time to hang up.
  ASSERT_TRUE(door.Start(install, {"/TEST", "/HANDLE"}));
  std::string received;
  ASSERT_TRUE(test_support::ReadUntilContains(door.caller, &received, kStartupBytes, kGenerousMs));
  EXPECT_EQ(received, kStartupBytes);
  close(door.caller);
  door.caller = -1;

  EXPECT_EQ(door.Wait(), 0);
  const std::string log = ReadLog(install);
  EXPECT_TRUE(IsDoorLogLine(log, "Carrier lost")) << log;
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

// The caller hangs up, or the BBS sends SIGHUP, while the door holds its
// two-second detection report: the delay ends at once and the door is gone,
// drop files written back, well within the second the BBS allows.
enum class HangUpKind { kCallerCloses, kSighup };

void ExpectHangUpDuringTheReportEndsWithinASecond(HangUpKind kind) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TEST", "/HANDLE"}));
  std::string received;
  ASSERT_TRUE(test_support::ReadUntilContains(door.caller, &received, kStartupBytes, kGenerousMs));
  auto hungUpAt = std::chrono::steady_clock::now();
  if (kind == HangUpKind::kCallerCloses) {
    close(door.caller);
    door.caller = -1;
  } else {
    test_support::SignalChild(door.child, SIGHUP);
  }
  EXPECT_EQ(door.Wait(), 0);
  auto took = std::chrono::steady_clock::now() - hungUpAt;
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000);
  const std::string log = ReadLog(install);
  EXPECT_TRUE(IsDoorLogLine(log, "Carrier lost")) << log;
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

TEST(SessionRemoteTest, CallerClosingDuringTheReportEndsTheDoorWithinASecond) {
  ExpectHangUpDuringTheReportEndsWithinASecond(HangUpKind::kCallerCloses);
}

TEST(SessionRemoteTest, SighupDuringTheReportEndsTheDoorWithinASecond) {
  ExpectHangUpDuringTheReportEndsWithinASecond(HangUpKind::kSighup);
}

TEST(SessionRemoteTest, SigtermEndsThroughTheExitChainWithDropFilesWrittenBack) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TEST", "/HANDLE"}));
  std::string received;
  ASSERT_TRUE(test_support::ReadUntilContains(door.caller, &received, kStartupBytes, kGenerousMs));
  test_support::SignalChild(door.child, SIGTERM);
  // Ended by the signal, not by the farewell after the report.
  EXPECT_EQ(door.Wait(), 128 + SIGTERM);
  EXPECT_EQ(door.CallerBytes(), "");
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  EXPECT_FALSE(test_support::PathExists(install.logFile)) << ReadLog(install);
}

TEST(SessionRemoteTest, StatusLineOnRow25ShowsNameRateAndMinutes) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::PtyPair caller;
  ASSERT_TRUE(test_support::OpenPtyPair(&caller));
  TmuxDoor door;
  ASSERT_TRUE(door.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(door.Start(install, {"/TEST", "/HANDLE"}, {{"MORV_COM1", caller.slaveName}}));

  std::string received;
  ASSERT_TRUE(
      test_support::ReadUntilContains(caller.master, &received, kStartupBytes, kGenerousMs));
  EXPECT_EQ(received, kStartupBytes);

  // The door now shows its detection report for two seconds; it is held
  // still while the screen is read, so that a slow machine sees it too.
  const std::string name = "Edda Winterbourne";
  auto statusRow = [&](int minutes) {
    std::string row = " " + name + std::string(40 - name.size(), ' ') + " \u2502 " + " 2400" +
                      " Baud \u2502 " + std::string(5 - std::to_string(minutes).size(), ' ') +
                      std::to_string(minutes) + " Minuten  ";
    return Trimmed(row);
  };
  auto showsStatus = [&](const std::vector<std::string>& rows) {
    std::string row = Trimmed(rows[24]);
    return row == statusRow(45) || row == statusRow(44);
  };
  pid_t pid = door.DoorPid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGSTOP);
  bool seen = door.WaitForScreen(showsStatus, 10000);
  std::vector<std::string> report = door.Screen();
  kill(pid, SIGCONT);
  if (!seen) seen = door.WaitForScreen(showsStatus);
  EXPECT_TRUE(seen) << Trimmed(door.Screen()[24]);
  if (seen && showsStatus(report)) {
    EXPECT_GE(RowStartingWith(report, "Infos about the detected parameters:"), 0);
    EXPECT_GE(RowStartingWith(report, "User                              : " + name), 0);
    EXPECT_GE(RowStartingWith(report, "SysOp                             : Sam Sysop"), 0);
  }

  ASSERT_EQ(door.WaitForExit(), 0);
  std::vector<std::string> rows = door.Screen();
  EXPECT_EQ(Trimmed(rows[24]), "") << "the status line is cleared at the end";
  EXPECT_GE(RowStartingWith(rows, "Back to BBS ..."), 0);
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  test_support::ClosePtyPair(caller);
}

TEST(SessionLocalTest, HandleAloneShowsTheFarewellAndWritesTheDropFilesBack) {
  Installation install;
  install.LayOutRemoteAccess2(LocalCaller(), DorInfoOnCom1());
  TmuxDoor door;
  ASSERT_TRUE(door.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, {}));
  ASSERT_EQ(door.WaitForExit(), 0);
  std::vector<std::string> rows = door.Screen();
  EXPECT_EQ(Trimmed(rows[0]), "");
  EXPECT_EQ(Trimmed(rows[1]), "Back to BBS ...");
  for (size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(Trimmed(rows[i]), "") << "row " << i + 1;
  ExpectDropFilesWrittenBack(install, LocalCaller(), DorInfoOnCom1());
}

}  // namespace
}  // namespace door_e2e
