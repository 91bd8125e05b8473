// The keyboard in BIOS form: keys pushed by tests, the wait source, and end
// to end the terminal's own key sequences (sent by tmux to console_demo, by
// key name and as raw bytes under several terminal types) arriving as 0 and
// the PC scan code, Backspace as 8, UTF-8 as CP437.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console_tmux_test_fixture.h"
#include "platform/wait.h"
#include "support/bbs_files.h"
#include "support/process_state.h"
#include "support/tmux_pane.h"

namespace platform {
namespace {

using console_test::kPaneWaitMs;
using console_test::ProgramBesideTest;
using test_support::ShellQuote;
using test_support::TmuxPane;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    SetClockForTesting(&clock_);
  }
  void TearDown() override { test_support::ResetProcessState(); }
  FakeClock clock_;
};

TEST_F(KeyboardTest, NoKeyWithoutATerminal) {
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, PushedKeysArriveInOrder) {
  PushKeysForTesting(std::string("a\0H\x1B\x08", 5));
  std::vector<int> read;
  while (KeyPressed()) read.push_back(ReadKey());
  EXPECT_EQ(read, (std::vector<int>{'a', 0, 'H', 27, 8}));
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, WaitEndsAtOnceWhileAKeyIsWaiting) {
  PushKeysForTesting("x");
  EXPECT_EQ(WaitForInput(clock_.MonotonicMs() + 5000), WaitResult::kInput);
  EXPECT_EQ(clock_.MonotonicMs(), 0);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(WaitForInput(clock_.MonotonicMs() + 5000), WaitResult::kDeadline);
}

// End to end on a terminal: tmux types the keys, console_demo shows the
// numbers of the bytes ReadKey gave it.
struct KeyCase {
  std::vector<std::string> tmuxKeys;
  bool literal;
  std::vector<int> keys;
};

std::vector<int> NumbersAfter(const std::string& screen, const std::string& label,
                              const std::string& endLabel) {
  size_t start = screen.find(label);
  size_t end = screen.find(endLabel, start);
  std::vector<int> numbers;
  if (start == std::string::npos || end == std::string::npos) return numbers;
  std::stringstream text(screen.substr(start + label.size(), end - start - label.size()));
  int number;
  while (text >> number) numbers.push_back(number);
  return numbers;
}

// Starts console_demo's key reader on a pane of the terminal type, sends the
// groups of keys through send one at a time and expects every key's numbers
// in order. After each group it waits until that group's keys have arrived,
// so that nothing of one group is taken for the rest of an escape sequence
// of the next.
template <typename Case>
void ExpectKeysGroupByGroup(const char* terminal, const std::vector<Case>& cases,
                            const std::function<bool(TmuxPane&, const Case&)>& send) {
  std::vector<int> expected;
  for (const Case& group : cases) {
    expected.insert(expected.end(), group.keys.begin(), group.keys.end());
  }
  std::string demo = ProgramBesideTest("console_demo");
  ASSERT_TRUE(test_support::PathExists(demo));
  TmuxPane pane(console_test::PaneFor(terminal));
  ASSERT_TRUE(pane.Start(ShellQuote(demo) + " keys " + std::to_string(expected.size())));
  ASSERT_TRUE(pane.WaitForText("KEYS:", kPaneWaitMs)) << pane.Capture();
  size_t sent = 0;
  for (const Case& group : cases) {
    ASSERT_TRUE(send(pane, group));
    sent += group.keys.size();
    if (sent < expected.size()) {
      ASSERT_TRUE(test_support::WaitUntil(
          [&] {
            std::string screen = pane.Capture();
            return NumbersAfter(screen + "END", "KEYS:", "END").size() >= sent;
          },
          kPaneWaitMs))
          << pane.Capture();
    }
  }
  ASSERT_TRUE(pane.WaitForText("DONE", kPaneWaitMs)) << pane.Capture();
  EXPECT_EQ(NumbersAfter(pane.Capture(), "KEYS:", "DONE"), expected) << pane.Capture();
}

class KeyboardTmuxTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyboardTmuxTest, TerminalKeysArriveInBiosForm) {
  const std::vector<KeyCase> cases = {
      {{"Up", "Down", "Right", "Left"}, false, {0, 72, 0, 80, 0, 77, 0, 75}},
      {{"PPage", "NPage", "IC", "DC"}, false, {0, 73, 0, 81, 0, 82, 0, 83}},
      {{"Home", "End", "F1", "F10"}, false, {0, 71, 0, 79, 0, 59, 0, 68}},
      {{"BSpace", "Enter", "a", "Z"}, false, {8, 13, 'a', 'Z'}},
      {{"äÜ░"}, true, {0x84, 0x9A, 0xB0}},
      {{"Escape"}, false, {27}},
  };
  ExpectKeysGroupByGroup<KeyCase>(GetParam(), cases, [](TmuxPane& pane, const KeyCase& keyCase) {
    if (keyCase.literal) {
      for (const std::string& text : keyCase.tmuxKeys) pane.SendText(text);
    } else {
      pane.SendKeys(keyCase.tmuxKeys);
    }
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, KeyboardTmuxTest,
                         ::testing::Values("screen", "tmux-256color"),
                         console_test::TerminalTypeTestName);

// The bytes of the special keys in every form terminals send them, written
// to the terminal as they stand, give the scan codes whatever the terminal
// description lists; an unknown sequence is dropped whole, DEL and BS are
// both Backspace, and a lone Escape is Escape.
class KeyboardSequenceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyboardSequenceTest, EveryFormOfTheSpecialKeysGivesItsScanCode) {
  struct BytesCase {
    std::string bytes;
    std::vector<int> keys;
  };
  const std::string esc = "\x1b";
  const std::vector<BytesCase> cases = {
      {esc + "[1~" + esc + "[4~" + esc + "[H" + esc + "[F", {0, 71, 0, 79, 0, 71, 0, 79}},
      {esc + "[A" + esc + "[B" + esc + "[C" + esc + "[D", {0, 72, 0, 80, 0, 77, 0, 75}},
      {esc + "OA" + esc + "OB" + esc + "OC" + esc + "OD", {0, 72, 0, 80, 0, 77, 0, 75}},
      {esc + "[5~" + esc + "[6~" + esc + "[1;5B" + esc + "[5;3~", {0, 73, 0, 81, 0, 80, 0, 73}},
      {esc + "[2~" + esc + "[3~" + esc + "OH" + esc + "OF", {0, 82, 0, 83, 0, 71, 0, 79}},
      {esc + "[200~x" + esc + "[Zy", {'x', 'y'}},
      {"\x7f\x08\r", {8, 8, 13}},
      {esc, {27}},
  };
  ExpectKeysGroupByGroup<BytesCase>(
      GetParam(), cases,
      [](TmuxPane& pane, const BytesCase& bytesCase) { return pane.SendBytes(bytesCase.bytes); });
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, KeyboardSequenceTest,
                         ::testing::Values("xterm", "vt220", "ansi", "screen"),
                         console_test::TerminalTypeTestName);

}  // namespace
}  // namespace platform
