// The EXITINFO drop files: where they are looked for, the fields taken, the
// EzyCom /N= parameter, and the messages of their failures.
#include "session/drop_exitinfo.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/byte_fields.h"
#include "session/session_startup_test_fixture.h"

namespace session_test {
namespace {

using session::Info;

// The literal is split after \x81, the code page 437 byte for the u umlaut, because a hex escape
// takes in every hex digit that follows and would swallow the "be" of "ber".
const std::string kMenuType7 =
    "    Bitte das Door NUR direkt \x81"
    "ber Menu-Typ 7 aufrufen!";

// Declared ahead because FailureCase's functions take the fixture, while the fixture's base class
// needs FailureCase.
class DropFileTest;

// One way for start-up to fail: arrange breaks a built installation, and lines gives the expected
// message. The lines come from a function because they can contain paths that only the running
// fixture knows.
struct FailureCase {
  const char* label;
  std::function<void(DropFileTest&)> arrange;
  std::function<std::vector<std::string>(DropFileTest&)> lines;
};

// GoogleTest finds this by argument lookup and prints the label instead of the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class DropFileTest : public StartupTest, public ::testing::WithParamInterface<FailureCase> {
 public:
  // Rewrites the file with its first size bytes. A size above the present one would pad it with
  // zeros instead, so the cases pass smaller ones.
  void Truncate(const std::string& path, size_t size) {
    ts::Bytes bytes = ts::ReadFile(path);
    bytes.resize(size);
    ts::WriteFile("", path, bytes);
  }
};

// The fixture parameter is unused but gives the function the signature of FailureCase::lines. The
// message names the current directory, since linePath is not yet set when the search fails.
std::vector<std::string> NotFoundInLinePath(DropFileTest&) {
  return {Mark() + "Fehler: Die EXITINFO.BBS wurde nicht im Line-Pfad " + StartupTest::LinePath() +
              " gefunden!",
          "", kMenuType7};
}

// Each label becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores.
const FailureCase kFailures[] = {
    {"Ra2DropFileNowhere",
     [](DropFileTest& t) {
       t.BuildRa2();
       // The system path is searched as well, so this case relies on the build putting no copy
       // there.
       std::remove(t.LineFile("EXITINFO.BBS").c_str());
     },
     NotFoundInLinePath},
    {"SbbsDropFileNowhere",
     [](DropFileTest& t) {
       t.BuildSbbs();
       std::remove(t.LineFile("EXITINFO.BBS").c_str());
     },
     NotFoundInLinePath},
    {"Ra2DropFileOneByteShort",
     [](DropFileTest& t) {
       t.BuildRa2();
       // The layout has 2363 bytes; with 2362 the block cannot be filled and the read reports 100,
       // the DOS-era code for a disk read error.
       t.Truncate(t.LineFile("EXITINFO.BBS"), 2362);
     },
     [](DropFileTest&) -> std::vector<std::string> {
       return {Mark() + "Fehler (100) beim Lesen von EXITINFO.BBS !"};
     }},
    {"ProBoardDropFileOfRa111Size",
     [](DropFileTest& t) {
       t.BuildProBoard();
       // The BBS kind chooses the layout, not the file's size, so the shorter RemoteAccess 1.11
       // file fails as a short read under ProBoard.
       ts::WriteExitInfoRa111(t.line, {});
     },
     [](DropFileTest&) -> std::vector<std::string> {
       return {Mark() + "Fehler (100) beim Lesen von EXITINFO.BBS !"};
     }},
    {"Ra111DropFileShort",
     [](DropFileTest& t) {
       t.BuildRa111();
       t.Truncate(t.LineFile("EXITINFO.BBS"), 1492);
     },
     [](DropFileTest&) -> std::vector<std::string> {
       return {Mark() + "Fehler (100) beim Lesen von EXITINFO.BBS !"};
     }},
    {"SbbsDropFileOneByteShort",
     [](DropFileTest& t) {
       t.BuildSbbs();
       t.Truncate(t.LineFile("EXITINFO.BBS"), 643);
     },
     [](DropFileTest&) -> std::vector<std::string> {
       return {Mark() + "Fehler (100) beim Lesen von EXITINFO.BBS !"};
     }},
    {"SbbsDropFileEmpty",
     [](DropFileTest& t) {
       t.BuildSbbs();
       // An empty file still opens, so the failure is the read error and not the "nicht gefunden"
       // message.
       t.Truncate(t.LineFile("EXITINFO.BBS"), 0);
     },
     [](DropFileTest&) -> std::vector<std::string> {
       return {Mark() + "Fehler (100) beim Lesen von EXITINFO.BBS !"};
     }},
    {"EzyComWithoutNodeParameter",
     [](DropFileTest& t) {
       t.BuildEzyCom(3);
       // "/NODE=3" loses its first character and leaves "NODE=3", which does not begin with "N=",
       // so no line number is found.
       t.SetParameters({"/WHO", "/NODE=3"});
     },
     [](DropFileTest&) -> std::vector<std::string> {
       return {"", Mark() + "Parameter /N=<Nodenummer> nicht gesetzt!"};
     }},
    {"EzyComDropFileMissing",
     [](DropFileTest& t) {
       t.BuildEzyCom(3);
       std::remove(t.SysFile("EXITINFO.3").c_str());
       ts::WriteExitInfoEzy(t.line, 3, {});  // not looked for in the current directory
     },
     [](DropFileTest& t) -> std::vector<std::string> {
       return {Mark() + "Fehler: Die Datei " + t.SysPath() + "EXITINFO.3 nicht gefunden!", "",
               kMenuType7};
     }},
    {"EzyComNodeNotANumberLooksForLineZero",
     [](DropFileTest& t) {
       t.BuildEzyCom(3);
       // "X" is no number and gives 0, yet the parameter counts as given, so the door looks for
       // EXITINFO.0 instead of reporting a missing /N=.
       t.SetParameters({"/N=X"});
     },
     [](DropFileTest& t) -> std::vector<std::string> {
       return {Mark() + "Fehler: Die Datei " + t.SysPath() + "EXITINFO.0 nicht gefunden!", "",
               kMenuType7};
     }},
    {"EzyComDropFileShort",
     [](DropFileTest& t) {
       t.BuildEzyCom(3);
       t.Truncate(t.SysFile("EXITINFO.3"), 1027);
     },
     [](DropFileTest& t) -> std::vector<std::string> {
       return {Mark() + "Fehler (100) beim Lesen von " + t.SysPath() + "EXITINFO.3 !"};
     }},
};

// Runs once for each entry of kFailures; the damage is done before start-up is tried.
TEST_P(DropFileTest, FailureShowsItsMessageAndTouchesNothing) {
  GetParam().arrange(*this);
  ExpectStartupFailure(GetParam().lines(*this));
}

INSTANTIATE_TEST_SUITE_P(Failures, DropFileTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& param) {
                           return param.param.label;
                         });

using ExitInfoTest = StartupTest;

// The two copies differ only in the user name, which therefore shows which one was read. linePath
// is filled because the first place tried succeeded.
TEST_F(ExitInfoTest, CurrentDirectoryComesBeforeTheSystemPath) {
  ts::ExitInfoBbsFields inSystem;
  inSystem.baudRate = 0;
  inSystem.userName = "System Copy";
  ts::ExitInfoBbsFields inLine = inSystem;
  inLine.userName = "Line Copy";
  BuildRa2(inLine);
  ts::WriteExitInfoBbs(sys, inSystem);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().userName, "Line Copy");
  EXPECT_EQ(Info().linePath, LinePath());
}

// With linePath empty, the write-back name is the bare "EXITINFO.BBS", which lands in the current
// directory even though the file was read from the system path.
TEST_F(ExitInfoTest, OnlyInTheSystemPathLeavesTheLinePathEmpty) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  exitInfo.userName = "System Copy";
  exitInfo.timeLeftMinutes = 30;
  BuildRa2(exitInfo);
  std::remove(LineFile("EXITINFO.BBS").c_str());
  ts::WriteExitInfoBbs(sys, exitInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().userName, "System Copy");
  EXPECT_EQ(Info().linePath, "");
  // Changes the 30 minutes read to 9, so that the written file can be told from the one read.
  Info().timeLeftMinutes = 9;
  EXPECT_EQ(End(0), 0);
  // Written into the current directory; the system path's copy is untouched.
  ts::Bytes expected = ts::ExitInfoBbs(exitInfo);
  // Compared before expected is patched: the system copy must still hold the 30 minutes.
  EXPECT_EQ(ts::ReadFile(SysFile("EXITINFO.BBS")), expected);
  // The minutes left are the 16-bit field at offset 1293; all other bytes must come back exactly
  // as they were read.
  platform::PutU16(expected.data(), 1293, 9);
  EXPECT_EQ(ts::ReadFile(LineFile("EXITINFO.BBS")), expected);
}

TEST_F(ExitInfoTest, NamesAreCutToThirtyFiveCharacters) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  // Exactly 35 characters, the longest name that comes through whole.
  exitInfo.userName = std::string(35, 'N');
  BuildRa2(exitInfo);
  // An alias whose length byte claims 40 characters.
  ts::Bytes bytes = ts::ExitInfoBbs(exitInfo);
  // Offset 507 is the alias's length byte and its text starts at 508. Of the 40 letters written, a
  // to z and then a to i make 35; the last five, j to n, must not appear.
  bytes[507] = 40;
  for (size_t i = 0; i < 40; ++i) bytes[508 + i] = static_cast<uint8_t>('a' + i % 26);
  ts::WriteFile(line, "EXITINFO.BBS", bytes);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().userName, std::string(35, 'N'));
  EXPECT_EQ(Info().userAlias, "abcdefghijklmnopqrstuvwxyzabcdefghi");
}

TEST_F(ExitInfoTest, EzyComNodeParameterAmongOthers) {
  ts::ExitInfoEzyFields exitInfo;
  exitInfo.baudRate = 0;
  exitInfo.userName = "Line Two";
  BuildEzyCom(2, exitInfo);
  // The lower-case "/n=2" must match as well, and the parameter after it must not undo the number
  // found.
  SetParameters({"/WHO", "/TODAY", "/n=2", "/CALLER_LAST"});
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Info().nodeNumber, 2);
  EXPECT_EQ(Info().userName, "Line Two");
}

// node is compared only when found is true.
struct NodeCase {
  std::vector<std::string> parameters;
  bool found;
  uint8_t node;
};

TEST(NodeParameterTest, TheLastNEqualsParameterGivesTheNode) {
  // Whatever the first character is, it is dropped: "xN=4" gives 4, while "N=3" shrinks to "=3"
  // and is not found. A blank before the digits is skipped, but one after them makes the text no
  // number, so "/N=7 " is found with 0.
  const NodeCase cases[] = {
      {{"/N=3"}, true, 3},  {{"-n=12"}, true, 12},
      {{"xN=4"}, true, 4},  {{"/N= 7"}, true, 7},
      {{"/N=7 "}, true, 0}, {{"/N=X"}, true, 0},
      {{"/N="}, true, 0},   {{"/N=2", "/WHO", "/N=5"}, true, 5},
      {{"N=3"}, false, 0},  {{"/NODE=3"}, false, 0},
      {{""}, false, 0},     {{}, false, 0},
  };
  for (const NodeCase& c : cases) {
    platform::SetParametersForTesting(c.parameters);
    // No case expects 99, so a node left unwritten although found is true shows up as a failure.
    uint8_t node = 99;
    bool found = session::FindNodeParameter(&node);
    // back() must not be called on an empty vector, which the last case has.
    std::string label = c.parameters.empty() ? "(none)" : c.parameters.back();
    EXPECT_EQ(found, c.found) << label;
    if (c.found) {
      EXPECT_EQ(node, c.node) << label;
    }
  }
  // The parameters are shared by the whole process, so they are emptied for the tests that run
  // afterwards.
  platform::SetParametersForTesting({});
}

}  // namespace
}  // namespace session_test
