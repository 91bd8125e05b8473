// Tests of test mode's capture file: replaced at creation, every byte meant
// for the caller in order (local sessions too), nothing that stays local,
// and the program's end when the file cannot be created or written, at any
// of its file calls.
#include "session/session_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_whole_file.h"
#include "session/session_output_test_fixture.h"
#include "support/faulty_file_calls.h"

namespace session_io_test {
namespace {

class CaptureTest : public SessionIoTest {};

TEST_F(CaptureTest, CreatingReplacesAnExistingFile) {
  session::CloseCaptureFile();
  ASSERT_EQ(platform::DosReplaceFile(capturePath_, "old contents"), 0);
  session::OpenCaptureFile(capturePath_);
  EXPECT_EQ(Captured(), "");
  session::CaptureBytes("new");
  EXPECT_EQ(Captured(), "new");
}

TEST_F(CaptureTest, ReceivesEverythingSentInALocalSessionAndNothingLocal) {
  session::SessionWriteLine("before start-up");
  StartSession();
  session::SessionWrite("A" + Esc("[1;31m") + "\xDB" + Esc("[J"));
  session::SessionSetForeground(14);
  session::SessionSetBackground(4);
  session::SessionGotoXY(2, 3);
  session::SessionClearToEol();
  session::SessionSendRaw(std::string("\0\xFF", 2));
  session::SessionWriteLineLocal("only on the sysop's screen");
  clock_.Set(10, 2, 0);
  session::SessionUpdateStatus(true);
  EXPECT_EQ(Captured(), "before start-up\r\n" + Esc("[2J") + Esc("[1;1H") + "A" + Esc("[1;31m") +
                            "\xDB" + Esc("[1;33m") + Esc("[41m") + Esc("[3;2H") + Esc("[K") +
                            std::string("\0\xFF", 2));
}

long WritesAmong(const std::vector<std::string>& calls) {
  return std::count(calls.begin(), calls.end(), "write");
}

// A screenful written in small pieces, as the door writes it.
void WriteInSmallPieces() {
  for (int row = 1; row <= 20; ++row) {
    session::SessionSetForeground(static_cast<uint8_t>(row % 16));
    session::SessionGotoXY(3, static_cast<uint8_t>(row));
    session::SessionWrite("row " + std::to_string(row));
    session::SessionClearToEol();
  }
}

TEST_F(CaptureTest, WrittenOncePerFlushWithTheBytesTheCallerReceives) {
  OpenRemoteLine();
  StartSession();
  std::string sentBefore = ReceivedByCaller();
  test_support::FaultyFileCalls counted;
  WriteInSmallPieces();
  EXPECT_EQ(WritesAmong(counted.Names()), 0);  // nothing written yet
  session::SessionDelay(1);                    // the wait flushes the line and the capture
  EXPECT_EQ(WritesAmong(counted.Names()), 1);
  WriteInSmallPieces();
  session::SessionDelay(1);
  EXPECT_EQ(WritesAmong(counted.Names()), 2);
  session::SessionDelay(1);  // nothing new: no write
  EXPECT_EQ(WritesAmong(counted.Names()), 2);
  EXPECT_EQ(Captured(), sentBefore + ReceivedByCaller());
}

TEST_F(CaptureTest, ClosingWritesWhatIsBuffered) {
  StartSession();
  session::SessionWrite("last words");
  test_support::FaultyFileCalls counted;
  session::CloseCaptureFile();
  EXPECT_EQ(WritesAmong(counted.Names()), 1);
  EXPECT_EQ(Captured(), Esc("[2J") + Esc("[1;1H") + "last words");
}

TEST_F(CaptureTest, LargeOutputGoesOutWithoutWaitingForAWait) {
  StartSession();
  test_support::FaultyFileCalls counted;
  for (int i = 0; i < 100; ++i) session::SessionWrite(std::string(79, 'x'));
  EXPECT_GE(WritesAmong(counted.Names()), 1);
  EXPECT_LE(WritesAmong(counted.Names()), 2);
}

TEST_F(CaptureTest, OutsideTestModeNothingIsCaptured) {
  session::SetTestMode(false);
  StartSession();
  session::SessionWriteLine("not captured");
  EXPECT_EQ(Captured(), "");
}

TEST_F(CaptureTest, BytesAfterClosingAreDropped) {
  session::CaptureBytes("kept");
  session::CloseCaptureFile();
  session::SessionWrite("after the shutdown");
  EXPECT_EQ(Captured(), "kept");
}

TEST_F(CaptureTest, FailedCreateEndsWithTheDosError) {
  session::CloseCaptureFile();
  EXPECT_EQ(EndCodeOf([&] { session::OpenCaptureFile(dir_.File("no such directory/DOOR.ANS")); }),
            3);
  EXPECT_TRUE(platform::EndingWithRunError());
}

TEST_F(CaptureTest, FailedWriteEndsWithTheDosError) {
  session::CloseCaptureFile();
  session::OpenCaptureFile("/dev/full");
  // The buffered byte is written, and fails, before the next wait.
  EXPECT_EQ(EndCodeOf([&] {
              session::SessionSendRaw("x");
              session::SessionDelay(1);
            }),
            101);
  EXPECT_TRUE(platform::EndingWithRunError());
  session::CloseCaptureFile();
}

// A failure at each file call the capture makes (its creation over an old
// DOOR.ANS, the flush before a wait, the close): the door ends with the DOS
// code of that failure, or goes on when it did no harm; DOOR.ANS is the old
// capture or the new one (perhaps cut short where the failure hit), and no
// temporary file stays beside it.
TEST_F(CaptureTest, AFailureAtEachFileCallEndsWithItsCodeAndLeavesNoTemporary) {
  session::CloseCaptureFile();
  const std::string directory = dir_.MakeSubdir("capture");
  const std::string capture = directory + "/DOOR.ANS";
  const std::string shown = "shown before a wait, " + std::string(100, '.') + " and after it";
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    return names;
  };
  int calls = test_support::ForEachFailingFileCall(
      [&] {
        EndCodeOf([] { session::CloseCaptureFile(); });
        platform::ResetExitStateForTesting();
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        ASSERT_EQ(platform::DosReplaceFile(capture, "the old capture"), 0);
      },
      [&] {
        return EndCodeOf([&] {
          session::OpenCaptureFile(capture);
          session::CaptureBytes(shown.substr(0, 21));
          session::FlushCaptureFile();
          session::CaptureBytes(shown.substr(21));
          session::CloseCaptureFile();
        });
      },
      [&](const test_support::FaultRun& run) {
        SCOPED_TRACE(run.label);
        EXPECT_EQ(entries(), std::vector<std::string>{"DOOR.ANS"});
        std::string now;
        ASSERT_EQ(platform::DosReadWholeFile(capture, &now), 0);
        if (run.result == test_support::kProgramWentOn) {
          EXPECT_EQ(now, shown);
          return;
        }
        EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error)) << run.result;
        EXPECT_TRUE(platform::EndingWithRunError());
        EXPECT_TRUE(now == "the old capture" || shown.substr(0, now.size()) == now) << now;
      });
  EXPECT_GT(calls, 5);
}

}  // namespace
}  // namespace session_io_test
