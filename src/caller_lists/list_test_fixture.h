// Shared fixture of the caller-list tests: the session fixture (fake clock,
// capture, an optional caller's line, the program's end as an exception)
// with the door's run state reset, and helpers that read the caller's bytes
// as screen text.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "session/session_output_test_fixture.h"

namespace caller_lists_test {

using session_io_test::EndCodeOf;
using session_io_test::ProgramEnd;

class ListTest : public session_io_test::SessionIoTest {
 protected:
  void SetUp() override {
    SessionIoTest::SetUp();
    door::ResetDoorStateForTesting();
    door::State().bbsName = "Harbour Lights BBS";
  }
  void TearDown() override {
    door::ResetDoorStateForTesting();
    SessionIoTest::TearDown();
  }
};

// The text without its ANSI sequences (ESC [ parameters final letter).
inline std::string WithoutAnsi(const std::string& text) {
  static const std::regex sequence("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(text, sequence, "");
}

// How often the piece occurs in the text.
inline size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace caller_lists_test
