// Tests of the option matching: the first character is never looked at,
// letter case never matters, and the whole rest must equal the word.
#include "door/option_dispatch.h"

#include <gtest/gtest.h>

namespace door {
namespace {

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
    EXPECT_EQ(MatchOption(c.parameter), c.expected) << "parameter \"" << c.parameter << "\"";
  }
}

TEST(MatchOptionTest, OnlyAsciiLettersAreFolded) {
  // UpperCase changes a to z only; an accented small letter stays as it is.
  EXPECT_EQ(OptionWord("/t\x84\x81"), "T\x84\x81");
  EXPECT_EQ(OptionWord("xcaller_new"), "CALLER_NEW");
  EXPECT_EQ(OptionWord(""), "");
  EXPECT_EQ(OptionWord("/"), "");
}

TEST(HandleScanTest, AnyParameterAnywhereSetsTheMode) {
  EXPECT_FALSE(ScanHandleMode({}));
  EXPECT_FALSE(ScanHandleMode({"/TODAY", "/WHO"}));
  EXPECT_TRUE(ScanHandleMode({"/HANDLE"}));
  EXPECT_TRUE(ScanHandleMode({"/handle", "/today"}));
  EXPECT_TRUE(ScanHandleMode({"/TODAY", "/HANDLE"}));
  EXPECT_TRUE(ScanHandleMode({"/TODAY", "/WHO", "-Handle"}));
  EXPECT_FALSE(ScanHandleMode({"/HANDLES", "HANDLE"}));
}

TEST(SaveRunTest, OnlyWhenSaveIsTheOneAndOnlyParameter) {
  EXPECT_TRUE(IsSaveRun({"/SAVE"}));
  EXPECT_TRUE(IsSaveRun({"-save"}));
  EXPECT_FALSE(IsSaveRun({}));
  EXPECT_FALSE(IsSaveRun({"/SAVE", "/TODAY"}));
  EXPECT_FALSE(IsSaveRun({"/TODAY", "/SAVE"}));
  EXPECT_FALSE(IsSaveRun({"/SAVE", "/SAVE"}));
  EXPECT_FALSE(IsSaveRun({"/SAVES"}));
  EXPECT_FALSE(IsSaveRun({"SAVE"}));
}

TEST(DispatchTest, OptionsWithoutAScreenAreSkippedSilently) {
  // No listing screen is part of the door yet: every option selects its
  // entry and none performs anything, so a full command line passes through.
  for (DoorOption option : {DoorOption::kToday, DoorOption::kWho, DoorOption::kCallerLast,
                            DoorOption::kCallerNew, DoorOption::kCallerDate, DoorOption::kNone}) {
    EXPECT_EQ(ScreenFor(option), nullptr);
  }
  DispatchOptions({"/TODAY", "/WHO", "/CALLER_LAST", "/CALLER_NEW", "/CALLER_DATE", "/HANDLE",
                   "/SAVE", "/TEST", "/UNKNOWN"});
}

}  // namespace
}  // namespace door
