// Tests of the watchdog: minutes charged by the clock (also past midnight
// and over long gaps), the end when the time is used up, the carrier watch,
// the status line's layout, and the log lines.
#include "session/session_status.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/dos_whole_file.h"
#include "session/session_output_test_fixture.h"
#include "support/faulty_file_calls.h"

namespace session_io_test {
namespace {

using session::Info;

class StatusTest : public SessionIoTest {
 protected:
  // The status line is scribbled over, so a redraw can be told from none.
  void MarkStatusLine() {
    // This goes straight to the screen layer, so nothing is charged or sent. The session's own
    // cursor is unaffected, and the last call puts the screen cursor back on it.
    platform::CrtGotoXY(1, 25);
    platform::CrtWrite("unchanged");
    platform::CrtGotoXY(session::Output().cursorColumn, session::Output().cursorRow);
  }
  // A drawn status line starts with a blank in column 1, so it can never begin with the nine
  // letters of the mark.
  bool StatusLineRedrawn() { return Row(25).substr(0, 9) != "unchanged"; }

  // The baud and minutes texts must come already padded to five characters. The name may have at
  // most 40, since a longer one would make the unsigned padding length wrap.
  static std::string StatusLine(std::string_view name, std::string_view baud,
                                std::string_view minutes) {
    // The pieces before the minutes take 1 + 40 + 3 + 5 + 8 = 57 columns, which is why the tests
    // read the minutes at offset 57 of row 25.
    return " " + std::string(name) + std::string(40 - name.size(), ' ') + " \xB3 " +
           std::string(baud) + " Baud \xB3 " + std::string(minutes) + " Minuten" +
           std::string(9, ' ') + " ";  // column 80 is not part of it
  }

  std::string LogContents() {
    std::string contents;
    EXPECT_EQ(platform::DosReadWholeFile(Info().logFile, &contents), 0);
    return contents;
  }
};

// Steps build on each other: wantMinutes is what is left after this step and all earlier ones, not
// what the step charges.
struct ChargeStep {
  int hour, minute, second;
  bool forced;
  uint16_t wantMinutes;
  bool wantRedraw;
};

struct ChargeCase {
  const char* name;
  int startHour, startMinute, startSecond;
  uint16_t minutes;
  std::vector<ChargeStep> steps;
};
void PrintTo(const ChargeCase& c, std::ostream* os) { *os << c.name; }

class ChargeTest : public StatusTest, public ::testing::WithParamInterface<ChargeCase> {};

// Each step sets the clock and writes a text (or forces an update).
TEST_P(ChargeTest, ChargesWholeMinutesSinceStartUp) {
  const ChargeCase& c = GetParam();
  clock_.Set(c.startHour, c.startMinute, c.startSecond);
  // The start-up second has to name the same moment as the clock, as elapsed minutes are counted
  // from it.
  Info().startSeconds = c.startHour * 3600 + c.startMinute * 60 + c.startSecond;
  StartSession(2400, c.minutes);
  for (const ChargeStep& step : c.steps) {
    SCOPED_TRACE(std::to_string(step.hour) + ":" + std::to_string(step.minute) + ":" +
                 std::to_string(step.second));
    // Marked anew for each step, otherwise the redraw of an earlier step would hide that this one
    // drew nothing.
    MarkStatusLine();
    clock_.Set(step.hour, step.minute, step.second);
    if (step.forced) {
      session::SessionUpdateStatus(true);
    } else {
      // Output runs the watchdog unforced, so the line is redrawn only when the number of whole
      // minutes has changed.
      session::SessionWrite("x");
    }
    EXPECT_EQ(Info().timeLeftMinutes, step.wantMinutes);
    EXPECT_EQ(StatusLineRedrawn(), step.wantRedraw);
    if (step.wantRedraw) {
      std::string shown = std::to_string(step.wantMinutes);
      EXPECT_EQ(Row(25).substr(57, 5), std::string(5 - shown.size(), ' ') + shown);
    }
  }
}

// From 18:10 (65400 s) to 18:30 (66600 s) 20 minutes are charged, though the count passes 16 bits.
// From 23:59:00 (86340 s) to 00:01:00 (60 s) the step back exceeds half a day, so 86400 is added
// and 120 s, two minutes, have passed. The clock set back from 2:59 to 2:00 is a small step:
// elapsed falls from 59 to 0 and the 59 minutes are given back, 61 becoming 120.
INSTANTIATE_TEST_SUITE_P(
    Table, ChargeTest,
    ::testing::ValuesIn(std::vector<ChargeCase>{
        {"within the first minute nothing",
         10,
         0,
         0,
         30,
         {{10, 0, 59, false, 30, false},
          {10, 1, 0, false, 29, true},
          {10, 1, 30, true, 29, true},
          {10, 1, 59, false, 29, false}}},
        {"seconds of the day above 65535", 18, 10, 0, 30, {{18, 30, 0, false, 10, true}}},
        {"minutes counted from start-up seconds",
         10,
         0,
         30,
         30,
         {{10, 1, 15, false, 30, false}, {10, 1, 30, false, 29, true}}},
        {"past midnight",
         23,
         59,
         0,
         30,
         {{23, 59, 30, false, 30, false}, {0, 0, 30, false, 29, true}, {0, 1, 0, false, 28, true}}},
        {"past midnight in one step", 23, 59, 0, 30, {{0, 1, 0, false, 28, true}}},
        {"clock set back an hour",
         2,
         0,
         0,
         120,
         {{2, 59, 0, false, 61, true}, {2, 0, 0, false, 120, true}, {2, 1, 0, false, 119, true}}},
    }),
    CaseName<ChargeCase>);

TEST_F(StatusTest, PastMidnightWithTheDateChangingToo) {
  clock_.now.year = 2026;
  clock_.now.month = 12;
  clock_.now.day = 31;
  clock_.Set(23, 59, 0);
  Info().startSeconds = 23 * 3600 + 59 * 60;
  StartSession(2400, 30);
  // Day, month and year all change here, but the count uses the time of day alone and recognises
  // midnight by its jump back.
  clock_.Advance(2 * 60 * 1000);  // 00:01:00 on 1 January
  session::SessionWrite("x");
  EXPECT_EQ(Info().timeLeftMinutes, 28);
  // The charged minutes and the minutes left add up to the 30 granted.
  EXPECT_EQ(session::ChargedMinutes(), 2);
}

TEST_F(StatusTest, LastMinuteShowsZeroAndEndsTheProgram) {
  StartSession(2400, 1);
  clock_.Set(10, 1, 0);
  EXPECT_EQ(EndCodeOf([&] { session::SessionWrite("x"); }), 0);
  EXPECT_EQ(Info().timeLeftMinutes, 0);
  // The line is redrawn before the program is halted, so the caller's last state on the local
  // screen is 0 and not 1.
  EXPECT_EQ(Row(25).substr(57, 5), "    0");
  EXPECT_FALSE(platform::EndingWithRunError());
}

// Five minutes have passed with three left: 3 - 5 = -2 is held at 0, where an unsigned 16-bit
// result would have been 65534 and the session would go on.
TEST_F(StatusTest, MoreMinutesThanAreLeftEndTheSessionWithoutWrapping) {
  StartSession(2400, 3);
  clock_.Set(10, 5, 0);
  EXPECT_EQ(EndCodeOf([&] { session::SessionWrite("x"); }), 0);
  EXPECT_EQ(Info().timeLeftMinutes, 0);
  EXPECT_EQ(Row(25).substr(57, 5), "    0");
}

// The carrier is asked for only in a session that is not local and has a rate above 0; the two
// cases that go on each break one of these conditions.
struct CarrierCase {
  const char* name;
  bool local;
  int32_t baudRate;
  bool wantEnd;
};
void PrintTo(const CarrierCase& c, std::ostream* os) { *os << c.name; }

class CarrierTest : public StatusTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(CarrierTest, LostCarrierEndsOnlyAWatchedSession) {
  const CarrierCase& c = GetParam();
  Info().logFile = dir_.File("BBS.LOG");
  OpenRemoteLine();
  StartSession(c.baudRate, 30);
  Info().localSession = c.local;
  session::SessionGotoXY(1, 5);
  session::SessionWrite("before");
  // Only what is captured after this point counts, as "before" was captured as well.
  size_t mark = Captured().size();
  HangUp();
  bool ended = false;
  try {
    session::SessionUpdateStatus(false);
  } catch (const ProgramEnd& end) {
    ended = true;
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(ended, c.wantEnd);
  if (c.wantEnd) {
    EXPECT_EQ(LogContents(), "> 01-Jan 10:00:00 DOOR Carrier lost\r\n");
    // The cursor stood behind "before" on row 5. The empty local line ends that row, so the
    // message gets row 6 to itself.
    EXPECT_EQ(RowTrimmed(5), "before");
    EXPECT_EQ(RowTrimmed(6), "Carrier lost");
    EXPECT_EQ(CapturedSince(mark), "");  // local screen only
    // The watchdog only halts; it does not clear the flag itself.
    EXPECT_TRUE(Info().sessionActive);   // the shutdown still has its work to do
  } else {
    std::string contents;
    // The log is created by its first line, so a file that cannot be read shows that none was
    // written.
    EXPECT_NE(platform::DosReadWholeFile(Info().logFile, &contents), 0);  // nothing logged
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CarrierTest,
                         ::testing::ValuesIn(std::vector<CarrierCase>{
                             {"remote", false, 2400, true},
                             {"local session", true, 2400, false},
                             {"rate 0", false, 0, false},
                         }),
                         CaseName<CarrierCase>);

TEST_F(StatusTest, LostCarrierOnTheBottomRowKeepsTheStatusLineApart) {
  Info().logFile = dir_.File("BBS.LOG");
  OpenRemoteLine();
  StartSession(2400, 30, "Anna Caller");
  session::SessionGotoXY(1, 24);
  session::SessionWrite("last row");
  HangUp();
  // The "!" is already on the screen when the watchdog ends the program, as the row expected below
  // shows. Two line breaks then follow on row 24, which move that text up to row 22.
  EXPECT_THROW(session::SessionWrite("!"), ProgramEnd);
  // The first line break ends the unfinished line; both scroll under the
  // status line as the door's own lines do.
  EXPECT_EQ(RowTrimmed(22), "last row!");
  EXPECT_EQ(RowTrimmed(23), "Carrier lost");
  EXPECT_EQ(RowTrimmed(24), "");
  // The rows above scrolled twice, yet row 25 still holds the line drawn for the session.
  EXPECT_EQ(Row(25), StatusLine("Anna Caller", " 2400", "   30"));
}

TEST_F(StatusTest, NoCarrierIsAskedForBeforeTheSession) {
  // With a rate above 0 only the inactive session keeps the watchdog from asking for a carrier,
  // which would end the program here.
  Info().baudRate = 2400;  // the drop file has been read, the line is not open
  session::SessionWriteLine("Fehler");
  EXPECT_EQ(RowTrimmed(1), "Fehler");
}

struct LayoutCase {
  const char* name;
  std::string userName;
  int32_t baudRate;
  uint16_t minutes;
  std::string wantLine;  // columns 1 to 80
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public StatusTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, StatusLineHasItsColumns) {
  const LayoutCase& c = GetParam();
  StartSession(c.baudRate, c.minutes, c.userName);
  session::SessionGotoXY(7, 9);
  // Yellow on green gives attribute 0x2E, unlike the status line's 0x1F, so colours that were not
  // put back would be noticed.
  session::SessionSetForeground(14);
  session::SessionSetBackground(2);
  // No minute has passed, so without the force nothing would be drawn.
  session::SessionUpdateStatus(true);
  EXPECT_EQ(Row(25), c.wantLine);
  for (int column = 1; column <= 79; ++column)
    EXPECT_EQ(platform::ScreenAttr(column, 25), 0x1F) << column;
  // Column 80 is never written, since that would wrap and scroll the screen; it keeps the default
  // attribute.
  EXPECT_EQ(platform::ScreenAttr(80, 25), 0x07);
  EXPECT_EQ(RowTrimmed(24), "");  // nothing scrolled
  EXPECT_EQ(platform::CrtWhereX(), 7);
  EXPECT_EQ(platform::CrtWhereY(), 9);
  EXPECT_EQ(platform::CrtTextAttr(), 0x2E);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutTest,
    ::testing::ValuesIn(std::vector<LayoutCase>{
        {"name of 35", std::string(35, 'N'), 14400, 45,
         " " + std::string(35, 'N') + std::string(5, ' ') + " \xB3 14400 Baud \xB3    45 Minuten" +
             std::string(9, ' ') + " "},
        {"empty name", "", 0, 7,
         " " + std::string(40, ' ') + " \xB3     0 Baud \xB3     7 Minuten" + std::string(9, ' ') +
             " "},
        // A wider number pushes the rest right; the line stops at column 79.
        {"wider number", "Max", -32768, 65535,
         " Max" + std::string(37, ' ') + " \xB3 -32768 Baud \xB3 65535 Minuten" +
             std::string(8, ' ') + " "},
    }),
    CaseName<LayoutCase>);

TEST_F(StatusTest, NothingOfTheStatusLineIsSentOrCaptured) {
  OpenRemoteLine();
  StartSession(2400, 30, "Anna Caller");
  size_t mark = Captured().size();
  clock_.Set(10, 3, 0);
  session::SessionUpdateStatus(true);
  EXPECT_EQ(Row(25).substr(57, 5), "   27");
  EXPECT_EQ(CapturedSince(mark), "");
  // The caller received exactly what was captured, and the capture did not grow, so the status
  // line reached neither.
  EXPECT_EQ(ReceivedByCaller(), Captured());
}

TEST_F(StatusTest, NoStatusLineBeforeTheSession) {
  Info().userName = "Anna Caller";
  Info().timeLeftMinutes = 30;
  clock_.Set(10, 5, 0);
  // Even a forced update does nothing without an active session: five minutes have passed, but
  // none is charged and no line is drawn.
  session::SessionUpdateStatus(true);
  EXPECT_EQ(RowTrimmed(25), "");
  EXPECT_EQ(Info().timeLeftMinutes, 30);
}

TEST_F(StatusTest, NextMinuteDeadlineIsTheNextWholeMinuteSinceStartUp) {
  Info().startSeconds = 10 * 3600 + 20;  // 10:00:20
  StartSession();
  clock_.monotonic = 5000;
  clock_.Set(10, 3, 5);
  // At 10:03:05, 165 s have passed since 10:00:20; the next whole minute is at 180 s, 15 s away.
  EXPECT_EQ(session::NextStatusMinuteDeadline(), 5000 + 15000);
  clock_.Set(10, 3, 20);
  // Exactly 180 s have passed. The minute reached now is not returned again, as a wait until the
  // present moment would wake at once; the next one is 60 s away.
  EXPECT_EQ(session::NextStatusMinuteDeadline(), 5000 + 60000);
  session::Info().sessionActive = false;
  EXPECT_EQ(session::NextStatusMinuteDeadline(), -1);
}

struct LogCase {
  const char* name;
  int month, day, hour, minute, second;
  std::string text;
  std::string wantLine;
};
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class LogTest : public StatusTest, public ::testing::WithParamInterface<LogCase> {};

// No session is started: the log needs only a clock and a file name. An empty text still leaves
// the blank after DOOR.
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

TEST_F(StatusTest, LogLinesAreAppended) {
  Info().logFile = dir_.File("RA.LOG");
  // The earlier line differs in form from the door's own, so the comparison shows it was kept as
  // it stood.
  ASSERT_EQ(platform::DosReplaceFile(Info().logFile, "+ earlier line\r\n"), 0);
  clock_.Set(9, 5, 7);
  session::SessionLog("one");
  session::SessionLog("two");
  EXPECT_EQ(LogContents(),
            "+ earlier line\r\n> 01-Jan 09:05:07 DOOR one\r\n> 01-Jan 09:05:07 DOOR two\r\n");
}

TEST_F(StatusTest, LogThatCannotBeOpenedLosesTheLine) {
  // The directory does not exist, so the file can be neither opened nor created. That failure is
  // ignored, unlike one of a write or close.
  Info().logFile = dir_.File("missing/RA.LOG");
  session::SessionLog("lost");  // returns normally
  std::string contents;
  EXPECT_NE(platform::DosReadWholeFile(Info().logFile, &contents), 0);
}

TEST_F(StatusTest, LogWithoutFileNameGoesToStandardOutput) {
  clock_.Set(9, 5, 7);
  ::testing::internal::CaptureStdout();
  session::SessionLog("early");
  // The line end is CR LF here too, as it is in the file.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "> 01-Jan 09:05:07 DOOR early\r\n");
}

TEST_F(StatusTest, LogWriteFailureEndsWithTheDosError) {
  // This device opens normally but refuses written data for want of space, so the failure comes
  // after the opening and ends the program.
  Info().logFile = "/dev/full";
  EXPECT_EQ(EndCodeOf([&] { session::SessionLog("x"); }), 101);
  EXPECT_TRUE(platform::EndingWithRunError());
}

// The log with a failure at each of its file calls in turn, as an existing
// log and as one made anew: the lines before stay as they were, the new line
// is there whole, cut short by the failure, or lost when the log could not be
// opened; a failing write or close ends the program with its DOS code.
TEST_F(StatusTest, AFailureAtEachFileCallOfTheLogKeepsTheLinesBefore) {
  const std::string line = "> 01-Jan 10:00:00 DOOR Carrier lost\r\n";
  for (const std::string before : {"+ earlier line\r\n", ""}) {
    SCOPED_TRACE(before.empty() ? "new log" : "existing log");
    Info().logFile = dir_.File("RA.LOG");
    int calls = test_support::ForEachFailingFileCall(
        [&] {
          // Every run starts from the same log, because the run before may have added a whole
          // line, a part of one or nothing.
          std::filesystem::remove(Info().logFile);
          if (!before.empty()) test_support::WriteBytes(Info().logFile, before);
          // An earlier run may have ended the program. Its exit state is cleared and the end is
          // turned into an exception again, so the next failure is seen afresh.
          platform::ResetExitStateForTesting();
          platform::SetFinalExitForTesting(test_support::ThrowProgramEnd);
        },
        [&] {
          int code = EndCodeOf([&] { session::SessionLog("Carrier lost"); });
          // After this mapping 0 means that SessionLog returned, and any other value is the code
          // it ended with.
          return code == test_support::kProgramWentOn ? 0 : code;
        },
        [&](const test_support::FaultRun& run) {
          SCOPED_TRACE(run.label);
          std::string contents;
          // Only a failed opening leaves no file, and that is not an error of the program, hence
          // the result 0.
          if (!std::filesystem::exists(Info().logFile)) {
            EXPECT_TRUE(before.empty());  // a new log that could not be made
            EXPECT_EQ(run.result, 0);
            return;
          }
          contents = test_support::ReadBytes(Info().logFile);
          // This must stop the check when it fails: with contents shorter than the earlier lines,
          // the substr below would throw.
          ASSERT_EQ(contents.substr(0, before.size()), before);
          std::string added = contents.substr(before.size());
          // Whatever was added has to be a beginning of the new line, so a cut line passes but
          // foreign bytes do not.
          EXPECT_EQ(added, line.substr(0, added.size()));
          if (run.result == 0) {
            // When SessionLog returned normally, a partly written line is not accepted: the line
            // is complete or was lost at the opening.
            EXPECT_TRUE(added.empty() || added == line) << added;
          } else {
            EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error)) << run.result;
          }
        });
    // Opening, writing and closing are at least three calls; fewer would mean that the failures
    // did not reach them all.
    EXPECT_GE(calls, 3);
  }
}

// Eight doors hanging up at once on a log that does not exist yet: every
// one of them creates it or appends to it, and no line is lost.
TEST_F(StatusTest, EightProcessesCreatingTheLogAtOnceKeepEveryLine) {
  constexpr int kProcesses = 8;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // A new name in each round makes the processes compete for creating the file 20 times, not
    // just once.
    Info().logFile = dir_.File("RA" + std::to_string(round) + ".LOG");
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      pid_t child = fork();
      if (child == 0) {
        // The child must give up its copy of the writing end, or its own read would never see the
        // end of the pipe.
        close(gate[1]);
        char byte;
        (void)read(gate[0], &byte, 1);  // all start when the gate closes
        session::SessionLog("Carrier lost " + std::to_string(i));
        // Leaves without destructors or exit handlers, so that a child does not run the cleanup
        // belonging to the parent's test.
        _exit(0);
      }
      children.push_back(child);
    }
    close(gate[0]);
    // No byte is ever written: the waiting reads return once the last writing end is closed, the
    // parent's here and those the children inherited.
    close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // A child ended by a run-time error or a signal fails here, even if its line reached the
      // log.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string contents = LogContents();
    for (int i = 0; i < kProcesses; ++i) {
      EXPECT_NE(contents.find("DOOR Carrier lost " + std::to_string(i) + "\r\n"), std::string::npos)
          << i;
    }
    // All lines have the same length, because the children share the fake clock's time and their
    // numbers have one digit; more than ten processes would break this. The total also exposes
    // doubled or stray bytes, which the searches above would miss.
    EXPECT_EQ(contents.size(),
              kProcesses * std::string("> 01-Jan 10:00:00 DOOR Carrier lost 0\r\n").size());
  }
}

}  // namespace
}  // namespace session_io_test
