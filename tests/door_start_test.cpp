// End-to-end tests of the door's start-up: the banner, the RA environment
// and CONFIG.RA lines, the usage text, the CONFIG.RA failures, and a
// RemoteAccess 1.11 BBS, whose CONFIG.RA has 3186 bytes.
#include <poll.h>

#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

using test_support::Bytes;

// Screen rows 5 to 20 of the usage screen, 16 entries compared for equality after Trimmed has cut
// the trailing blanks. An entry must therefore end without blanks, and the empty ones stand for
// blank rows that count in the layout.
const std::vector<std::string> kUsageRows = {
    "",
    "Please start MORV only with following parameters:",
    "",
    "          /TODAY          Display list of todays caller",
    "          /WHO            Display list of \"who is online\"",
    "          /SAVE           Save last caller list",
    "    *     /CALLER_LAST    Display list of callers since last logon",
    "    *     /CALLER_NEW     Display list of new users since last logon",
    "    *     /CALLER_DATE    Display list of callers since a special date",
    "",
    "         *  : Need the MORV.DAT created by /SAVE !",
    "",
    "and optional you can set the parameter /HANDLE. Then all usernames",
    "are converted in their aliases!",
    "",
    "",
};

// A timeout of 0 makes poll look once and return at once, so this is only meaningful after the
// door has ended. poll also reports a hang-up or an error that was not asked for, and returns -1
// when it fails; each of these gives false here, just as waiting bytes do.
bool NothingWaiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

// The expected bytes are built anew from RemoteCaller() and DorInfoOnCom1(), so a test must have
// laid out exactly these values. The 13 lines of DORINFO1.DEF would become 11 in a write-back.
// LayOutRemoteAccess2 names RA.LOG but does not create it, so its mere existence means that
// something was logged.
void ExpectUntouched(const Installation& install) {
  EXPECT_EQ(test_support::ReadFile(install.ExitInfoPath()),
            test_support::ExitInfoBbs(RemoteCaller()));
  EXPECT_EQ(ToText(test_support::ReadFile(install.DorInfoPath())),
            test_support::DorInfo(DorInfoOnCom1()));
  EXPECT_FALSE(test_support::PathExists(install.logFile));
}

TEST(DoorStartTest, WithoutParametersShowsTheUsageTextAndNeverOpensTheLine) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::PtyPair caller;
  ASSERT_TRUE(test_support::OpenPtyPair(&caller));
  TmuxDoor door;
  ASSERT_TRUE(door.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(door.Start(install, {}, {{"MORV_COM1", caller.slaveName}}));
  ASSERT_EQ(door.WaitForExit(), 0);

  std::vector<std::string> rows = door.Screen();
  std::vector<std::string> trimmed;
  for (const std::string& row : rows) trimmed.push_back(Trimmed(row));
  // The banner bar, centred, then an empty line.
  EXPECT_NE(rows[0].find("MORVANDEL V1.00+  "), std::string::npos) << rows[0];
  // rfind with position 0 can only match at the start, so this asks for a blank in column 0.
  EXPECT_EQ(rows[0].rfind(' ', 0), 0u) << "the banner is centred";
  EXPECT_EQ(trimmed[1], "");
  EXPECT_EQ(trimmed[2], "RA-Environment ...........: " + install.systemDir);
  EXPECT_EQ(trimmed[3], "Reading CONFIG.RA ........: Ok!");
  EXPECT_EQ(trimmed[4], "");
  // Five rows come first: banner, blank, environment, CONFIG.RA, blank. Usage line i therefore
  // stands in row 5 + i.
  for (size_t i = 0; i < kUsageRows.size(); ++i) {
    EXPECT_EQ(trimmed[5 + i], kUsageRows[i]) << "usage line " << i + 1;
  }
  // With 16 usage rows this covers rows 21 to 24, so nothing may follow the text.
  for (size_t i = 5 + kUsageRows.size(); i < rows.size(); ++i) EXPECT_EQ(trimmed[i], "") << i;

  EXPECT_TRUE(NothingWaiting(caller.master)) << "the caller's line received bytes";
  ExpectUntouched(install);
  test_support::ClosePtyPair(caller);
}

TEST(DoorStartTest, WithoutParametersHeadlessEndsWithCodeZeroAndSendsNothing) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {}));
  EXPECT_EQ(door.Wait(), 0);
  // The read ends when no process holds the other end of the socket pair; StartDoor has closed the
  // test's own copy, so the door's exit is enough.
  EXPECT_EQ(door.CallerBytes(), "");
  EXPECT_EQ(door.Stdout(), "");
  ExpectUntouched(install);
}

// /SAVE alone is the archive run, which never opens the caller's line.
TEST(DoorStartTest, SaveAloneEndsWithoutASession) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"-save"}));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.CallerBytes(), "");
  EXPECT_EQ(door.Stdout(), "");
  ExpectUntouched(install);
}

// With another parameter beside it, /SAVE is skipped and the session runs.
TEST(DoorStartTest, SaveWithAnotherParameterOpensTheSession) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  // /TODAYS is not among the parameters in kUsageRows, which has /TODAY. No key is sent in this
  // test, so the session has to reach its end by itself.
  ASSERT_TRUE(door.Start(install, {"/SAVE", "/TODAYS"}));
  // Reading comes before Wait here because a session sends output: a door blocked on a full socket
  // buffer would not end.
  const std::string received = door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(received.substr(0, kStartupBytes.size()), kStartupBytes);
  // The colour sequences are taken out first, since one inside the phrase would hide it from the
  // search.
  EXPECT_NE(WithoutAnsi(received).find("Back to BBS ..."), std::string::npos) << received;
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

struct ConfigRaCase {
  const char* name;
  long size;             // -1: no CONFIG.RA at all
  const char* expected;  // the error behind "Reading CONFIG.RA ........: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfigRaCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const ConfigRaCase& c, std::ostream* os) { *os << c.name; }

class ConfigRaFailureTest : public ::testing::TestWithParam<ConfigRaCase> {};

TEST_P(ConfigRaFailureTest, ShowsTheErrorLineAndEndsWithCodeZero) {
  const ConfigRaCase& c = GetParam();
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  // The layout has just written a good CONFIG.RA. Removing it leaves the case with size -1 without
  // one; the other cases write a cut one in its place.
  std::filesystem::remove(install.systemDir + "CONFIG.RA");
  if (c.size >= 0) {
    // A full 2.0x record is cut to the wanted length, so the bytes that remain are genuine and
    // only the length is wrong.
    Bytes bytes = test_support::ConfigRa({.size = test_support::kConfigRa2Size});
    bytes.resize(static_cast<size_t>(c.size));
    test_support::WriteFile(install.systemDir, "CONFIG.RA", bytes);
  }
  test_support::PtyPair caller;
  ASSERT_TRUE(test_support::OpenPtyPair(&caller));
  TmuxDoor door;
  ASSERT_TRUE(door.Available());
  // /HANDLE alone is enough to run a session on a readable CONFIG.RA, as the RemoteAccess 1.11
  // test shows, so the silent line below is due to the failed read.
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, {{"MORV_COM1", caller.slaveName}}));
  ASSERT_EQ(door.WaitForExit(), 0);

  std::vector<std::string> rows = door.Screen();
  EXPECT_EQ(Trimmed(rows[2]), "RA-Environment ...........: " + install.systemDir);
  const std::string line = "Reading CONFIG.RA ........: " + std::string(c.expected) + " " +
                           install.systemDir + "CONFIG.RA !";
  // The line may be wider than the screen and read on in the next row.
  const std::string screen = Joined(rows);
  // Each row is padded to 80 columns, so row r, column c lies at r * 80 + c in the joined text;
  // 240 is the start of row 3.
  EXPECT_EQ(screen.find(line), 3u * 80u) << screen;
  EXPECT_EQ(screen.find("Please start"), std::string::npos);
  EXPECT_TRUE(NothingWaiting(caller.master));
  ExpectUntouched(install);
  test_support::ClosePtyPair(caller);
}

// The names become part of the test names, so they must be unique and free of blanks and
// punctuation. 3185 is one byte less than the 3186 of a RemoteAccess 1.11 file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRaFailureTest,
    ::testing::Values(ConfigRaCase{"Missing", -1, "Error (02) opening"},
                      ConfigRaCase{"Empty", 0, "Error (100) reading"},
                      ConfigRaCase{"OneShortOfTheOlderVersion", 3185, "Error (100) reading"}),
    [](const ::testing::TestParamInfo<ConfigRaCase>& p) { return std::string(p.param.name); });

TEST(DoorStartTest, EmptyRaVariableLooksInTheRoot) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  if (test_support::PathExists("/CONFIG.RA")) GTEST_SKIP() << "this host has a /CONFIG.RA";
  TmuxDoor door;
  ASSERT_TRUE(door.Available());
  // TmuxDoor::Start puts this entry after its own RA=<systemDir> on the env command line, and the
  // later assignment wins. The good CONFIG.RA in the system directory must then go unread.
  ASSERT_TRUE(door.Start(install, {}, {{"RA", ""}}));
  ASSERT_EQ(door.WaitForExit(), 0);
  std::vector<std::string> rows = door.Screen();
  EXPECT_EQ(Trimmed(rows[2]), "RA-Environment ...........: /");
  EXPECT_EQ(Trimmed(rows[3]), "Reading CONFIG.RA ........: Error (02) opening /CONFIG.RA !");
}

// RemoteAccess 1.11 writes a CONFIG.RA of 3186 bytes with the BBS name at the
// same place; the door starts on it and the session runs to its end.
TEST(DoorStartTest, RemoteAccess111ConfigStartsTheDoor) {
  Installation install;
  test_support::ConfigRaFields config;
  config.size = test_support::kConfigRa111Size;
  config.userFilesDirectory = install.systemDir;
  config.logFile = install.logFile;
  test_support::WriteConfigRa(install.systemDir, config);
  test_support::WriteUsersXiBbs(install.systemDir, 3);
  test_support::ExitInfoShortFields exitInfo;
  // Rate 0 is what LocalCaller() uses too, and it goes with the door being started without a line
  // below.
  exitInfo.baudRate = 0;
  exitInfo.userName = "Edda Winterbourne";
  exitInfo.timeLeftMinutes = 30;
  exitInfo.userRecord = 2;
  test_support::WriteExitInfoRa111(install.lineDir, exitInfo);
  test_support::DorInfoFields dorInfo = DorInfoOnCom1();
  test_support::WriteDorInfo(install.lineDir, "DORINFO1.DEF", dorInfo);

  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, /*withLine=*/false));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.Stdout(), "");

  // The session ran to its end: both drop files were written back.
  Bytes original = test_support::ExitInfoRa111(exitInfo);
  Bytes written = test_support::ReadFile(install.ExitInfoPath());
  // Fatal on a mismatch, because the fixed offsets below index into both buffers.
  ASSERT_EQ(written.size(), original.size());
  // The minutes lie at 435 in this layout, not at 1293 as in the 2.0x file that
  // ExpectDropFilesWrittenBack checks.
  uint16_t minutes = platform::GetU16(written.data(), 435);
  EXPECT_TRUE(minutes == 30 || minutes == 29) << minutes;
  // The two bytes of the minutes are put back to their old values, so that one comparison covers
  // all the other bytes.
  written[435] = original[435];
  written[436] = original[436];
  EXPECT_EQ(written, original);
  std::vector<std::string> lines =
      test_support::SplitLines(ToText(test_support::ReadFile(install.DorInfoPath())));
  // The file was laid out with 13 lines, so 11 proves the rewrite; it also guards the access to
  // lines[10], the minutes.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[10], std::to_string(minutes));
}

}  // namespace
}  // namespace door_e2e
