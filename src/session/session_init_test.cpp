// SessionInit: the test option and its capture file, the exit handler in the
// chain before the one it replaced, and the starting state.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "session/session_startup_test_fixture.h"
#include "session/utility.h"

namespace session_test {
namespace {

using session::Info;

// Runs SessionInit under chosen program parameters. The capture file lies in the program
// directory, where its name is the same for every test, so each test has to clear it away.
class SessionInitTest : public StartupTest {
 protected:
  CaptureFileTurn turn_;
  std::string CaptureName() const { return session::GetProgramDirectory() + "DOOR.ANS"; }
  // The file is closed before it is removed; closing does nothing when the test already closed it
  // or never opened it.
  void TearDown() override {
    session::CloseCaptureFile();
    std::remove(CaptureName().c_str());
    StartupTest::TearDown();
  }
};

TEST_F(SessionInitTest, TestOptionIsTheRestAfterTheFirstCharacter) {
  struct Case {
    std::vector<std::string> parameters;
    bool testMode;
  } cases[] = {
      {{"/test"}, true}, {{"-TEST"}, true},   {{"xTest"}, true}, {{"/WHO", "/TEST"}, true},
      {{"TEST"}, false}, {{"/TESTS"}, false}, {{"/TES"}, false}, {{""}, false},
      {{}, false},       {{"/WHO"}, false},
  };
  // Every round has to undo what SessionInit did. If its exit handler stayed installed, the next
  // round would record SessionShutdown as its own predecessor.
  for (const Case& c : cases) {
    SetParameters(c.parameters);
    session::SessionInit();
    std::string label = c.parameters.empty() ? "(none)" : c.parameters.back();
    EXPECT_EQ(session::TestMode(), c.testMode) << label;
    session::CloseCaptureFile();
    // The file exists exactly when test mode is on, because SessionInit opens it only then.
    // Removing it afterwards keeps one round's file from satisfying the next.
    EXPECT_EQ(ts::PathExists(CaptureName()), c.testMode) << label;
    std::remove(CaptureName().c_str());
    platform::ResetExitStateForTesting();
    platform::SetFinalExitForTesting(ThrowProgramEnd);
  }
}

TEST_F(SessionInitTest, TestModeReplacesTheCaptureFileAndCapturesFromTheStart) {
  ts::WriteFile(session::GetProgramDirectory(), "DOOR.ANS", ts::FilledBlock(50));
  SetParameters({"/TEST"});
  session::SessionInit();
  // Creation alone already empties the 50-byte file, before any output.
  EXPECT_TRUE(ts::ReadFile(CaptureName()).empty());
  // These 15 bytes are far below the flush threshold of 4096, so they stay in the buffer until the
  // shutdown closes the file.
  session::SessionSendRaw("before start-up");
  EXPECT_EQ(End(0), 0);  // the shutdown closes it
  ts::Bytes captured = ts::ReadFile(CaptureName());
  EXPECT_EQ(std::string(captured.begin(), captured.end()), "before start-up");
}

bool previousRan = false;
bool sessionClosedFirst = false;
void PreviousHandler() {
  previousRan = true;
  // Samples the flag while this handler runs: it can be false here only if the session was already
  // closed by then.
  sessionClosedFirst = !Info().sessionActive;
}

TEST_F(SessionInitTest, ShutdownRunsFirstThenTheHandlerBeforeIt) {
  // Installed before the start, since SessionInit saves whatever handler is current at that
  // moment.
  platform::SetExitHandler(PreviousHandler);
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildRa2(exitInfo);
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(platform::CurrentExitHandler(), &session::SessionShutdown);
  EXPECT_EQ(session::Init().previousExitHandler, &PreviousHandler);
  // Cleared so that only the run caused by End(7) can set them.
  previousRan = sessionClosedFirst = false;
  EXPECT_EQ(End(7), 7);
  EXPECT_TRUE(previousRan);
  EXPECT_TRUE(sessionClosedFirst);
  EXPECT_EQ(platform::CurrentExitHandler(), nullptr);
}

// Each field is first given a value other than its starting one, so a reset that SessionInit skips
// shows up as a failure.
TEST_F(SessionInitTest, StartingState) {
  session::OutputState& output = session::Output();
  output.currentForeground = 12;
  output.currentBackground = 3;
  output.blinkBit = 128;
  output.cursorSaved = true;
  output.bottomRowReached = true;
  Info().logFile = "/somewhere/LOG";
  Info().bbsKind = session::kBbsSbbs;
  Info().exitInfo = formats::NewExitInfoBlock(formats::ExitInfoKind::kSbbs);
  Info().sessionActive = true;
  platform::CrtTextColor(14);
  platform::CrtTextBackground(4);
  session::SessionInit();
  EXPECT_EQ(output.currentForeground, 7);
  EXPECT_EQ(output.currentBackground, 0);
  EXPECT_EQ(output.blinkBit, 0);
  EXPECT_FALSE(output.cursorSaved);
  EXPECT_FALSE(output.bottomRowReached);
  EXPECT_EQ(Info().logFile, "");
  EXPECT_EQ(Info().bbsKind, session::kBbsNone);
  EXPECT_TRUE(Info().exitInfo.bytes.empty());
  EXPECT_EQ(Info().exitInfo.kind, formats::ExitInfoKind::kNone);
  EXPECT_FALSE(Info().sessionActive);
  EXPECT_EQ(session::ChargedMinutes(), 0);
  // Attribute 7 is foreground 7 on background 0, replacing the 14 on 4 set above.
  EXPECT_EQ(platform::CrtTextAttr(), 7);
  EXPECT_EQ(session::Init().programDir, session::GetProgramDirectory());
  EXPECT_FALSE(session::TestMode());
}

TEST_F(SessionInitTest, EndBeforeStartUpTouchesNoBbsFile) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  BuildRa2(exitInfo);
  // Taken after the BBS files are built and before SessionInit. No start-up follows, so no drop
  // file has been read and the end has nothing to write back.
  auto before = Snapshot();
  session::SessionInit();
  EXPECT_EQ(End(0), 0);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace session_test
