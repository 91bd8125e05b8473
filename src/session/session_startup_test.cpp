// Session start-up of each BBS kind from a test-built BBS directory: the
// fields taken, the line opened only for a remote caller, what the caller
// receives, the test-mode report, and the failures of detection and FOSSIL.
#include <cstdio>
#include <string>

#include "platform/crt.h"
#include "session/session_startup_test_fixture.h"
#include "session/session_startup_texts.h"

namespace session_test {
namespace {

using session::Info;

using SessionStartupTest = StartupTest;

// Lays out a BBS directory with chosen field values, runs the whole start-up on it through
// Start(), and compares the session record, the screen rows, the tracked cursor and the caller's
// bytes with those values. Start() gives kSessionOpened when the start-up returns, and the exit
// code when it ended the program. Files, parameters and the caller's line must be in place before
// Start(). Bytes for the caller are checked after End(), and the test-mode cases remove their
// capture file themselves.
TEST_F(SessionStartupTest, RemoteAccess2LocalCaller) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  exitInfo.userName = "Anna Local";
  exitInfo.userAlias = "Anni";
  exitInfo.timeLeftMinutes = 61;
  BuildRa2(exitInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  const session::SessionInfo& info = Info();
  EXPECT_EQ(info.bbsKind, session::kBbsRemoteAccess2);
  EXPECT_EQ(info.systemPath, SysPath());
  EXPECT_EQ(info.linePath, LinePath());
  EXPECT_EQ(info.userName, "Anna Local");
  EXPECT_EQ(info.userAlias, "Anni");
  EXPECT_EQ(info.baudRate, 0);
  EXPECT_EQ(info.timeLeftMinutes, 61);
  EXPECT_EQ(info.comPort, 1);  // from DORINFO1.DEF
  EXPECT_EQ(info.nodeNumber, 0);
  EXPECT_EQ(info.sysopName, "Sam Sysop");
  EXPECT_EQ(info.logFile, SysFile("RA.LOG"));
  // The clock stands at 10:00:00, and 10 * 3600 = 36000.
  EXPECT_EQ(info.startSeconds, 36000);
  EXPECT_TRUE(info.localSession);
  EXPECT_TRUE(info.sessionActive);
  EXPECT_EQ(info.exitInfo.kind, formats::ExitInfoKind::kRemoteAccess2);
  // The whole file must be kept as read, because the end of the session writes this copy back with
  // only the minutes changed.
  EXPECT_EQ(info.exitInfo.bytes, ts::ExitInfoBbs(exitInfo));
  EXPECT_FALSE(platform::LineIsOpen());
  // The status line is drawn on row 25, the text area cleared.
  EXPECT_NE(Row(25).find("Anna Local"), std::string::npos);
  EXPECT_NE(Row(25).find("61 Minuten"), std::string::npos);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(session::Output().cursorColumn, 1);
  EXPECT_EQ(session::Output().cursorRow, 1);
  EXPECT_EQ(session::Output().currentForeground, 7);
}

TEST_F(SessionStartupTest, ProBoardTakesComPortFromDorInfoAfterModemPro) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildProBoard(exitInfo);
  ts::DorInfoFields dorInfo;
  // This differs from the port in MODEM.PRO on purpose: the value left in the session shows which
  // file was read last.
  dorInfo.comLine = "COM4";
  ts::WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  const session::SessionInfo& info = Info();
  EXPECT_EQ(info.bbsKind, session::kBbsProBoard);
  EXPECT_EQ(info.comPort, 4);  // MODEM.PRO said 3
  EXPECT_EQ(info.sysopName, "Sam Sysop");
  EXPECT_EQ(info.logFile, SysPath() + "PROBOARD.LOG");
  EXPECT_EQ(info.userAlias, "Johnny");
  EXPECT_EQ(info.timeLeftMinutes, 45);
}

TEST_F(SessionStartupTest, RemoteAccess111TakesTheNameAsAlias) {
  ts::ExitInfoShortFields exitInfo;
  exitInfo.baudRate = 0;
  // No alias is set for this drop file, so the alias expected below can only come from this name.
  exitInfo.userName = "Bert Old";
  exitInfo.timeLeftMinutes = 12;
  exitInfo.userRecord = 4;
  BuildRa111(exitInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  const session::SessionInfo& info = Info();
  EXPECT_EQ(info.bbsKind, session::kBbsRemoteAccess111);
  EXPECT_EQ(info.userName, "Bert Old");
  EXPECT_EQ(info.userAlias, "Bert Old");
  EXPECT_EQ(info.userRecord, 4);
  EXPECT_EQ(info.timeLeftMinutes, 12);
  EXPECT_EQ(info.logFile, SysFile("RA.LOG"));
  EXPECT_EQ(info.exitInfo.kind, formats::ExitInfoKind::kRemoteAccess111);
  EXPECT_EQ(info.exitInfo.bytes, ts::ExitInfoRa111(exitInfo));
}

TEST_F(SessionStartupTest, SbbsFindsTheCallersDorInfoAndLine) {
  ts::ExitInfoShortFields exitInfo;
  exitInfo.baudRate = 0;
  exitInfo.userRecord = 2;
  BuildSbbs(exitInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  const session::SessionInfo& info = Info();
  EXPECT_EQ(info.bbsKind, session::kBbsSbbs);
  EXPECT_EQ(info.nodeNumber, 2);
  EXPECT_EQ(info.comPort, 2);
  EXPECT_EQ(info.sysopName, "Sam Sysop");
  // The log belongs to the line directory, although this kind's DORINFO2.DEF lies in the system
  // directory.
  EXPECT_EQ(info.logFile, LinePath() + "SBBS.LOG");
  EXPECT_EQ(info.userAlias, "John Smith");
  EXPECT_EQ(info.exitInfo.kind, formats::ExitInfoKind::kSbbs);
  EXPECT_EQ(info.exitInfo.bytes, ts::ExitInfoSbbs(exitInfo));
}

TEST_F(SessionStartupTest, EzyComTakesLineComPortAndLogDirectory) {
  ts::ExitInfoEzyFields exitInfo;
  exitInfo.baudRate = 0;
  // The port is taken from the drop file itself; no DORINFO file is prepared in this test.
  exitInfo.comPort = 2;
  exitInfo.userName = "Carl Ezy";
  exitInfo.userAlias = "CE";
  exitInfo.timeLeftMinutes = 33;
  BuildEzyCom(3, exitInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  const session::SessionInfo& info = Info();
  EXPECT_EQ(info.bbsKind, session::kBbsEzyCom);
  // The line number given to BuildEzyCom comes back as the node number and again in the log name,
  // EZY3.LOG.
  EXPECT_EQ(info.nodeNumber, 3);
  EXPECT_EQ(info.comPort, 2);
  EXPECT_EQ(info.userName, "Carl Ezy");
  EXPECT_EQ(info.userAlias, "CE");
  EXPECT_EQ(info.timeLeftMinutes, 33);
  EXPECT_EQ(info.linePath, LinePath());
  EXPECT_EQ(info.logFile, sys + "/logs/EZY3.LOG");
  EXPECT_EQ(info.exitInfo.kind, formats::ExitInfoKind::kEzyCom);
  EXPECT_EQ(info.exitInfo.bytes, ts::ExitInfoEzy(exitInfo));
}

TEST_F(SessionStartupTest, RemoteCallerGetsOnlyTheClearScreenAndResetString) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 14400;
  BuildRa2(exitInfo);
  ts::DorInfoFields dorInfo;
  dorInfo.comLine = "COM2";
  ts::WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
  // The number must match the COM2 written above, since the start-up opens the port that DORINFO
  // names.
  ConnectLine(2);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_FALSE(Info().localSession);
  EXPECT_EQ(Info().baudRate, 14400);
  EXPECT_TRUE(platform::LineIsOpen());
  EXPECT_TRUE(ScreenShows("14400 Baud"));
  EXPECT_EQ(End(0), 0);
  EXPECT_FALSE(platform::LineIsOpen());
  // The first clear and home come from SessionClearScreen, the rest is the reset string. An exact
  // comparison also proves that the banner and the detection line stayed on the sysop's screen.
  EXPECT_EQ(CallerReceived(), "\x1B[2J\x1B[1;1H\x1B[0;37;40m\x1B[2J\x1B[1;1H");
}

TEST_F(SessionStartupTest, CarrierLostAtStartUpStillWritesTheDropFilesBack) {
  BuildRa2();  // rate 2400, COM1
  ts::DorInfoFields dorInfo;
  dorInfo.lineCount = 13;
  ts::WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
  ConnectLine(1);
  // The caller is gone before the start-up runs, yet the port still opens. The loss is noticed
  // only when output begins, after the session has become active.
  HangUpCaller();
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(ScreenShows("Carrier lost"));
  // The exit handler has cleared the flag again before the write-back, so this does not mean that
  // the session was never active.
  EXPECT_FALSE(Info().sessionActive);
  // The session had become active: the DORINFO file was rewritten to eleven lines.
  EXPECT_EQ(ts::SplitLines(ts::DorInfo(dorInfo)).size(), 13u);
  ts::Bytes rewritten = ts::ReadFile(LineFile("DORINFO1.DEF"));
  EXPECT_EQ(ts::SplitLines(std::string(rewritten.begin(), rewritten.end())).size(), 11u);
  ts::Bytes log = ts::ReadFile(SysFile("RA.LOG"));
  EXPECT_NE(std::string(log.begin(), log.end()).find(" DOOR Carrier lost\r\n"), std::string::npos);
}

TEST_F(SessionStartupTest, EzyComRemoteCallerOnTheDropFilesPort) {
  ts::ExitInfoEzyFields exitInfo;
  exitInfo.comPort = 2;
  BuildEzyCom(5, exitInfo);
  // The port comes from the drop file here, so the line is connected on its number, 2.
  ConnectLine(2);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_FALSE(Info().localSession);
  EXPECT_TRUE(platform::LineIsOpen());
  EXPECT_EQ(End(0), 0);
  EXPECT_EQ(CallerReceived(), "\x1B[2J\x1B[1;1H\x1B[0;37;40m\x1B[2J\x1B[1;1H");
}

TEST_F(SessionStartupTest, EzyComPortZeroWithARateIsStillRemote) {
  ts::ExitInfoEzyFields exitInfo;
  // For the other kinds port 0 would make the session local; here the start-up must go on and fail
  // to open COM0.
  exitInfo.comPort = 0;
  BuildEzyCom(5, exitInfo);
  ExpectStartupFailure(
      {Mark() + "Fehler: Fossil-Treiber nicht gefunden oder nicht f\x81r COM0 aktiviert!"});
}

TEST_F(SessionStartupTest, RateZeroMakesALocalSessionDespiteTheComPort) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildRa2(exitInfo);
  // A line is connected although it must stay unused: only then does the empty result of
  // CallerReceived() show that nothing was sent.
  ConnectLine(1);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_TRUE(Info().localSession);
  EXPECT_EQ(Info().comPort, 1);
  EXPECT_FALSE(platform::LineIsOpen());
  EXPECT_EQ(End(0), 0);
  EXPECT_EQ(CallerReceived(), "");
}

TEST_F(SessionStartupTest, ComPortZeroMakesALocalSession) {
  BuildRa2();  // rate 2400
  ts::DorInfoFields dorInfo;
  dorInfo.comLine = "COM0";
  ts::WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  // The rate stays as read, so the port alone made this session local.
  EXPECT_EQ(Info().baudRate, 2400);
  EXPECT_TRUE(Info().localSession);
  EXPECT_FALSE(platform::LineIsOpen());
}

TEST_F(SessionStartupTest, MissingFossilLineEndsWithTheFossilMessage) {
  BuildRa2();  // rate 2400, COM1
  ts::DorInfoFields dorInfo;
  dorInfo.comLine = "COM3";
  ts::WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
  // The port is pointed at a path that does not exist, so opening it fails whatever devices the
  // host has.
  SetEnv("MORV_COM3", temp.File("no-such-device"));
  auto before = Snapshot();
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(ScreenShows(
      Mark() + "Fehler: Fossil-Treiber nicht gefunden oder nicht f\x81r COM3 aktiviert!"));
  EXPECT_FALSE(Info().sessionActive);
  // The failure comes before sessionActive is set, so the exit handler writes nothing back and
  // every file must be unchanged.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SessionStartupTest, NoBbsShowsTheNoticeAndEnds) {
  auto before = Snapshot();
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Info().bbsKind, session::kBbsNone);
  EXPECT_FALSE(Info().sessionActive);
  // Banner (three lines and an empty one), then the ten lines in four
  // groups, each followed by an empty line.
  session::BannerText banner = session::Banner();
  EXPECT_EQ(Row(1), banner.firstLine);
  // The version is spelled out here, so a change of kSessionVersion needs a change of this line
  // too.
  EXPECT_EQ(Row(2), banner.secondStart + "1.00" + banner.secondEnd);
  EXPECT_EQ(Row(3), banner.thirdLine);
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(platform::ScreenAttr(1, 1), 15);
  EXPECT_EQ(platform::ScreenAttr(1, 2), 10);
  // The banner fills rows 1 to 4. Ten lines and four empty ones follow, so the notice takes rows 5
  // to 18.
  int row = 5;
  int lines = 0;
  for (const auto& group : session::NoBbsNotice()) {
    for (const std::string& text : group) {
      EXPECT_EQ(Row(row), text);
      EXPECT_EQ(platform::ScreenAttr(1, row), 7);
      ++row;
      ++lines;
    }
    EXPECT_EQ(Row(row), "");
    ++row;
  }
  EXPECT_EQ(lines, 10);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SessionStartupTest, DetectionLineFollowsTheBanner) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildRa2(exitInfo);
  // Without this file the start-up ends before it clears the screen, which leaves the detection
  // line on row 5 to be read.
  std::remove(LineFile("DORINFO1.DEF").c_str());
  EXPECT_EQ(Start(), 0);  // stops at the DORINFO step
  EXPECT_EQ(Row(5), session::DetectionLine("RemoteAccess 2.0x"));
  EXPECT_EQ(Row(6), Mark() + "Fehler: Konnte DORINFO1.DEF nirgends finden!");
  EXPECT_EQ(Row(7), "");
}

TEST_F(SessionStartupTest, TestModeCapturesTheMissingDorInfoMessage) {
  CaptureFileTurn turn;
  BuildRa2();
  std::remove(LineFile("DORINFO1.DEF").c_str());
  SetParameters({"/WHO", "-test"});
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Row(6), Mark() + "Fehler: Konnte DORINFO1.DEF nirgends finden!");
  EXPECT_EQ(Row(7), "");
  std::string capture = session::Init().programDir + "DOOR.ANS";
  ts::Bytes captured = ts::ReadFile(capture);
  // Only the failure goes through the session's output, so banner and detection line are absent.
  // The second line end is the empty line after the message.
  EXPECT_EQ(std::string(captured.begin(), captured.end()),
            Mark() + "Fehler: Konnte DORINFO1.DEF nirgends finden!\r\n\r\n");
  std::remove(capture.c_str());
}

TEST_F(SessionStartupTest, TestModeShowsTheReport) {
  CaptureFileTurn turn;
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  exitInfo.userName = "Tess Tester";
  BuildRa2(exitInfo);
  SetParameters({"/WHO", "-test"});
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_TRUE(session::TestMode());
  // The report starts with an empty line on the cleared screen, so its heading is on row 2.
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(2), "Infos about the detected parameters:");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Row(4), "System-Path                       : " + SysPath());
  EXPECT_EQ(Row(5), "Line-Path (where EXITINFO.BBS is) : " + LinePath());
  EXPECT_EQ(Row(6), "");
  EXPECT_EQ(Row(7), "User                              : Tess Tester");
  EXPECT_EQ(Row(8), "SysOp                             : Sam Sysop");
  EXPECT_EQ(Row(9), "");
  EXPECT_NE(Row(25).find("Tess Tester"), std::string::npos);
  // Both cursors where the caller's is after the reset string.
  EXPECT_EQ(session::Output().cursorColumn, 1);
  EXPECT_EQ(session::Output().cursorRow, 1);
  EXPECT_EQ(platform::CrtWhereX(), 1);
  EXPECT_EQ(platform::CrtWhereY(), 1);
  // The 100 ms after the banner and the 2 s after the report.
  EXPECT_GE(clock.monotonic, 2100);
  // The capture is buffered, and the exit handler closes it; the file is complete only after this
  // call.
  EXPECT_EQ(End(0), 0);
  std::string capture = session::Init().programDir + "DOOR.ANS";
  ts::Bytes captured = ts::ReadFile(capture);
  // The report is missing from the capture, which holds the same bytes a remote caller receives.
  EXPECT_EQ(std::string(captured.begin(), captured.end()),
            "\x1B[2J\x1B[1;1H\x1B[0;37;40m\x1B[2J\x1B[1;1H");
  std::remove(capture.c_str());
}

}  // namespace
}  // namespace session_test
