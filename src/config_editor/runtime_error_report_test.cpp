// The run-time error report: its text, and that it shows on the screen from
// the exit chain and hands on to the handler installed before it.
#include "config_editor/runtime_error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/screen.h"
#include "support/process_state.h"

namespace config_editor {
namespace {

bool previousHandlerRan = false;

TEST(RuntimeErrorReportTest, TheTextNamesTheCodeAndTheAddressInHex) {
  EXPECT_EQ(RuntimeErrorText(100, 0x0001, 0x2A3F), "Runtime error 100 at 0001:2A3F.");
  EXPECT_EQ(RuntimeErrorText(2, 0, 0xBEEF), "Runtime error 2 at 0000:BEEF.");
}

class RuntimeErrorReportEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    previousHandlerRan = false;
    platform::SetExitHandler([] { previousHandlerRan = true; });
    InstallRuntimeErrorReport();
  }
  void TearDown() override { test_support::ResetProcessState(); }
};

TEST_F(RuntimeErrorReportEndTest, RunErrorIsReportedOnTheScreen) {
  platform::CrtGotoXY(10, 5);
  platform::CrtTextColor(0);
  platform::CrtTextBackground(7);
  EXPECT_EQ(test_support::EndCodeOf([] { platform::RunError(101); }), 101);
  EXPECT_TRUE(previousHandlerRan);
  std::string expected = RuntimeErrorText(101, platform::ErrorSegment(), platform::ErrorOffset());
  EXPECT_EQ(std::string(platform::ScreenRowText(6)).substr(0, expected.size()), expected);
  EXPECT_EQ(platform::ScreenAttr(1, 6), 7);  // readable, whatever the colours were
}

TEST_F(RuntimeErrorReportEndTest, OrdinaryEndShowsNothing) {
  EXPECT_EQ(test_support::EndCodeOf([] { platform::Halt(0); }), 0);
  EXPECT_TRUE(previousHandlerRan);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(std::string(platform::ScreenRowText(row)), std::string(80, ' ')) << row;
  }
}

}  // namespace
}  // namespace config_editor
