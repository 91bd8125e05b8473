// Tests of the export run in process: each list's JSON from files built
// from the field tables (hidden calls and excluded names left out, aliases
// under --handle, the semaphore's text on its line, --since at the edges of
// the reference moment), and the failures: the reason, the exit code and
// nothing printed.
#include "web_export/export_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "formats/config_record.h"
#include "platform/host_notice.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"
#include "support/process_state.h"
#include "support/semaphore_record_text.h"
#include "support/temp_dir.h"

namespace web_export {
namespace {

namespace ts = test_support;

using ts::CallOf;

// Each test writes the door's files into temporary directories, calls RunExport in process with a
// file as its output, and compares the text, exit code and notices. SetUp provides a configuration
// of nine lines, one excluded name and an empty semaphore file; the tests add the lists they need.
// The door state, the notices and the RA variable belong to the whole process, so they are reset
// around each test. Run may be called several times in a test, each time with an empty output
// file.
class ExportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ts::ResetProcessState();
    platform::ResetHostNoticesForTesting();
    setenv("RA", raDir_.c_str(), 1);
    formats::ConfigRecord config = formats::DefaultConfigRecord();
    formats::SetNumberOfLines(config, 9);
    ASSERT_EQ(formats::WriteConfigFile(programDir_ + "MORV.CFG", config), 0);
    // The tests put calls and lines of Secret Sam into their files and expect the name to be
    // missing from the output.
    ts::WriteTextFile(programDir_, "MV_BNAME.CTL", "; hidden from every list\r\nSecret Sam\r\n");
    ts::WriteFile(programDir_, "SEMA.DAT", {});
  }
  void TearDown() override {
    unsetenv("RA");
    platform::ResetHostNoticesForTesting();
    ts::ResetProcessState();
  }

  // Runs the export; its exit code, with what it printed in *printed.
  int Run(const std::vector<std::string_view>& parameters, std::string* printed) {
    const std::string outputName = root_.File("output");
    // Truncating matters when a test runs the export twice: a shorter second list would otherwise
    // keep the tail of the first.
    int fd = open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    int code = RunExport(parameters, programDir_, fd);
    // RunExport leaves the descriptor open, so it is closed here.
    close(fd);
    ts::Bytes bytes = ts::ReadFile(outputName);
    printed->assign(bytes.begin(), bytes.end());
    return code;
  }

  // Each notice ends in a newline, so comparing the whole text also finds a notice too many.
  std::string Notices() {
    std::string all;
    for (const std::string& notice : platform::HostNoticesForTesting()) all += notice + "\n";
    return all;
  }

  // root_ must stay the first member: the two directories below are made from it in their
  // initialisers, which run in the order of declaration.
  ts::TempDir root_;
  std::string programDir_ = root_.MakeSubdir("door") + "/";
  std::string raDir_ = root_.MakeSubdir("ra") + "/";
};

TEST_F(ExportRunTest, TodayLeavesOutHiddenAndExcludedCallsAndShowsAliasesUnderHandle) {
  ts::LastCallFields hidden = CallOf("Hidden Hal", "Hal");
  // This flag marks the call as hidden; its name and alias must both stay out.
  hidden.flags = 1;
  // The bytes are CP437, where 0x81 is ü and 0x94 is ö. A hex escape runs on through every hex
  // digit that follows, so a letter from a to f right behind one would need a split literal.
  ts::LastCallFields shown = CallOf("J\x81rgen M\x81ller", "J\x94rg");
  shown.line = 2;
  // A rate of 0 is what makes the expected row say "local":true.
  shown.baudRate = 0;
  shown.location = "\xDA\xC4 K\x94ln \xC4\xBF";
  ts::WriteLastCallBbs(raDir_, {hidden, CallOf("Secret Sam", "Open Alias"), shown});
  std::string printed;
  ASSERT_EQ(Run({"--export", "json", "today"}, &printed), kExportDone) << Notices();
  EXPECT_EQ(printed,
            "[\n{\"name\":\"Jürgen Müller\",\"line\":2,\"baud\":0,\"local\":true,"
            "\"logOn\":\"10:00\",\"logOff\":\"10:15\",\"timesCalled\":1,"
            "\"location\":\"┌─ Köln ─┐\"}\n]\n");
  // With aliases printed, Secret Sam must still be left out: the exclusion goes by his real name,
  // though "Open Alias" isn't on the list.
  ASSERT_EQ(Run({"--export", "json", "today", "--handle"}, &printed), kExportDone);
  EXPECT_NE(printed.find("\"name\":\"Jörg\""), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Müller"), std::string::npos);
  EXPECT_EQ(printed.find("Hal"), std::string::npos);
  EXPECT_EQ(printed.find("Alias"), std::string::npos);

  // A list whose only call is hidden is a success with an empty array, not a failure.
  ts::WriteLastCallBbs(raDir_, {hidden});
  ASSERT_EQ(Run({"--export", "json", "today"}, &printed), kExportDone);
  EXPECT_EQ(printed, "[]\n");
}

TEST_F(ExportRunTest, ArchiveSinceListsTheCallsLaterThanTheDatesMidnight) {
  ts::LastCallFields hidden = CallOf("Hidden Hal", "Hal", "12:00");
  hidden.flags = 1;
  // The numbers behind each call are day, month and two-digit year, so 31, 12, 99 is the last day
  // of 1999.
  ts::WriteMorvDat(programDir_, {{CallOf("Day Before", "a", "23:59"), 2, 1, 27},
                                 {CallOf("At Midnight", "b", "00:00"), 3, 1, 27},
                                 {CallOf("A Minute Later", "c", "00:01"), 3, 1, 27},
                                 {hidden, 3, 1, 27},
                                 {CallOf("Secret Sam", "d", "12:00"), 3, 1, 27},
                                 {CallOf("Last Century", "e", "12:00"), 31, 12, 99},
                                 {CallOf("Next Day", "f", "00:00"), 4, 1, 27}});
  auto names = [](const std::string& printed) {
    std::vector<std::string> found;
    for (size_t at = printed.find("\"name\":\""); at != std::string::npos;
         at = printed.find("\"name\":\"", at + 1)) {
      // The searched text "name":" is 8 characters long, so the name begins there and runs to the
      // next quote; the names used here contain none.
      size_t start = at + 8;
      found.push_back(printed.substr(start, printed.find('"', start) - start));
    }
    return found;
  };
  std::string printed;
  ASSERT_EQ(Run({"--export", "json", "archive", "--since", "2027-01-03"}, &printed), kExportDone)
      << Notices();
  // The reference moment itself is left out: the call at 00:00 on the 3rd is missing, the one at
  // 00:01 is there.
  EXPECT_EQ(names(printed), (std::vector<std::string>{"A Minute Later", "Next Day"}));
  EXPECT_NE(printed.find("\"date\":\"2027-01-03\",\"logOn\":\"00:01\""), std::string::npos);

  // One day earlier, the call of the 2nd at 23:59 comes in, and so does the one at midnight on the
  // 3rd.
  ASSERT_EQ(Run({"--export", "json", "archive", "--since", "2027-01-02"}, &printed), kExportDone);
  EXPECT_EQ(names(printed),
            (std::vector<std::string>{"Day Before", "At Midnight", "A Minute Later", "Next Day"}));
  // 1999 is before 2027: the century rule, not the two digits.
  ASSERT_EQ(Run({"--export", "json", "archive", "--since", "1999-12-31"}, &printed), kExportDone);
  // Seven calls less the hidden and the excluded one leave five; the call at 12:00 on 1999-12-31
  // is later than that day's midnight.
  EXPECT_EQ(names(printed).size(), 5u);
  ASSERT_EQ(Run({"--export", "json", "archive", "--since", "2000-01-01"}, &printed), kExportDone);
  // Now the 1999 call drops out and the four of 2027 remain.
  EXPECT_EQ(names(printed).size(), 4u);

  // Without --since every date is listed, but hidden and excluded calls stay out; d, the alias of
  // Secret Sam, is missing.
  ASSERT_EQ(Run({"--export", "json", "archive", "--handle"}, &printed), kExportDone);
  EXPECT_EQ(names(printed), (std::vector<std::string>{"a", "b", "c", "e", "f"}));
  EXPECT_NE(printed.find("\"date\":\"1999-12-31\""), std::string::npos);
}

TEST_F(ExportRunTest, WhoGivesEveryLineWithTheSemaphoresTextOnItsLine) {
  ts::UserOnFields anna;
  anna.userName = "Anna Ashford";
  anna.alias = "Ash";
  anna.line = 2;
  anna.baudRate = 9600;
  anna.location = "Harbour";
  // The copies keep Anna's alias, location and rate, so only the fields set below differ.
  ts::UserOnFields sam = anna;
  sam.userName = "Secret Sam";
  sam.line = 3;
  ts::UserOnFields bert = anna;
  bert.userName = "Bert Bell";
  bert.line = 8;
  bert.baudRate = 0;
  // With this code the row is expected to show activityText as its activity.
  bert.activityCode = 255;
  bert.activityText = "MORV";
  ts::WriteUserOnBbs(raDir_, {anna, sam, bert});
  ts::WriteTextFile(root_.path(), "LINE2.BSY", "");
  ts::WriteTextFile(programDir_, "SEMA.DAT",
                    ts::SemaphoreRecordText("2", root_.File("LINE2.BSY"), "In a <mailer> session"));
  std::string printed;
  ASSERT_EQ(Run({"--export", "json", "who"}, &printed), kExportDone) << Notices();
  // The text begins behind the line number, the only part in which lines without a user differ.
  const std::string noUser =
      "\"online\":false,\"name\":null,\"location\":null,\"baud\":null,\"local\":false,"
      "\"activity\":\"Frontdoor is waiting for Caller/Mail Session\"}";
  std::string expected = "[\n";
  // Nine is the number of lines SetUp put into the configuration; each must appear, in use or not.
  for (int line = 1; line <= 9; ++line) {
    if (line > 1) expected += ",\n";
    expected += "{\"line\":" + std::to_string(line) + ",";
    if (line == 2) {
      expected +=
          "\"online\":true,\"name\":\"Anna Ashford\",\"location\":\"Harbour\",\"baud\":9600,"
          "\"local\":false,\"activity\":\"In a \\u003cmailer\\u003e session\"}";
    } else if (line == 8) {
      expected +=
          "\"online\":true,\"name\":\"Bert Bell\",\"location\":\"Harbour\",\"baud\":0,"
          "\"local\":true,\"activity\":\"MORV\"}";
    } else {
      expected += noUser;
    }
  }
  expected += "\n]\n";
  EXPECT_EQ(printed, expected);
  ASSERT_EQ(Run({"--export", "json", "who", "--handle"}, &printed), kExportDone);
  EXPECT_NE(printed.find("\"name\":\"Ash\""), std::string::npos);
  EXPECT_EQ(printed.find("Anna"), std::string::npos);
}

TEST_F(ExportRunTest, FailuresGiveTheReasonAndPrintNothing) {
  struct Case {
    std::vector<std::string_view> parameters;
    std::function<void()> prepare;
    std::string reason;
  };
  // SetUp runs once for the whole table, so files changed by one row stay changed for the next.
  // The missing semaphore file is tested while MORV.CFG is still good, because the configuration
  // is loaded first; the rows that remove and shorten it come last.
  const std::vector<Case> cases = {
      {{"--export", "json", "today"},
       [] {},
       "cannot open " + raDir_ + "LASTCALL.BBS (DOS error 02: file not found)"},
      {{"--export", "json", "archive"},
       [] {},
       "cannot open " + programDir_ + "MORV.DAT (DOS error 02: file not found)"},
      {{"--export", "json", "who"},
       [&] { ts::WriteUserOnBbs(raDir_, {}); },
       "cannot read " + programDir_ + "SEMA.DAT (DOS error 02: file not found)"},
      {{"--export", "json", "who"},
       [&] { std::filesystem::remove(programDir_ + "MORV.CFG"); },
       "cannot read " + programDir_ + "MORV.CFG (DOS error 02: file not found)"},
      {{"--export", "json", "who"},
       [&] { ts::WriteFile(programDir_, "MORV.CFG", ts::Bytes(2597, 0)); },
       "cannot read " + programDir_ + "MORV.CFG (DOS error 100: read past the end of the file)"},
  };
  for (const Case& c : cases) {
    // Removing a file that is already gone is no error, so this can run for each row.
    std::filesystem::remove(programDir_ + "SEMA.DAT");
    c.prepare();
    platform::ResetHostNoticesForTesting();
    // The start value makes sure that the empty text below was really read back from the output
    // file.
    std::string printed = "untouched";
    EXPECT_EQ(Run(c.parameters, &printed), kExportFailed) << c.reason;
    EXPECT_EQ(printed, "") << c.reason;
    EXPECT_EQ(Notices(), c.reason + "\n");
  }
}

TEST_F(ExportRunTest, BadInputGivesTheReasonAndExitTwo) {
  std::string printed;
  // The date has the right form, but 2027 is no leap year. The request is refused before a list is
  // opened, so the test needs no caller files.
  EXPECT_EQ(Run({"--export", "json", "archive", "--since", "2027-02-29"}, &printed),
            kExportBadInput);
  EXPECT_EQ(printed, "");
  EXPECT_NE(Notices().find("bad date \"2027-02-29\""), std::string::npos) << Notices();
}

}  // namespace
}  // namespace web_export
