// A fixture for the door's unit tests that write through the session layer:
// a fresh local screen and output state, no session open, and the capture
// file of test mode switched on, so that every byte meant for the caller can
// be read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_output.h"
#include "session/session_status.h"
#include "support/bbs_files.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace door {

class SessionOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    session::Output().cursorColumn = 1;
    session::Output().cursorRow = 1;
    session::SetTestMode(true);
    session::OpenCaptureFile(dir_.File("DOOR.ANS"));
  }

  void TearDown() override {
    StopCapture();
    test_support::ResetProcessState();
  }

  // Everything sent towards the caller since SetUp.
  std::string Captured() {
    StopCapture();
    test_support::Bytes bytes = test_support::ReadFile(dir_.File("DOOR.ANS"));
    return std::string(bytes.begin(), bytes.end());
  }

  // The local screen's cell attribute and character at column, row.
  static uint8_t Attr(int column, int row) { return platform::ScreenAttr(column, row); }
  static std::string Row(int row) { return std::string(platform::ScreenRowText(row)); }

 private:
  void StopCapture() {
    if (!capturing_) return;
    capturing_ = false;
    session::CloseCaptureFile();
    session::SetTestMode(false);
  }

  test_support::TempDir dir_;
  bool capturing_ = true;
};

inline std::string Esc(const std::string& sequence) { return "\x1b[" + sequence; }

}  // namespace door
