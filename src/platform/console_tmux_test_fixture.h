// Test support for the console tests that run console_demo on a terminal:
// the tmux pane for one terminal type, the demo's path beside the test
// binary, and test names per terminal type. Header only, for tests.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "support/tmux_pane.h"

namespace platform::console_test {

// Generous, for loaded machines and sanitizer builds.
constexpr int kPaneWaitMs = 20000;

// An 80 x 25 pane whose terminal is of the type, in a UTF-8 locale.
inline test_support::TmuxPaneOptions PaneFor(const std::string& terminalType) {
  test_support::TmuxPaneOptions options;
  options.terminalType = terminalType;
  options.environment = {{"LC_ALL", "C.UTF-8"}};
  return options;
}

// A program built beside the running test binary.
inline std::string ProgramBesideTest(const std::string& name) {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return name;
  std::string path(self, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + name;
}

// Test names for tests run per terminal type ("tmux-256color" -> tmux_256color).
inline std::string TerminalTypeTestName(const ::testing::TestParamInfo<const char*>& param) {
  std::string name = param.param;
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

}  // namespace platform::console_test
