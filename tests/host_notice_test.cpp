// End to end: the reasons for the person at the host on standard error, one
// line each, beside the messages that stay as the BBS world knows them: a
// line that cannot be opened, a drive without a mapping (for CONFIG.RA and
// for the log), RA unset or naming a file, and a start-up failure of a door
// without a console explained there. The caller's stream and the drop files
// stay exactly as before; where standard error is the caller's line nothing
// is written to it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

const std::string kEveryKind =
    "the door reads the BBS name from CONFIG.RA in the directory that RA names, under every BBS "
    "kind";

void ExpectDropFilesUntouched(const Installation& install) {
  EXPECT_EQ(test_support::ReadFile(install.ExitInfoPath()),
            test_support::ExitInfoBbs(RemoteCaller()));
  EXPECT_EQ(ToText(test_support::ReadFile(install.DorInfoPath())),
            test_support::DorInfo(DorInfoOnCom1()));
}

struct LineCase {
  const char* name;
  std::string value;   // MORV_COM1
  std::string reason;  // behind "morv: MORV_COM1=<value>: "
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineReasonTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReasonTest, NamesTheVariableItsValueAndTheSystemsReason) {
  const LineCase& c = GetParam();
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  std::string value = c.value;
  if (value.rfind("<root>", 0) == 0) value = install.root.path() + value.substr(6);
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, /*withLine=*/false, {{"MORV_COM1", value}}));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.Stdout(), "");
  EXPECT_EQ(door.Stderr(), "morv: MORV_COM1=" + value + ": " + c.reason + "\n");
  ExpectDropFilesUntouched(install);
  EXPECT_FALSE(test_support::PathExists(install.logFile));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReasonTest,
    ::testing::Values(LineCase{"NonexistentDevice", "<root>/ttyUSB9", "No such file or directory"},
                      LineCase{"ClosedDescriptor", "fd:9", "Bad file descriptor"},
                      LineCase{"NoFormAtAll", "fd:nine",
                               "neither a device path nor \"stdio\" nor \"fd:N\" nor "
                               "\"fd:tcp\" nor \"fd:tcp:PORT\""}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// With MORV_COM<n> unset, COM<n> is /dev/ttyS<n-1>; where that cannot be
// opened the reason says so. COM1 where this host's /dev/ttyS0 cannot be
// opened, else a COM port whose device no host has.
TEST(HostNoticeTest, UnsetLineVariableNamesTheSerialDevice) {
  int com = 1;
  int fd = open("/dev/ttyS0", O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    close(fd);
    com = 200;
    fd = open("/dev/ttyS199", O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      close(fd);
      GTEST_SKIP() << "this host opens /dev/ttyS0 and /dev/ttyS199";
    }
  }
  const std::string reason = std::strerror(errno);
  Installation install;
  test_support::DorInfoFields dorInfo = DorInfoOnCom1();
  dorInfo.comLine = "COM" + std::to_string(com);
  install.LayOutRemoteAccess2(RemoteCaller(), dorInfo);
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, /*withLine=*/false));
  EXPECT_EQ(door.Wait(), 0);
  const std::string n = std::to_string(com);
  EXPECT_EQ(door.Stderr(), "morv: MORV_COM" + n + " is not set, so COM" + n + " is /dev/ttyS" +
                               std::to_string(com - 1) + ": " + reason + "\n");
  EXPECT_EQ(test_support::ReadFile(install.ExitInfoPath()),
            test_support::ExitInfoBbs(RemoteCaller()));
  EXPECT_EQ(ToText(test_support::ReadFile(install.DorInfoPath())), test_support::DorInfo(dorInfo));
}

// With MORV_COM1 unset the caller's line is /dev/ttyS0, which works, and
// yet a Linux BBS that forgot MORV_COM1=stdio would leave its caller on a
// blank screen: the host is told once which device the door took. The test
// puts a pty of its own in place of /dev/ttyS0, in a mount namespace of the
// door's alone (a user namespace too when not run as root).
TEST(HostNoticeTest, UnsetLineVariableOfARemoteCallerNamesTheDeviceTaken) {
  if (!test_support::PathExists("/dev/ttyS0")) GTEST_SKIP() << "this host has no /dev/ttyS0";
  if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "unshare (util-linux) is missing";
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::PtyPair line;
  ASSERT_TRUE(test_support::OpenPtyPair(&line));
  test_support::ChildOptions options;
  options.program = "/usr/bin/unshare";
  if (geteuid() != 0) options.arguments = {"--user", "--map-root-user"};
  for (const char* argument : {"--mount", "--propagation", "private", "/bin/sh", "-c",
                               "mount --bind \"$0\" /dev/ttyS0 || exit 99; exec \"$@\"",
                               line.slaveName.c_str(), install.morv.c_str(), "/HANDLE"}) {
    options.arguments.push_back(argument);
  }
  options.workingDirectory = install.lineDir;
  options.stderrMode = test_support::StreamMode::kPipe;
  options.environment = {{"RA", install.systemDir}};
  test_support::ChildProcess child;
  ASSERT_TRUE(test_support::StartChild(options, &child));
  std::string received;
  const bool farewell = test_support::ReadUntil(
      line.master, &received,
      [](const std::string& text) {
        return WithoutAnsi(text).find("Back to BBS ...") != std::string::npos;
      },
      kGenerousMs);
  const std::string err = test_support::ReadToEnd(child.stderrFd, kGenerousMs);
  const int code = test_support::WaitChild(child, kGenerousMs);
  test_support::CloseChildStreams(child);
  test_support::ClosePtyPair(line);
  if (code == 99) GTEST_SKIP() << "no mount namespace here to put a pty at /dev/ttyS0: " << err;
  EXPECT_EQ(code, 0) << err;
  EXPECT_TRUE(farewell) << received;
  EXPECT_EQ(err,
            "morv: MORV_COM1 is not set, so the caller's line COM1 is the serial device "
            "/dev/ttyS0 (a BBS that hands the caller over on standard input and output sets "
            "MORV_COM1=stdio)\n");
  EXPECT_EQ(received.find("MORV_COM1"), std::string::npos) << received;
}

TEST(HostNoticeTest, UnmappedDriveOfTheConfigRaPathNamesTheVariable) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, /*withLine=*/true, {{"RA", "C:\\RA"}}));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.CallerBytes(), "");
  EXPECT_EQ(door.Stderr(),
            "morv: C:\\RA\\CONFIG.RA: drive C: is not mapped; set MORV_DRIVE_C\n"
            "morv: C:\\RA\\CONFIG.RA: a directory of the path is missing (or its drive letter "
            "has no MORV_DRIVE_ mapping); " +
                kEveryKind + "\n");
  ExpectDropFilesUntouched(install);
}

// With the sysop's terminal the reason waits until the console has let go of
// it, then stands below the door's last screen; the door's own error line,
// seen on the screen, is not repeated.
TEST(HostNoticeTest, OnTheSysopsTerminalTheReasonFollowsTheLastScreen) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  TmuxDoor door;
  ASSERT_TRUE(door.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, {{"RA", "C:\\RA"}}));
  ASSERT_EQ(door.WaitForExit(), 0);
  std::vector<std::string> rows = door.Screen();
  const int error = RowStartingWith(rows, "Reading CONFIG.RA ........: Error (03) opening");
  ASSERT_EQ(error, 3) << Joined(rows);
  int notice =
      RowStartingWith(rows, "morv: C:\\RA\\CONFIG.RA: drive C: is not mapped; set MORV_DRIVE_C");
  EXPECT_GT(notice, error) << Joined(rows);
  EXPECT_EQ(Joined(rows).find("morv: Error"), std::string::npos) << Joined(rows);
}

// A log file on an unmapped drive loses its lines silently; the host is told
// once which variable to set. The session itself is as before.
TEST(HostNoticeTest, UnmappedDriveOfTheLogIsNamedOnce) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::ConfigRaFields config;
  config.bbsName = "Lantern Point BBS";
  config.logFile = "C:\\RA\\RA.LOG";
  test_support::WriteConfigRa(install.systemDir, config);
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TEST"}));
  std::string received;
  ASSERT_TRUE(test_support::ReadUntilContains(door.caller, &received, kStartupBytes, kGenerousMs));
  close(door.caller);  // the caller hangs up during the report: "Carrier lost" is logged
  door.caller = -1;
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(received, kStartupBytes);
  EXPECT_EQ(door.Stderr(), "morv: C:\\RA\\RA.LOG: drive C: is not mapped; set MORV_DRIVE_C\n");
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

TEST(HostNoticeTest, RaUnsetSaysThatEveryKindReadsConfigRaThroughIt) {
  if (test_support::PathExists("/CONFIG.RA")) GTEST_SKIP() << "this host has a /CONFIG.RA";
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, /*withLine=*/true, {{"RA", ""}}));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.CallerBytes(), "");
  EXPECT_EQ(door.Stderr(), "morv: /CONFIG.RA: no such file; RA is not set; " + kEveryKind + "\n");
  ExpectDropFilesUntouched(install);
}

TEST(HostNoticeTest, RaNamingAFileSaysSo) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  const std::string file = install.systemDir + "CONFIG.RA";
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, /*withLine=*/true, {{"RA", file}}));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.CallerBytes(), "");
  EXPECT_EQ(door.Stderr(), "morv: " + file + "/CONFIG.RA: RA=" + file +
                               " names a file, not a directory; " + kEveryKind + "\n");
}

// A daemon's door without a console: the start-up failure that only the
// local screen showed in German is explained on standard error in English.
TEST(HostNoticeTest, HeadlessStartUpFailureIsExplainedOnStandardError) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  std::filesystem::remove(install.ExitInfoPath());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.CallerBytes(), "");
  EXPECT_EQ(door.Stderr(), "morv: EXITINFO.BBS not found: " + install.lineDir +
                               "EXITINFO.BBS: no such file; " + install.systemDir +
                               "EXITINFO.BBS: no such file; the BBS starts the door in the "
                               "line's directory, where it leaves the drop files; the system "
                               "directory is the one its environment variable names\n");
}

TEST(HostNoticeTest, NothingOnStandardErrorInANormalRun) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}));
  const std::string received = door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_NE(WithoutAnsi(received).find("Back to BBS ..."), std::string::npos);
  EXPECT_EQ(door.Stderr(), "");
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

// A BBS that hands the door one socket as standard input, output and error:
// the reasons would reach the caller, so they are not written at all.
TEST(HostNoticeTest, NotWrittenWhereStandardErrorIsTheCallersLine) {
  if (test_support::PathExists("/CONFIG.RA")) GTEST_SKIP() << "this host has a /CONFIG.RA";
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  int caller = -1;
  int childEnd = -1;
  ASSERT_TRUE(test_support::OpenSocketPair(&caller, &childEnd));
  test_support::ChildOptions options;
  options.program = install.morv;
  options.arguments = {"/HANDLE"};
  options.workingDirectory = install.lineDir;
  options.environment = {{"RA", ""}, {"MORV_COM1", "stdio"}, {"MORV_DRIVE_C", ""}};
  options.inheritedFds = {{childEnd, 0}, {childEnd, 1}, {childEnd, 2}};
  test_support::ChildProcess child;
  ASSERT_TRUE(test_support::StartChild(options, &child));
  close(childEnd);
  const std::string received = test_support::ReadToEnd(caller, kGenerousMs);
  EXPECT_EQ(test_support::WaitChild(child, kGenerousMs), 0);
  close(caller);
  EXPECT_EQ(received, "");
  ExpectDropFilesUntouched(install);
}

}  // namespace
}  // namespace door_e2e
