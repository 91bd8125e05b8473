// Tests of test mode's capture file: replaced at creation, every byte meant
// for the caller in order (local sessions too), nothing that stays local,
// and the program's end when the file cannot be created or written.
#include "session/session_capture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_whole_file.h"
#include "session/session_output_test_fixture.h"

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
  EXPECT_EQ(EndCodeOf([&] { session::SessionSendRaw("x"); }), 101);
  EXPECT_TRUE(platform::EndingWithRunError());
  session::CloseCaptureFile();
}

}  // namespace
}  // namespace session_io_test
