// Tests of the BBS log: the line's form, appending, a log that cannot be
// opened or written, the line before the log file is known, a failure at
// each file call, and eight doors creating the log at once.
#include "session/session_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_whole_file.h"
#include "session/session_output_test_fixture.h"
#include "support/faulty_file_calls.h"

namespace session_io_test {
namespace {

using session::Info;

class LogFileTest : public SessionIoTest {
 protected:
  std::string LogContents() {
    std::string contents;
    EXPECT_EQ(platform::DosReadWholeFile(Info().logFile, &contents), 0);
    return contents;
  }
};

struct LogCase {
  const char* name;
  int month, day, hour, minute, second;
  std::string text;
  std::string wantLine;
};
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class LogTest : public LogFileTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogTest, LineHasTheBbsForm) {
  const LogCase& c = GetParam();
  clock_.now.month = c.month;
  clock_.now.day = c.day;
  clock_.Set(c.hour, c.minute, c.second);
  Info().logFile = dir_.File("RA.LOG");
  session::SessionLog(c.text);
  EXPECT_EQ(LogContents(), c.wantLine + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogTest,
    ::testing::ValuesIn(std::vector<LogCase>{
        {"first of january", 1, 1, 9, 5, 7, "Test", "> 01-Jan 09:05:07 DOOR Test"},
        {"carrier in march", 3, 5, 14, 3, 22, "Carrier lost",
         "> 05-Mar 14:03:22 DOOR Carrier lost"},
        {"end of the year", 12, 31, 23, 59, 59, "x", "> 31-Dec 23:59:59 DOOR x"},
        {"midnight", 6, 10, 0, 0, 0, "", "> 10-Jun 00:00:00 DOOR "},
    }),
    CaseName<LogCase>);

TEST_F(LogFileTest, LogLinesAreAppended) {
  Info().logFile = dir_.File("RA.LOG");
  ASSERT_EQ(platform::DosReplaceFile(Info().logFile, "+ earlier line\r\n"), 0);
  clock_.Set(9, 5, 7);
  session::SessionLog("one");
  session::SessionLog("two");
  EXPECT_EQ(LogContents(),
            "+ earlier line\r\n> 01-Jan 09:05:07 DOOR one\r\n> 01-Jan 09:05:07 DOOR two\r\n");
}

TEST_F(LogFileTest, LogThatCannotBeOpenedLosesTheLine) {
  Info().logFile = dir_.File("missing/RA.LOG");
  session::SessionLog("lost");  // returns normally
  std::string contents;
  EXPECT_NE(platform::DosReadWholeFile(Info().logFile, &contents), 0);
}

TEST_F(LogFileTest, LogWithoutFileNameGoesToStandardOutput) {
  clock_.Set(9, 5, 7);
  ::testing::internal::CaptureStdout();
  session::SessionLog("early");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "> 01-Jan 09:05:07 DOOR early\r\n");
}

TEST_F(LogFileTest, LogWriteFailureEndsWithTheDosError) {
  Info().logFile = "/dev/full";
  EXPECT_EQ(EndCodeOf([&] { session::SessionLog("x"); }), 101);
  EXPECT_TRUE(platform::EndingWithRunError());
}

// The log with a failure at each of its file calls in turn, as an existing
// log and as one made anew: the lines before stay as they were, the new line
// is there whole, cut short by the failure, or lost when the log could not be
// opened; a failing write or close ends the program with its DOS code.
TEST_F(LogFileTest, AFailureAtEachFileCallOfTheLogKeepsTheLinesBefore) {
  const std::string line = "> 01-Jan 10:00:00 DOOR Carrier lost\r\n";
  for (const std::string before : {"+ earlier line\r\n", ""}) {
    SCOPED_TRACE(before.empty() ? "new log" : "existing log");
    Info().logFile = dir_.File("RA.LOG");
    int calls = test_support::ForEachFailingFileCall(
        [&] {
          std::filesystem::remove(Info().logFile);
          if (!before.empty()) test_support::WriteBytes(Info().logFile, before);
          platform::ResetExitStateForTesting();
          platform::SetFinalExitForTesting(test_support::ThrowProgramEnd);
        },
        [&] {
          int code = EndCodeOf([&] { session::SessionLog("Carrier lost"); });
          return code == test_support::kProgramWentOn ? 0 : code;
        },
        [&](const test_support::FaultRun& run) {
          SCOPED_TRACE(run.label);
          std::string contents;
          if (!std::filesystem::exists(Info().logFile)) {
            EXPECT_TRUE(before.empty());  // a new log that could not be made
            EXPECT_EQ(run.result, 0);
            return;
          }
          contents = test_support::ReadBytes(Info().logFile);
          ASSERT_EQ(contents.substr(0, before.size()), before);
          std::string added = contents.substr(before.size());
          EXPECT_EQ(added, line.substr(0, added.size()));
          if (run.result == 0) {
            EXPECT_TRUE(added.empty() || added == line) << added;
          } else {
            EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error)) << run.result;
          }
        });
    EXPECT_GE(calls, 3);
  }
}

// Eight doors hanging up at once on a log that does not exist yet: every
// one of them creates it or appends to it, and no line is lost.
TEST_F(LogFileTest, EightProcessesCreatingTheLogAtOnceKeepEveryLine) {
  constexpr int kProcesses = 8;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Info().logFile = dir_.File("RA" + std::to_string(round) + ".LOG");
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      pid_t child = fork();
      if (child == 0) {
        close(gate[1]);
        char byte;
        (void)read(gate[0], &byte, 1);  // all start when the gate closes
        session::SessionLog("Carrier lost " + std::to_string(i));
        _exit(0);
      }
      children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string contents = LogContents();
    for (int i = 0; i < kProcesses; ++i) {
      EXPECT_NE(contents.find("DOOR Carrier lost " + std::to_string(i) + "\r\n"), std::string::npos)
          << i;
    }
    EXPECT_EQ(contents.size(),
              kProcesses * std::string("> 01-Jan 10:00:00 DOOR Carrier lost 0\r\n").size());
  }
}

}  // namespace
}  // namespace session_io_test
