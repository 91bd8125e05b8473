// End-to-end tests of the door's read of MORV.CFG: a missing or short file
// ends the door with its run-time error before anything is shown; a file
// longer than the record loads.
#include <regex>
#include <string>
#include <vector>

#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

using test_support::Bytes;

std::string ReadCapture(const Installation& install) {
  return ToText(test_support::ReadFile(install.programDir + "DOOR.ANS"));
}

struct FailureCase {
  const char* name;
  long size;  // -1: no MORV.CFG
  int exitCode;
  const char* code;  // as the log line writes it
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MorvCfgFailureTest : public ::testing::TestWithParam<FailureCase> {};

// The test option captures everything meant for the caller from the start,
// banner included, so an empty DOOR.ANS shows that nothing was written.
TEST_P(MorvCfgFailureTest, EndsWithTheRunTimeErrorBeforeTheBanner) {
  const FailureCase& c = GetParam();
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  std::filesystem::remove(install.programDir + "MORV.CFG");
  if (c.size >= 0) {
    Bytes bytes = DefaultMorvCfg();
    bytes.resize(static_cast<size_t>(c.size));
    test_support::WriteFile(install.programDir, "MORV.CFG", bytes);
  }
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TEST", "/HANDLE"}));
  EXPECT_EQ(door.Wait(), c.exitCode);

  // No BBS log file is known yet: the run-time error line goes to standard output.
  const std::string out = door.Stdout();
  std::smatch match;
  static const std::regex runtimeError(R"(Runtime error (\d+) at [0-9A-F]{4}:[0-9A-F]{4})");
  ASSERT_TRUE(std::regex_search(out, match, runtimeError)) << out;
  EXPECT_TRUE(IsDoorLogLine(out, match[0].str())) << out;
  EXPECT_EQ(match[1].str(), c.code);

  ASSERT_TRUE(test_support::PathExists(install.programDir + "DOOR.ANS"));
  EXPECT_EQ(ReadCapture(install), "");
  EXPECT_EQ(door.CallerBytes(), "");
  EXPECT_EQ(test_support::ReadFile(install.ExitInfoPath()),
            test_support::ExitInfoBbs(RemoteCaller()));
}

INSTANTIATE_TEST_SUITE_P(Cases, MorvCfgFailureTest,
                         ::testing::Values(FailureCase{"Missing", -1, 2, "02"},
                                           FailureCase{"OneByteShort", 2597, 100, "100"},
                                           FailureCase{"Empty", 0, 100, "100"}),
                         [](const ::testing::TestParamInfo<FailureCase>& p) {
                           return std::string(p.param.name);
                         });

// With the caller on standard input and output, the sysop's copy of a log
// line that has no log file yet goes to standard error, never to the caller.
TEST(MorvCfgTest, WithAStdioLineTheEarlyRunTimeErrorGoesToStandardError) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  std::filesystem::remove(install.programDir + "MORV.CFG");
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/HANDLE"}, /*withLine=*/false, {{"MORV_COM1", "stdio"}}));
  EXPECT_EQ(door.Wait(), 2);
  EXPECT_EQ(door.Stdout(), "");
  const std::string err = door.Stderr();
  static const std::regex runtimeError(R"(Runtime error 02 at [0-9A-F]{4}:[0-9A-F]{4})");
  EXPECT_TRUE(std::regex_search(err, runtimeError)) << err;
}

// On the sysop's terminal the early run-time error line stays readable: the
// reason line follows it, and the shell's prompt comes on the row after that.
TEST(MorvCfgTest, OnATerminalTheEarlyRunTimeErrorStaysAboveThePrompt) {
  Installation install;
  install.LayOutRemoteAccess2(LocalCaller(), DorInfoOnCom1());
  std::filesystem::remove(install.programDir + "MORV.CFG");
  test_support::TmuxPane pane;
  ASSERT_TRUE(pane.Available()) << "tmux is needed (scripts/install-deps installs it)";
  // The door, then a prompt as the sysop's shell would print it.
  ASSERT_TRUE(pane.Start("env LANG=C.UTF-8 RA=" + test_support::ShellQuote(install.systemDir) +
                             " " + test_support::ShellQuote(install.morv) +
                             " /HANDLE; printf 'sh$ '",
                         install.lineDir));
  static const std::regex logLine(
      R"(> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d DOOR Runtime error 02 at [0-9A-F]{4}:[0-9A-F]{4})");
  auto promptRow = [](const std::vector<std::string>& rows) {
    for (size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].rfind("sh$ ", 0) == 0) return static_cast<int>(row);
    }
    return -1;
  };
  std::vector<std::string> rows;
  bool prompted = pane.WaitForRows(
      [&](const std::vector<std::string>& shown) {
        rows = shown;
        return promptRow(shown) >= 0;
      },
      kGenerousMs);
  ASSERT_TRUE(prompted) << pane.Capture();
  int prompt = promptRow(rows);
  ASSERT_GT(prompt, 2) << pane.Capture();
  // The reason is long enough to wrap onto a second row.
  const int reason =
      RowStartingWith(rows, "morv: " + install.programDir + "MORV.CFG: no such file");
  ASSERT_GT(reason, 0) << pane.Capture();
  EXPECT_LT(reason, prompt) << pane.Capture();
  EXPECT_TRUE(std::regex_match(Trimmed(rows[reason - 1]), logLine)) << pane.Capture();
}

TEST(MorvCfgTest, ALongerFileLoadsAndIsLeftAsItIs) {
  Installation install;
  install.LayOutRemoteAccess2(LocalCaller(), DorInfoOnCom1());
  Bytes bytes = DefaultMorvCfg();
  bytes.resize(3000, 0xA5);
  test_support::WriteFile(install.programDir, "MORV.CFG", bytes);

  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TEST", "/HANDLE"}, /*withLine=*/false));
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.Stdout(), "");
  const std::string captured = WithoutAnsi(ReadCapture(install));
  EXPECT_NE(captured.find("MORVANDEL"), std::string::npos) << captured;
  EXPECT_NE(captured.find("Back to BBS"), std::string::npos) << captured;
  EXPECT_EQ(test_support::ReadFile(install.programDir + "MORV.CFG"), bytes);
  ExpectDropFilesWrittenBack(install, LocalCaller(), DorInfoOnCom1());
}

}  // namespace
}  // namespace door_e2e
