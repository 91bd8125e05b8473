// The DORINFO drop files: the COM port of line 4, the SBBS search for the
// caller's file, and the rewrite with the remaining minutes on exit.
#include "session/dorinfo.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "session/session_startup_test_fixture.h"
#include "support/faulty_file_calls.h"

namespace session_test {
namespace {

using session::Info;

using DorInfoTest = StartupTest;

// Runs whole sessions against DORINFO files written into temporary line and system directories.
// Each test builds a BBS setup, changes or removes drop files, and then either expects a start-up
// failure or starts the session and looks at Info(). The tests of the rewrite go on to End and
// compare the files on disk byte for byte or line by line. Changes to the files must come between
// the Build call and Start, since Start is what reads them.
std::string TextOf(const ts::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Baud rate 0 marks the session as local already when EXITINFO is read, so the COM port in DORINFO
// can be varied without a serial line being involved.
ts::ExitInfoBbsFields LocalCaller() {
  ts::ExitInfoBbsFields fields;
  fields.baudRate = 0;
  return fields;
}

TEST_F(DorInfoTest, LinePathComesBeforeTheSystemPath) {
  BuildRa2(LocalCaller());
  ts::DorInfoFields inSystem;
  inSystem.comLine = "COM4";
  ts::WriteDorInfo(sys, "DORINFO1.DEF", inSystem);
  ts::DorInfoFields inLine;
  inLine.comLine = "COM2";
  ts::WriteDorInfo(line, "DORINFO1.DEF", inLine);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().comPort, 2);
}

TEST_F(DorInfoTest, ThreeLineFileGivesComPortZero) {
  BuildRa2();  // rate 2400: only the COM port makes it local
  ts::DorInfoFields fields;
  fields.lineCount = 3;
  ts::WriteDorInfo(line, "DORINFO1.DEF", fields);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().comPort, 0);
  EXPECT_TRUE(Info().localSession);
}

TEST_F(DorInfoTest, FoundOnlyInTheSystemPath) {
  BuildRa2(LocalCaller());
  std::remove(LineFile("DORINFO1.DEF").c_str());
  ts::DorInfoFields fields;
  fields.comLine = "COM3";
  ts::WriteDorInfo(sys, "DORINFO1.DEF", fields);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().comPort, 3);
  // The end still reports success: a DORINFO file that cannot be opened for the rewrite is
  // skipped, not treated as an error.
  EXPECT_EQ(End(0), 0);
  // Not rewritten: the rewrite looks in the line path only.
  EXPECT_EQ(TextOf(ts::ReadFile(SysFile("DORINFO1.DEF"))), ts::DorInfo(fields));
  EXPECT_FALSE(ts::PathExists(LineFile("DORINFO1.DEF")));
  EXPECT_FALSE(ts::PathExists(LineFile("DORINFO1.TMP")));
}

TEST_F(DorInfoTest, NowhereIsAFailure) {
  BuildRa2();
  std::remove(LineFile("DORINFO1.DEF").c_str());
  ExpectStartupFailure({Mark() + "Fehler: Konnte DORINFO1.DEF nirgends finden!"});
}

TEST_F(DorInfoTest, SbbsWithoutTheCallersFileIsAFailure) {
  ts::ExitInfoShortFields exitInfo;
  // DORINFO files exist, but none carries this name. The message is the same as when there are no
  // files at all.
  exitInfo.userName = "Nobody Here";
  BuildSbbs(exitInfo);
  ExpectStartupFailure({Mark() + "Fehler: Keine " + SysPath() + "DORINFO?.DEF gefunden !"});
}

TEST_F(DorInfoTest, SbbsWithoutAnyDorInfoIsAFailure) {
  BuildSbbs();
  std::remove(SysFile("DORINFO1.DEF").c_str());
  std::remove(SysFile("DORINFO2.DEF").c_str());
  ExpectStartupFailure({Mark() + "Fehler: Keine " + SysPath() + "DORINFO?.DEF gefunden !"});
}

TEST_F(DorInfoTest, SbbsNameMustMatchInCapitals) {
  BuildSbbs();
  // Removes the file that would match, so that only the mixed-case one is left to be tried.
  std::remove(SysFile("DORINFO2.DEF").c_str());
  ts::DorInfoFields mixedCase;
  mixedCase.firstName = "John";
  mixedCase.lastName = "Smith";
  ts::WriteDorInfo(sys, "DORINFO4.DEF", mixedCase);
  ExpectStartupFailure({Mark() + "Fehler: Keine " + SysPath() + "DORINFO?.DEF gefunden !"});
}

TEST_F(DorInfoTest, SbbsCallerOnLineTwoIsRewrittenOnExit) {
  ts::ExitInfoShortFields exitInfo;
  exitInfo.baudRate = 0;
  exitInfo.timeLeftMinutes = 40;
  BuildSbbs(exitInfo);
  // Kept to show that the rewrite touches the caller's own file and not that of another line.
  ts::Bytes lineOneBefore = ts::ReadFile(SysFile("DORINFO1.DEF"));
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().nodeNumber, 2);
  EXPECT_EQ(Info().comPort, 2);
  Info().timeLeftMinutes = 38;
  EXPECT_EQ(End(0), 0);
  std::vector<std::string> lines = ts::SplitLines(TextOf(ts::ReadFile(SysFile("DORINFO2.DEF"))));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[3], "COM2");
  EXPECT_EQ(lines[10], "38");
  EXPECT_EQ(ts::ReadFile(SysFile("DORINFO1.DEF")), lineOneBefore);
  EXPECT_FALSE(ts::PathExists(SysFile("DORINFO2.TMP")));
}

TEST_F(DorInfoTest, SbbsComPortZeroMakesTheSessionLocal) {
  BuildSbbs();  // rate 2400
  ts::DorInfoFields caller;
  // The rate alone would make this a remote session; port 0 in the matching file turns it into a
  // local one, and no line is opened.
  caller.comLine = "COM0";
  ts::WriteDorInfo(sys, "DORINFO2.DEF", caller);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_TRUE(Info().localSession);
  EXPECT_FALSE(platform::LineIsOpen());
}

TEST_F(DorInfoTest, RewriteKeepsTenLinesAndAddsTheMinutes) {
  // The result has eleven lines in each case. Of 13 lines the last three give way to the minutes,
  // of 11 only the last is replaced, 7 are followed by three empty lines, and 10 simply gain one.
  struct Case {
    size_t lineCount;
    uint16_t minutes;
  } cases[] = {{13, 17}, {11, 5}, {7, 0}, {10, 1440}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineCount);
    ts::DorInfoFields fields;
    fields.lineCount = c.lineCount;
    fields.location = std::string(300, 'L');  // line 9: cut to 255 characters
    BuildRa2(LocalCaller());
    ts::WriteDorInfo(line, "DORINFO1.DEF", fields);
    ASSERT_EQ(Start(), kSessionOpened);
    Info().timeLeftMinutes = c.minutes;
    EXPECT_EQ(End(0), 0);

    std::vector<std::string> before = ts::SplitLines(ts::DorInfo(fields));
    std::string expected;
    // Builds the expected text by the same rules: missing lines become empty, long ones are cut,
    // and each line ends in CR LF.
    for (size_t i = 0; i < 10; ++i) {
      std::string old = i < before.size() ? before[i] : "";
      if (old.size() > 255) old.resize(255);
      expected += old + "\r\n";
    }
    expected += std::to_string(c.minutes) + "\r\n";
    EXPECT_EQ(TextOf(ts::ReadFile(LineFile("DORINFO1.DEF"))), expected);
    EXPECT_FALSE(ts::PathExists(LineFile("DORINFO1.TMP")));
    // Gives the next case fresh directories and a fresh session. SetUp also runs after the last
    // case, which leaves a valid fixture for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(DorInfoTest, FailingRewriteKeepsTheOldFileAndEndsWithARunTimeError) {
  BuildRa2(LocalCaller());
  std::string original = TextOf(ts::ReadFile(LineFile("DORINFO1.DEF")));
  ASSERT_EQ(Start(), kSessionOpened);
  // The new file cannot take the old one's place.
  int code = 0;
  {
    // The fault hits the temporary file that is written beside the old one. HitCall confirms that
    // the fault really struck, as otherwise the test could pass for another reason. The block ends
    // the fault before the directory is checked.
    ts::FaultyFileCalls faults({0, "DORINFO1.DEF.~", EROFS});
    code = End(0);
    EXPECT_EQ(faults.HitCall(), "open");
  }
  // The read-only error surfaces as DOS error 5, access denied.
  EXPECT_EQ(code, 5);
  EXPECT_EQ(TextOf(ts::ReadFile(LineFile("DORINFO1.DEF"))), original);
  // No temporary file may stay behind after the failure either.
  for (const auto& entry : std::filesystem::directory_iterator(line))
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
}

// Links planted at the name the rewrite once used (DORINFO1.TMP) and at the
// drop files by another user: a normal end leaves the files they point to
// as they were, and the drop files regular files.
TEST_F(DorInfoTest, PlantedLinksAreNeverWrittenThrough) {
  BuildRa2(LocalCaller());
  ts::WriteFile(temp.path(), "victim", ts::FilledBlock(40));
  ts::Bytes victim = ts::ReadFile(temp.File("victim"));
  ASSERT_EQ(symlink(temp.File("victim").c_str(), LineFile("DORINFO1.TMP").c_str()), 0);
  ASSERT_EQ(Start(), kSessionOpened);
  // Giving a link to another user takes root. Without it only the .TMP link is tested, and the
  // test reports itself as skipped at the end.
  bool planted = geteuid() == 0;
  if (planted) {  // another user's links at the files themselves, made after they were read
    for (const char* name : {"DORINFO1.DEF", "EXITINFO.BBS"}) {
      std::remove(LineFile(name).c_str());
      ASSERT_EQ(symlink(temp.File("victim").c_str(), LineFile(name).c_str()), 0);
      // lchown changes the owner of the link itself; chown would follow it and change the victim
      // file.
      ASSERT_EQ(lchown(LineFile(name).c_str(), 65534, 65534), 0);
    }
  }
  EXPECT_EQ(End(0), 0);
  EXPECT_EQ(ts::ReadFile(temp.File("victim")), victim);
  for (const char* name : {"DORINFO1.DEF", "EXITINFO.BBS"}) {
    struct stat st {};
    // lstat looks at the name itself. With stat, a link left in place would pass as the regular
    // file it points to.
    ASSERT_EQ(lstat(LineFile(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
  }
  if (!planted) GTEST_SKIP() << "links of another user need root; the .TMP link was checked";
}

}  // namespace
}  // namespace session_test
