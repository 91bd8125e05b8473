// SessionShutdown: the drop files written back with the remaining minutes
// and every other byte as read, the DORINFO rewrite, the run-time error log
// line, and write-backs that fail without harming the BBS's files.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "platform/byte_fields.h"
#include "platform/crt.h"
#include "session/session_startup_test_fixture.h"
#include "support/faulty_file_calls.h"
#include "support/file_size_limit.h"

namespace session_test {
namespace {

using session::Info;

std::string TextOf(const ts::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ShutdownTest;

struct KindCase {
  const char* label;
  std::function<void(ShutdownTest&)> build;  // a local caller with 45 minutes
  std::string dropFileRead;                  // relative to the temporary directory
  std::string dropFileWritten;
  size_t minutesOffset;
  std::string dorInfo;  // rewritten DORINFO file, "" for none
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.label; }

class ShutdownTest : public StartupTest, public ::testing::WithParamInterface<KindCase> {
 public:
};

ts::ExitInfoBbsFields LocalBbs() {
  ts::ExitInfoBbsFields fields;
  fields.baudRate = 0;
  return fields;
}
ts::ExitInfoShortFields LocalShort() {
  ts::ExitInfoShortFields fields;
  fields.baudRate = 0;
  return fields;
}
ts::ExitInfoEzyFields LocalEzy() {
  ts::ExitInfoEzyFields fields;
  fields.baudRate = 0;
  return fields;
}

const KindCase kKinds[] = {
    {"ProBoard", [](ShutdownTest& t) { t.BuildProBoard(LocalBbs()); }, "line/EXITINFO.BBS",
     "line/EXITINFO.BBS", 1293, "line/DORINFO1.DEF"},
    {"RemoteAccess2", [](ShutdownTest& t) { t.BuildRa2(LocalBbs()); }, "line/EXITINFO.BBS",
     "line/EXITINFO.BBS", 1293, "line/DORINFO1.DEF"},
    {"RemoteAccess111", [](ShutdownTest& t) { t.BuildRa111(LocalShort()); }, "line/EXITINFO.BBS",
     "line/EXITINFO.BBS", 435, "line/DORINFO1.DEF"},
    {"Sbbs", [](ShutdownTest& t) { t.BuildSbbs(LocalShort()); }, "line/EXITINFO.BBS",
     "line/EXITINFO.BBS", 435, "sys/DORINFO2.DEF"},
    {"EzyCom", [](ShutdownTest& t) { t.BuildEzyCom(4, LocalEzy()); }, "sys/EXITINFO.4",
     "line/EXITINFO.4", 572, ""},
    // Line 0 counts as line 1 for the log, but its drop file stays EXITINFO.0.
    {"EzyComLineZero", [](ShutdownTest& t) { t.BuildEzyCom(0, LocalEzy()); }, "sys/EXITINFO.0",
     "line/EXITINFO.0", 572, ""},
};

TEST_P(ShutdownTest, DropFilesCarryTheMinutesAndEveryOtherByte) {
  const KindCase& c = GetParam();
  c.build(*this);
  ts::Bytes dropFile = ts::ReadFile(temp.File(c.dropFileRead));
  std::string dorInfoBefore = c.dorInfo.empty() ? "" : TextOf(ts::ReadFile(temp.File(c.dorInfo)));
  auto before = Snapshot();
  ASSERT_EQ(Start(), kSessionOpened);
  Info().timeLeftMinutes = 17;
  EXPECT_EQ(End(0), 0);
  EXPECT_FALSE(Info().sessionActive);

  ts::Bytes expected = dropFile;
  platform::PutU16(expected.data(), c.minutesOffset, 17);
  EXPECT_EQ(ts::ReadFile(temp.File(c.dropFileWritten)), expected);
  EXPECT_TRUE(Info().exitInfo.bytes.empty());

  auto after = Snapshot();
  if (!c.dorInfo.empty()) {
    std::vector<std::string> old = ts::SplitLines(dorInfoBefore);
    std::string rewritten;
    for (size_t i = 0; i < 10; ++i) rewritten += old[i] + "\r\n";
    rewritten += "17\r\n";
    EXPECT_EQ(TextOf(after[temp.File(c.dorInfo)]), rewritten);
    after.erase(temp.File(c.dorInfo));
    before.erase(temp.File(c.dorInfo));
  }
  // Nothing else is changed or left behind.
  after.erase(temp.File(c.dropFileWritten));
  before.erase(temp.File(c.dropFileWritten));
  EXPECT_EQ(after, before);
}

// The drop-file write-back and the DORINFO rewrite with a failure at each of
// their file calls in turn: the program ends with the DOS code of that
// failure as its run-time error, every file of the BBS is whole (as it was,
// or as the end without a fault leaves it) and nothing is left beside them;
// or the failure did no harm and the end is that of a run without a fault.
TEST_P(ShutdownTest, AFailureAtEachFileCallOfTheWriteBackKeepsEveryFileWhole) {
  const KindCase& c = GetParam();
  auto prepare = [&] {
    TearDown();
    std::filesystem::remove_all(sys);
    std::filesystem::remove_all(line);
    SetUp();
    c.build(*this);
    ASSERT_EQ(Start(), kSessionOpened);
    Info().timeLeftMinutes = 3;
  };
  prepare();
  const auto before = Snapshot();
  ASSERT_EQ(End(0), 0);
  const auto after = Snapshot();
  ASSERT_NE(after, before);
  int calls = ts::ForEachFailingFileCall(
      prepare, [&] { return End(0); },
      [&](const ts::FaultRun& run) {
        SCOPED_TRACE(run.label);
        auto now = Snapshot();
        for (const auto& [name, bytes] : before) EXPECT_EQ(now.count(name), 1u) << name;
        for (const auto& [name, bytes] : now) {
          bool old = before.count(name) == 1 && bytes == before.at(name);
          bool written = after.count(name) == 1 && bytes == after.at(name);
          EXPECT_TRUE(old || written) << name;
        }
        // A DORINFO file that cannot be opened is not rewritten, as one
        // that is missing; anything else that fails ends the program. An
        // end without an error has written the drop file back.
        std::string dropFile = temp.File(c.dropFileWritten);
        if (run.result == 0) {
          EXPECT_TRUE(now.count(dropFile) == 1 && now.at(dropFile) == after.at(dropFile));
          return;
        }
        EXPECT_TRUE(ts::IsCodeOfError(run.result, run.fault.error)) << run.result;
        // The drop file is written back first: when that fails, nothing changed.
        if (now.count(dropFile) == 0 || now.at(dropFile) != after.at(dropFile)) {
          EXPECT_TRUE(now == before);
        }
      });
  EXPECT_GT(calls, 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShutdownTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                           return param.param.label;
                         });

using SessionShutdownTest = StartupTest;

TEST_F(SessionShutdownTest, TimeWatchMinutesReachTheDropFile) {
  BuildRa2(LocalBbs());  // 45 minutes
  ts::Bytes dropFile = ts::ReadFile(LineFile("EXITINFO.BBS"));
  ASSERT_EQ(Start(), kSessionOpened);
  clock.Set(10, 10, 30);
  session::SessionUpdateStatus(false);
  EXPECT_EQ(Info().timeLeftMinutes, 35);
  EXPECT_EQ(End(0), 0);
  platform::PutU16(dropFile.data(), 1293, 35);
  EXPECT_EQ(ts::ReadFile(LineFile("EXITINFO.BBS")), dropFile);
}

TEST_F(SessionShutdownTest, RunTimeErrorIsLoggedAfterTheWriteBack) {
  BuildRa2(LocalBbs());
  ASSERT_EQ(Start(), kSessionOpened);
  ASSERT_NE(Row(25), "");  // the status line
  clock.Set(10, 2, 7);
  session::SessionWriteLine("a list line");  // charges two minutes
  EXPECT_EQ(EndWithRunError(2), 2);
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(platform::CrtWhereY(), session::Output().cursorRow);
  std::string log = TextOf(ts::ReadFile(SysFile("RA.LOG")));
  EXPECT_TRUE(std::regex_match(
      log, std::regex("> 05-Mar 10:02:07 DOOR Runtime error 02 at [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << log;
  std::vector<std::string> dorInfo = ts::SplitLines(TextOf(ts::ReadFile(LineFile("DORINFO1.DEF"))));
  ASSERT_EQ(dorInfo.size(), 11u);
  EXPECT_EQ(dorInfo[10], "43");  // two minutes were charged
}

// The capture is buffered: whatever ends the door, DOOR.ANS holds all that
// was shown.
TEST_F(SessionShutdownTest, CaptureHoldsEverythingShownAtARunTimeError) {
  CaptureFileTurn turn;
  BuildRa2(LocalBbs());
  SetParameters({"/WHO", "-test"});
  ASSERT_EQ(Start(), kSessionOpened);
  session::SessionWriteLine("shown before the error");
  EXPECT_EQ(EndWithRunError(2), 2);
  std::string capture = session::Init().programDir + "DOOR.ANS";
  std::string captured = TextOf(ts::ReadFile(capture));
  const std::string tail = "shown before the error\r\n";
  ASSERT_GE(captured.size(), tail.size());
  EXPECT_EQ(captured.substr(captured.size() - tail.size()), tail);
  std::remove(capture.c_str());
}

TEST_F(SessionShutdownTest, NormalEndLogsNothing) {
  BuildRa2(LocalBbs());
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(End(0), 0);
  EXPECT_FALSE(ts::PathExists(SysFile("RA.LOG")));
}

TEST_F(SessionShutdownTest, FullDiskLeavesTheDropFileAndEndsWithError101) {
  BuildRa2(LocalBbs());
  auto before = Snapshot();
  ASSERT_EQ(Start(), kSessionOpened);
  Info().timeLeftMinutes = 3;
  // Files may grow to 1000 bytes only: the 2363-byte drop file cannot be
  // written, as on a full disk.
  int code = 0;
  {
    test_support::ScopedFileSizeLimit fullDisk(1000);
    ASSERT_TRUE(fullDisk.active());
    code = End(0);
  }

  EXPECT_EQ(code, 101);
  // The BBS's files as they were (the DORINFO rewrite and the log line are
  // skipped), and no temporary file left behind.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SessionShutdownTest, VanishedLineDirectoryEndsWithError3) {
  BuildRa2(LocalBbs());
  ASSERT_EQ(Start(), kSessionOpened);
  std::filesystem::remove_all(line);
  EXPECT_EQ(End(0), 3);
  EXPECT_FALSE(ts::PathExists(SysFile("RA.LOG")));  // the log line is skipped with the rest
}

TEST_F(SessionShutdownTest, FailedStartUpWritesNothingBack) {
  BuildRa2(LocalBbs());
  ts::WriteFile(line, "CONFIG.RA", ts::FilledBlock(100));
  auto before = Snapshot();
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(ScreenShows(Mark() + "Fehler (100) beim Lesen von CONFIG.RA !"));
  EXPECT_EQ(Snapshot(), before);
  // The copy read stays in memory; nothing wrote it.
  EXPECT_EQ(Info().exitInfo.bytes.size(), ts::kExitInfoBbsSize);
}

}  // namespace
}  // namespace session_test
