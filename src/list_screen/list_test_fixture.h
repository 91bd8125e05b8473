// Shared fixture of the list tests (list_screen, caller_lists): the session
// fixture (fake clock, capture, an optional caller's line, the program's end
// as an exception) with the door's run state reset, and helpers that read
// the caller's bytes as screen text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door_core/door_state.h"
#include "session/session_output_test_fixture.h"
#include "support/screen_text.h"

namespace list_screen_test {

using test_support::EndCodeOf;
using test_support::ProgramEnd;

class ListTest : public session_io_test::SessionIoTest {
 protected:
  void SetUp() override {
    SessionIoTest::SetUp();
    door::State().bbsName = "Harbour Lights BBS";
  }
};

using test_support::Occurrences;
using test_support::WithoutAnsi;

// The caller's screen text (without sequences) cut at each list prompt: one
// piece per page, the text behind the last prompt left out.
inline std::vector<std::string> PagesOf(const std::string& sent, std::string_view prompt) {
  std::string text = WithoutAnsi(sent);
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t at = text.find(prompt); at != std::string::npos; at = text.find(prompt, start)) {
    pages.push_back(text.substr(start, at - start));
    start = at + prompt.size();
  }
  return pages;
}

}  // namespace list_screen_test
