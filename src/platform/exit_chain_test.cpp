// The exit chain: handlers that re-install their predecessors, run-time
// errors raised inside a handler, and the platform cleanups at the end.
#include "platform/exit_chain.h"

#include <gtest/gtest.h>

#include <string>

#include "support/process_state.h"

namespace platform {
namespace {

// Checks the order in which handlers and cleanups run by letting each append its name to one
// shared trace, which SetUp empties. A handler puts back the predecessor saved in savedByFirst or
// savedBySecond, so a test must set these before it starts the program's end. EndCode starts that
// end and returns the code it gave.
std::string trace;
ExitHandler savedByFirst = nullptr;
ExitHandler savedBySecond = nullptr;

void FirstHandler() {
  trace += "first;";
  SetExitHandler(savedByFirst);
}

void SecondHandler() {
  trace += "second;";
  SetExitHandler(savedBySecond);
}

void FailingHandler() {
  trace += "failing;";
  SetExitHandler(savedBySecond);
  // This does not return but re-enters the chain, so the older handler must be back in place
  // before it.
  RunError(101);
}

void Cleanup() { trace += "cleanup;"; }

class ExitChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    trace.clear();
  }
  void TearDown() override { test_support::ResetProcessState(); }

  int EndCode(void (*end)()) {
    int code = test_support::EndCodeOf(end);
    EXPECT_NE(code, test_support::kProgramWentOn) << "the program did not end";
    return code;
  }
};

TEST_F(ExitChainTest, HandlersRunNewestFirstThenCleanups) {
  AddPlatformCleanup(Cleanup);
  savedByFirst = CurrentExitHandler();  // none
  SetExitHandler(FirstHandler);
  savedBySecond = CurrentExitHandler();  // FirstHandler
  SetExitHandler(SecondHandler);

  EXPECT_EQ(EndCode([] { Halt(3); }), 3);
  EXPECT_EQ(trace, "second;first;cleanup;");
  EXPECT_FALSE(EndingWithRunError());
}

TEST_F(ExitChainTest, RunErrorInsideAHandlerGoesOnWithTheOlderHandlers) {
  savedByFirst = nullptr;
  SetExitHandler(FirstHandler);
  savedBySecond = CurrentExitHandler();
  SetExitHandler(FailingHandler);

  // The handler's RunError(101) overwrites the 0 given to Halt.
  EXPECT_EQ(EndCode([] { Halt(0); }), 101);
  EXPECT_EQ(trace, "failing;first;");
  EXPECT_TRUE(EndingWithRunError());
  EXPECT_EQ(ExitCode(), 101);
}

TEST_F(ExitChainTest, RunErrorRecordsAnAddressInsideTheProgramImage) {
  EXPECT_EQ(EndCode([] { RunError(2); }), 2);
  EXPECT_TRUE(EndingWithRunError());
  // Joins the two halves again: 0x0001 and 0x2345 give 0x00012345.
  uint32_t address = (static_cast<uint32_t>(ErrorSegment()) << 16) | ErrorOffset();
  EXPECT_NE(address, 0u);
}

TEST_F(ExitChainTest, CleanupsRunOnlyOnce) {
  AddPlatformCleanup(Cleanup);
  RunPlatformCleanups();
  // The direct call above already ran the cleanup, so this end skips it.
  EXPECT_EQ(EndCode([] { Halt(0); }), 0);
  EXPECT_EQ(trace, "cleanup;");
}

}  // namespace
}  // namespace platform
