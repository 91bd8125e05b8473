// Tests of the option matching: the first character is never looked at,
// letter case never matters, and the whole rest must equal the word.
#include "door/option_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "caller_lists/archive_queries.h"
#include "caller_lists/today_list.h"
#include "door_core/door_test_fixture.h"
#include "platform/crt.h"
#include "platform/screen.h"
#include "support/program_end.h"
#include "who_online/who_screen.h"

namespace door {
namespace {

// Checks the path from a parameter's text to its screen in stages: word to option through a table
// of cases, the HANDLE and SAVE tests, option to screen, and the dispatch of words that select
// nothing. Screens are compared as function pointers and not called, so no session is needed.
struct MatchCase {
  const char* parameter;
  DoorOption expected;
};

TEST(MatchOptionTest, SelectsByTheWholeRestInAnyCase) {
  const MatchCase cases[] = {
      {"/TODAY", DoorOption::kToday},
      {"/today", DoorOption::kToday},
      {"-TODAY", DoorOption::kToday},
      {"xToday", DoorOption::kToday},
      {"TTODAY", DoorOption::kToday},
      {"/TODAYS", DoorOption::kNone},
      {"/TODA", DoorOption::kNone},
      {"TODAY", DoorOption::kNone},  // the T is dropped, ODAY is no word
      {"//TODAY", DoorOption::kNone},
      {"/ TODAY", DoorOption::kNone},
      {"/who", DoorOption::kWho},
      {"-Who", DoorOption::kWho},
      {"/WHO ", DoorOption::kNone},
      {"/caller_last", DoorOption::kCallerLast},
      {"/CALLER_NEW", DoorOption::kCallerNew},
      {"#Caller_Date", DoorOption::kCallerDate},
      {"/CALLER-DATE", DoorOption::kNone},
      {"/CALLER", DoorOption::kNone},
      {"/HANDLE", DoorOption::kNone},
      {"/SAVE", DoorOption::kNone},
      {"/TEST", DoorOption::kNone},
      {"/N=3", DoorOption::kNone},
      {"", DoorOption::kNone},
      {"/", DoorOption::kNone},
  };
  for (const MatchCase& c : cases) {
    // The parameter is printed with quotes so that a failing case with a blank, such as "/WHO ",
    // can be told from its neighbour.
    EXPECT_EQ(MatchOption(c.parameter), c.expected) << "parameter \"" << c.parameter << "\"";
  }
}

TEST(MatchOptionTest, OnlyAsciiLettersAreFolded) {
  // UpperCase changes a to z only; an accented small letter stays as it is.
  EXPECT_EQ(OptionWord("/t\x84\x81"), "T\x84\x81");
  // The dropped character may be a letter: the x goes and the rest is folded to upper case.
  EXPECT_EQ(OptionWord("xcaller_new"), "CALLER_NEW");
  EXPECT_EQ(OptionWord(""), "");
  // A lone slash leaves the same empty word as an empty parameter, and no option has an empty
  // word.
  EXPECT_EQ(OptionWord("/"), "");
}

TEST(HandleScanTest, AnyParameterAnywhereSetsTheMode) {
  EXPECT_FALSE(ScanHandleMode({}));
  EXPECT_FALSE(ScanHandleMode({"/TODAY", "/WHO"}));
  EXPECT_TRUE(ScanHandleMode({"/HANDLE"}));
  EXPECT_TRUE(ScanHandleMode({"/handle", "/today"}));
  EXPECT_TRUE(ScanHandleMode({"/TODAY", "/HANDLE"}));
  EXPECT_TRUE(ScanHandleMode({"/TODAY", "/WHO", "-Handle"}));
  // "/HANDLES" is one letter too long, and "HANDLE" without a leading character loses its H and
  // becomes ANDLE.
  EXPECT_FALSE(ScanHandleMode({"/HANDLES", "HANDLE"}));
}

TEST(SaveRunTest, OnlyWhenSaveIsTheOneAndOnlyParameter) {
  EXPECT_TRUE(IsSaveRun({"/SAVE"}));
  EXPECT_TRUE(IsSaveRun({"-save"}));
  EXPECT_FALSE(IsSaveRun({}));
  EXPECT_FALSE(IsSaveRun({"/SAVE", "/TODAY"}));
  EXPECT_FALSE(IsSaveRun({"/TODAY", "/SAVE"}));
  // The number of parameters counts, not the number of different words, so a doubled /SAVE is no
  // save run.
  EXPECT_FALSE(IsSaveRun({"/SAVE", "/SAVE"}));
  EXPECT_FALSE(IsSaveRun({"/SAVES"}));
  // The S is dropped as the leading character, which leaves AVE.
  EXPECT_FALSE(IsSaveRun({"SAVE"}));
}

// The dispatch with everything meant for the caller captured and the local
// screen at hand.
using DispatchTest = SessionOutputTest;

TEST_F(DispatchTest, TheCallerListsHaveTheirScreens) {
  EXPECT_EQ(ScreenFor(DoorOption::kToday), caller_lists::ShowTodayList);
  EXPECT_EQ(ScreenFor(DoorOption::kCallerLast), caller_lists::ShowCallersSinceLastCall);
  EXPECT_EQ(ScreenFor(DoorOption::kCallerNew), caller_lists::ShowNewCallersSinceLastCall);
  EXPECT_EQ(ScreenFor(DoorOption::kCallerDate), caller_lists::ShowCallersSinceTypedDate);
  EXPECT_EQ(ScreenFor(DoorOption::kNone), nullptr);
}

TEST_F(DispatchTest, WhoSelectsTheWhoIsOnlineScreen) {
  EXPECT_EQ(ScreenFor(DoorOption::kWho), &who_online::WhoIsOnline);
}

// Words that select no screen start none: the program goes on, not a byte
// goes to the caller, and the local screen keeps every cell and its cursor
// (it is filled first, so that even a clearing would show).
TEST_F(DispatchTest, WordsThatSelectNothingAreSkippedSilently) {
  uint8_t* cells = platform::ScreenMemory();
  for (int i = 0; i < platform::kScreenBytes; ++i) cells[i] = static_cast<uint8_t>(0x21 + i % 90);
  platform::CrtGotoXY(17, 9);
  uint8_t before[platform::kScreenBytes];
  std::memcpy(before, cells, sizeof before);

  const int code = test_support::EndCodeOf([] {
    DispatchOptions(
        {"/HANDLE", "/SAVE", "/TEST", "/UNKNOWN", "/TODAYS", "TODAY!", "/N=3", "", "/"});
  });

  EXPECT_EQ(code, test_support::kProgramWentOn);
  EXPECT_EQ(Captured(), "");
  EXPECT_EQ(std::memcmp(before, cells, sizeof before), 0) << "the local screen was drawn on";
  EXPECT_EQ(platform::CrtWhereX(), 17);
  EXPECT_EQ(platform::CrtWhereY(), 9);
}

}  // namespace
}  // namespace door
