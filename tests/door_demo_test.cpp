// End-to-end test of the demo BBS generator: the directory it lays out is a
// BBS on which the door starts, runs a session and ends as on a real one.
#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

using test_support::Bytes;

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingDirectory,
               const std::vector<std::pair<std::string, std::string>>& environment,
               std::string* out) {
  test_support::ChildOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingDirectory = workingDirectory;
  options.environment = environment;
  options.stdoutMode = test_support::StreamMode::kPipe;
  test_support::ChildProcess child;
  if (!test_support::StartChild(options, &child)) return -1;
  *out = test_support::ReadToEnd(child.stdoutFd, kGenerousMs);
  int code = test_support::WaitChild(child, kGenerousMs);
  test_support::CloseChildStreams(child);
  return code;
}

TEST(DemoBbsTest, LaysOutABbsOnWhichTheDoorRuns) {
  test_support::TempDir scratch;
  const std::string demo = scratch.path();
  std::string out;
  ASSERT_EQ(RunProgram(BuildDir() + "/demo_bbs", {demo}, "", {}, &out), 0) << out;
  EXPECT_NE(out.find(demo + "/RA/LINE1"), std::string::npos) << out;

  const std::string system = demo + "/RA/";
  const std::string line = demo + "/RA/LINE1/";
  EXPECT_EQ(test_support::ReadFile(demo + "/MORV.CFG"), DefaultMorvCfg());
  EXPECT_TRUE(test_support::PathExists(demo + "/SEMA.DAT"));
  EXPECT_TRUE(test_support::ReadFile(demo + "/SEMA.DAT").empty());
  EXPECT_FALSE(test_support::ReadFile(demo + "/MV_BNAME.CTL").empty());
  EXPECT_EQ(test_support::ReadFile(system + "CONFIG.RA").size(), test_support::kConfigRa2Size);
  EXPECT_EQ(test_support::ReadFile(line + "EXITINFO.BBS").size(), test_support::kExitInfoBbsSize);
  Bytes lastCall = test_support::ReadFile(system + "LASTCALL.BBS");
  EXPECT_GE(lastCall.size(), 5u * 118u);
  EXPECT_EQ(lastCall.size() % 118, 0u);
  Bytes userOn = test_support::ReadFile(system + "USERON.BBS");
  ASSERT_GE(userOn.size(), 3u * 214u);
  EXPECT_EQ(userOn.size() % 214, 0u);
  const Bytes userOnBefore = userOn;
  const Bytes exitInfoBefore = test_support::ReadFile(line + "EXITINFO.BBS");

  // The same generator gives the same files every time.
  test_support::TempDir again;
  ASSERT_EQ(RunProgram(BuildDir() + "/demo_bbs", {again.path()}, "", {}, &out), 0);
  EXPECT_EQ(test_support::ReadFile(again.path() + "/RA/LASTCALL.BBS"), lastCall);
  EXPECT_EQ(test_support::ReadFile(again.path() + "/RA/USERON.BBS"), userOn);

  std::filesystem::copy_file(BuildDir() + "/morv", demo + "/morv");
  const std::vector<std::pair<std::string, std::string>> env = {{"RA", system}};
  ASSERT_EQ(RunProgram(demo + "/morv", {}, line, env, &out), 0) << out;
  ASSERT_EQ(RunProgram(demo + "/morv", {"/HANDLE"}, line, env, &out), 0) << out;
  EXPECT_EQ(out, "");

  // The session ran: the caller's record in USERON.BBS names the door, and
  // the drop files carry the minutes back.
  userOn = test_support::ReadFile(system + "USERON.BBS");
  ASSERT_EQ(userOn.size(), userOnBefore.size());
  EXPECT_EQ(userOn[101], 255);
  EXPECT_EQ(platform::GetPascalString(userOn.data(), 103, 10), "MORV");
  Bytes exitInfo = test_support::ReadFile(line + "EXITINFO.BBS");
  ASSERT_EQ(exitInfo.size(), exitInfoBefore.size());
  const uint16_t minutesBefore = platform::GetU16(exitInfoBefore.data(), 1293);
  const uint16_t minutes = platform::GetU16(exitInfo.data(), 1293);
  EXPECT_TRUE(minutes == minutesBefore || minutes + 1 == minutesBefore) << minutes;
  std::vector<std::string> dorInfo =
      test_support::SplitLines(ToText(test_support::ReadFile(line + "DORINFO1.DEF")));
  ASSERT_EQ(dorInfo.size(), 11u);
  EXPECT_EQ(dorInfo[10], std::to_string(minutes));
}

}  // namespace
}  // namespace door_e2e
