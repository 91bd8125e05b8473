// The BBS configuration and user files: where each is looked for, the
// fields taken, and the messages of their failures.
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "session/session_startup_test_fixture.h"

namespace session_test {
namespace {

using session::Info;

// Runs the session startup on directories filled by the fixture and checks either the failure
// message or the fields that arrive in Info(). Failures are rows of a table: arrange builds a
// complete BBS of one kind and then spoils it, and lines gives the message expected. A single
// parameterised test runs the rows, while ConfigFilesTest holds the successful starts and one
// failure with a message of its own form. The fixture class is declared ahead because the row type
// and the class refer to each other.
class BbsConfigTest;

// The expected lines are a function, not text, because some contain paths in the temporary
// directory, which exist only once the fixture does.
struct FailureCase {
  const char* label;
  std::function<void(BbsConfigTest&)> arrange;
  std::function<std::vector<std::string>(BbsConfigTest&)> lines;
};

// GoogleTest finds this by argument lookup and prints the label for a failing row; otherwise it
// would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

// The helpers are public because the lambdas in the table are not members of the class.
class BbsConfigTest : public StartupTest, public ::testing::WithParamInterface<FailureCase> {
 public:
  std::string Users() const { return temp.path() + "/users/"; }
  void Remove(const std::string& path) { std::remove(path.c_str()); }
  // Rewrites an existing file with its first bytes kept. A size above the present one would pad it
  // with zeros instead.
  void Truncate(const std::string& path, size_t size) {
    ts::Bytes bytes = ts::ReadFile(path);
    bytes.resize(size);
    ts::WriteFile("", path, bytes);
  }
};

// The record number counts from 0, so ShortDropFile(0) stands for the first user in the file.
ts::ExitInfoShortFields ShortDropFile(uint16_t record) {
  ts::ExitInfoShortFields fields;
  fields.baudRate = 0;
  fields.userRecord = record;
  return fields;
}

std::vector<std::string> Lines(std::string text) { return {Mark() + text}; }

const FailureCase kFailures[] = {
    {"ConfigRaShortInLinePath",
     [](BbsConfigTest& t) {
       t.BuildRa2();
       // One byte below the 6331 that detection looks for. The short copy goes into the line path,
       // which is read first, so the system path's copy can keep its identifying size.
       ts::WriteFile(t.line, "CONFIG.RA", ts::FilledBlock(6330));
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von CONFIG.RA !"); }},
    {"ConfigRa111ShortInLinePath",
     [](BbsConfigTest& t) {
       t.BuildRa111(ShortDropFile(0));
       // The same arrangement for the older layout, one byte below 3186.
       ts::WriteFile(t.line, "CONFIG.RA", ts::FilledBlock(3185));
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von CONFIG.RA !"); }},
    {"UsersXiMissing",
     [](BbsConfigTest& t) {
       t.BuildRa111(ShortDropFile(0));
       t.Remove(t.Users() + "USERSXI.BBS");
     },
     [](BbsConfigTest& t) {
       return Lines("Fehler: " + t.Users() + "USERSXI.BBS nicht gefunden!");
     }},
    {"UsersXiRecordBeyondTheEnd",
     [](BbsConfigTest& t) {
       t.BuildRa111(ShortDropFile(4));
       // Four records are numbered 0 to 3, so record 4 would start exactly where the file ends.
       ts::WriteUsersXiBbs(t.Users(), 4);
     },
     [](BbsConfigTest& t) {
       return Lines("Fehler (100) beim Lesen von " + t.Users() + "USERSXI.BBS !");
     }},
    {"UsersXiRecordHundredOneByteShort",  // record 100 lies at 25300..25552
     [](BbsConfigTest& t) {
       t.BuildRa111(ShortDropFile(100));
       // 100 * 253 + 252 is 25552 bytes, one fewer than the end of record 100 needs.
       ts::WriteFile(t.Users(), "USERSXI.BBS", ts::FilledBlock(100 * ts::kUsersXiRecordSize + 252));
     },
     [](BbsConfigTest& t) {
       return Lines("Fehler (100) beim Lesen von " + t.Users() + "USERSXI.BBS !");
     }},
    {"UsersXiEmptyDirectoryMeansTheRoot",
     [](BbsConfigTest& t) {
       t.BuildRa111(ShortDropFile(0));
       ts::ConfigRaFields config;
       config.size = ts::kConfigRa111Size;
       config.userFilesDirectory = "";
       // Replaces the configuration in the system path. The row expects that no USERSXI.BBS lies
       // in the root of the machine running the test.
       ts::WriteConfigRa(t.sys, config);
     },
     [](BbsConfigTest&) { return Lines("Fehler: /USERSXI.BBS nicht gefunden!"); }},
    {"ConfigProShortNamesTheLinePath",
     [](BbsConfigTest& t) {
       t.BuildProBoard();
       // One byte below the full 2000; the message then carries the line path in front of the
       // name.
       ts::WriteFile(t.line, "CONFIG.PRO", ts::FilledBlock(1999));
     },
     [](BbsConfigTest&) {
       return Lines("Fehler (100) beim Lesen von " + StartupTest::LinePath() + "CONFIG.PRO !");
     }},
    {"ModemProNowhere",
     [](BbsConfigTest& t) {
       t.BuildProBoard();
       t.Remove(t.LineFile("MODEM.PRO"));
     },
     [](BbsConfigTest&) { return Lines("Fehler: Konnte MODEM.PRO nirgends finden!"); }},
    {"ModemProShortInLinePath",
     [](BbsConfigTest& t) {
       t.BuildProBoard();
       t.Truncate(t.LineFile("MODEM.PRO"), 985);
       // An intact copy waits in the system path, yet the startup must fail: the search ends at
       // the first file that opens, whatever its length.
       ts::WriteModemPro(t.sys, {});
     },
     [](BbsConfigTest&) {
       return Lines("Fehler (100) beim Lesen von " + StartupTest::LinePath() + "MODEM.PRO !");
     }},
    {"ModemProShortInSystemPath",
     [](BbsConfigTest& t) {
       t.BuildProBoard();
       // Without the line path's copy the search falls through to the system path, which the
       // message must then name.
       t.Remove(t.LineFile("MODEM.PRO"));
       ts::WriteFile(t.sys, "MODEM.PRO", ts::FilledBlock(10));
     },
     [](BbsConfigTest& t) {
       return Lines("Fehler (100) beim Lesen von " + t.SysPath() + "MODEM.PRO !");
     }},
    {"SUsersRecordBeyondTheEnd",
     [](BbsConfigTest& t) {
       t.BuildSbbs(ShortDropFile(100));
       // A hundred records are numbered 0 to 99, so nothing is left to read for record 100.
       ts::WriteSUsersBbs(t.sys, 100);
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von SUSERS.BBS !"); }},
    {"SUsersRecordHundredOneByteShort",  // record 100 lies at 68400..69083
     [](BbsConfigTest& t) {
       t.BuildSbbs(ShortDropFile(100));
       // 100 * 684 + 683 is 69083 bytes, one short of the 69084 that record 100 needs.
       ts::WriteFile(t.sys, "SUSERS.BBS", ts::FilledBlock(100 * ts::kSUsersRecordSize + 683));
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von SUSERS.BBS !"); }},
    {"ConfigBbsShortInLinePath",
     [](BbsConfigTest& t) {
       t.BuildSbbs(ShortDropFile(0));
       // One byte below the 9711 by which SBBS is detected, again in the line path so that the
       // identifying copy stays whole.
       ts::WriteFile(t.line, "CONFIG.BBS", ts::FilledBlock(9710));
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von CONFIG.BBS !"); }},
    {"ConstantEzyMissing",
     [](BbsConfigTest& t) {
       t.BuildEzyCom(3);
       t.Remove(t.SysFile("CONSTANT.EZY"));
     },
     [](BbsConfigTest&) { return Lines("Fehler: CONSTANT.EZY nicht gefunden!"); }},
    {"ConstantEzyShort",
     [](BbsConfigTest& t) {
       t.BuildEzyCom(3);
       // EzyCom is detected by MESSAGES.EZY, so this file can be shortened in the system path
       // without changing the kind found.
       t.Truncate(t.SysFile("CONSTANT.EZY"), 511);
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von CONSTANT.EZY !"); }},
    {"ConstantEzyShortInLinePath",
     [](BbsConfigTest& t) {
       t.BuildEzyCom(3);
       // The good copy in the system path is not tried once this one has opened.
       ts::WriteFile(t.line, "CONSTANT.EZY", ts::FilledBlock(511));
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von CONSTANT.EZY !"); }},
    {"EzyLineConfigOfTheLinePathFirst",
     [](BbsConfigTest& t) {
       t.BuildEzyCom(3);
       // The system path still has its own CONFIG.3, so the error proves that the line path's file
       // was chosen.
       ts::WriteFile(t.line, "CONFIG.3", ts::FilledBlock(6143));
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von CONFIG.3 !"); }},
    {"EzyConfigNowhere",
     [](BbsConfigTest& t) {
       t.BuildEzyCom(3);
       t.Remove(t.SysFile("CONFIG.3"));
       ts::WriteConfigEzy(t.sys, "CONFIG.4", {});
     },
     [](BbsConfigTest&) { return Lines("Fehler: CONFIG.EZY nicht gefunden!"); }},
    {"EzyConfigShortNamesTheLine",
     [](BbsConfigTest& t) {
       t.BuildEzyCom(3);
       t.Remove(t.SysFile("CONFIG.3"));
       // The file read is CONFIG.EZY, but the message is built from the line number and says
       // CONFIG.3.
       ts::WriteFile(t.sys, "CONFIG.EZY", ts::FilledBlock(6143));
     },
     [](BbsConfigTest&) { return Lines("Fehler (100) beim Lesen von CONFIG.3 !"); }},
};

TEST_P(BbsConfigTest, FailureShowsItsMessageAndTouchesNothing) {
  // Must run before the lines are asked for and before the startup, which reads the files it
  // leaves behind.
  GetParam().arrange(*this);
  ExpectStartupFailure(GetParam().lines(*this));
}

// The label becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Failures, BbsConfigTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& param) {
                           return param.param.label;
                         });

using ConfigFilesTest = StartupTest;

TEST_F(ConfigFilesTest, SUsersMissingMessageHasNoClosingMark) {
  BuildSbbs(ShortDropFile(0));
  std::remove(SysFile("SUSERS.BBS").c_str());
  // DOS error 2 is "file not found", shown with two digits.
  ExpectStartupFailure({Mark() +
                        "Fehler (02) beim \x99"
                        "ffnen von " +
                        SysPath() + "SUSERS.BBS"});
}

TEST_F(ConfigFilesTest, SbbsRecordHundredIsReadAtByte68400) {
  BuildSbbs(ShortDropFile(100));  // 101 records: the last one ends at 69084
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().userRecord, 100);
}

TEST_F(ConfigFilesTest, Ra111RecordHundredIsReadAtByte25300) {
  BuildRa111(ShortDropFile(100));  // 101 records: the last one ends at 25553
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().userRecord, 100);
}

TEST_F(ConfigFilesTest, ConfigRaOfTheLinePathComesFirst) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildRa2(exitInfo);
  ts::ConfigRaFields config;
  config.sysopName = "Line Sysop";
  config.logFile = "/line/RA.LOG";
  // The system path keeps the configuration written by BuildRa2, so the values below can come from
  // this copy alone.
  ts::WriteConfigRa(line, config);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().sysopName, "Line Sysop");
  EXPECT_EQ(Info().logFile, "/line/RA.LOG");
}

TEST_F(ConfigFilesTest, ProBoardModemProOnlyInTheSystemPath) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildProBoard(exitInfo);
  std::remove(LineFile("MODEM.PRO").c_str());
  ts::WriteModemPro(sys, {3});
  ts::DorInfoFields dorInfo;
  dorInfo.comLine = "COM2";
  ts::WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().comPort, 2);
}

TEST_F(ConfigFilesTest, ProBoardSysopNameWithoutZeroByteIsEmpty) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildProBoard(exitInfo);
  // The 36 characters leave no room for a zero byte, and a name without its end is taken as empty,
  // not cut off.
  ts::WriteConfigPro(sys, {std::string(36, 'S')});
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().sysopName, "");
}

TEST_F(ConfigFilesTest, ProBoardSysopNameOfThirtyFiveCharacters) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildProBoard(exitInfo);
  // With one character fewer the terminating zero fits, so 35 is the longest name that is kept.
  ts::WriteConfigPro(sys, {std::string(35, 'S')});
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().sysopName, std::string(35, 'S'));
}

TEST_F(ConfigFilesTest, EzyComLineSpecificConfigurationComesFirst) {
  ts::ExitInfoEzyFields exitInfo;
  exitInfo.baudRate = 0;
  BuildEzyCom(2, exitInfo);
  ts::WriteConfigEzy(sys, "CONFIG.2", {"/logs/line2/"});  // ends in a separator already
  // The general file has the better directory and the numbered one the better name; the name
  // decides.
  ts::WriteConfigEzy(line, "CONFIG.EZY", {"/logs/general"});
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().logFile, "/logs/line2/EZY2.LOG");
}

TEST_F(ConfigFilesTest, EzyComFallsBackToConfigEzy) {
  ts::ExitInfoEzyFields exitInfo;
  exitInfo.baudRate = 0;
  BuildEzyCom(2, exitInfo);
  std::remove(SysFile("CONFIG.2").c_str());
  // The directory has no separator at its end. The one added matches the backslashes already in
  // it, where a path with slashes gets a slash.
  ts::WriteConfigEzy(sys, "CONFIG.EZY", {"C:\\EZY\\LOGS"});
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().logFile, "C:\\EZY\\LOGS\\EZY2.LOG");
}

TEST_F(ConfigFilesTest, EzyComLineZeroLogsAsLineOne) {
  ts::ExitInfoEzyFields exitInfo;
  exitInfo.baudRate = 0;
  BuildEzyCom(0, exitInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  // The session itself must carry the changed number, not just the log's name.
  EXPECT_EQ(Info().nodeNumber, 1);
  EXPECT_EQ(Info().logFile, sys + "/logs/EZY1.LOG");
}

}  // namespace
}  // namespace session_test
