// Tests of the date question: the answer line from either keyboard with its
// echo and Backspace (8 and 127), dropped keys, Escape and the length limit,
// and the validation of the typed date in both forms.
#include "caller_lists/date_question.h"

#include <gtest/gtest.h>

#include "list_screen/list_test_fixture.h"
#include "platform/keyboard.h"

namespace caller_lists {
namespace {

using list_screen_test::WithoutAnsi;

TEST(DateQuestionTest, ValidationDayFirst) {
  struct Case {
    const char* answer;
    bool valid;
    int day, month, year;
  };
  // " 5.12.95" and "05.12. 5" pass because a blank in front of a digit still reads as a number.
  // "05.12.-1" passes because the year has no range, while "05.12.955" already fails on its nine
  // characters.
  const Case cases[] = {
      {"05.12.95", true, 5, 12, 95}, {"5.12.95", false, 0, 0, 0},   {"05-12-95", false, 0, 0, 0},
      {"32.12.95", false, 0, 0, 0},  {"05.13.95", false, 0, 0, 0},  {"00.12.95", false, 0, 0, 0},
      {"05.00.95", false, 0, 0, 0},  {"31.01.00", true, 31, 1, 0},  {"01.12.ab", false, 0, 0, 0},
      {"05.12.955", false, 0, 0, 0}, {" 5.12.95", true, 5, 12, 95}, {"05.12. 5", true, 5, 12, 5},
      {"x5.12.95", false, 0, 0, 0},  {"05.1x.95", false, 0, 0, 0},  {"", false, 0, 0, 0},
      {"05.12.-1", true, 5, 12, -1},
  };
  for (const Case& c : cases) {
    TypedDate date;
    ASSERT_EQ(ReadTypedDate(c.answer, true, &date), c.valid) << c.answer;
    // The numbers of a rejected answer are not compared, so the zeros in those cases claim nothing
    // about the output.
    if (!c.valid) continue;
    EXPECT_EQ(date.day, c.day) << c.answer;
    EXPECT_EQ(date.month, c.month) << c.answer;
    EXPECT_EQ(date.year, c.year) << c.answer;
  }
}

TEST(DateQuestionTest, ValidationMonthFirst) {
  struct Case {
    const char* answer;
    bool valid;
    int day, month;
  };
  // "12.05.95" fails on its separator alone. "13-05-95" and "12-32-95" show that the first number
  // is held to the month's range and the second to the day's.
  const Case cases[] = {
      {"12-05-95", true, 5, 12}, {"12.05.95", false, 0, 0}, {"13-05-95", false, 0, 0},
      {"12-32-95", false, 0, 0}, {"01-31-00", true, 31, 1}, {"12-5-95", false, 0, 0},
  };
  for (const Case& c : cases) {
    TypedDate date;
    ASSERT_EQ(ReadTypedDate(c.answer, false, &date), c.valid) << c.answer;
    if (!c.valid) continue;
    EXPECT_EQ(date.day, c.day) << c.answer;
    EXPECT_EQ(date.month, c.month) << c.answer;
  }
}

TEST(DateQuestionTest, TheTitleShowsDayAndMonthOrMonthAndDayByTheDateForm) {
  EXPECT_EQ(TypedDateTitle({5, 12, 95}, true), "05.12.");
  EXPECT_EQ(TypedDateTitle({5, 12, 95}, false), "12-05");
}

using AnswerLineTest = list_screen_test::ListTest;

TEST_F(AnswerLineTest, TheCallerTypesWithBackspacesAndACursorKey) {
  OpenRemoteLine();
  StartSession();
  // Drains what the start of the session sent, so that the later read holds the echo alone.
  ReceivedByCaller();
  // 127 and 8 both take a character back; cursor up (ESC [ A) is dropped.
  SendFromCaller(std::string("05.13\x7f") + "2\x1b[A.9x\x08" + "5\r");
  // "05.13" loses its 3 and gains 2, then ".9x" loses the x and gains 5, which leaves "05.12.95".
  Answer answer = ReadAnswerLine();
  EXPECT_FALSE(answer.escaped);
  EXPECT_EQ(answer.text, "05.12.95");
  // The echo reached the caller and the local screen.
  std::string echoed = ReceivedByCaller();
  // Each character taken back shows as left, blank, left. The cursor key leaves no trace between
  // the "2" and the ".".
  EXPECT_EQ(echoed,
            "05.13\x1b[D \x1b[D"
            "2.9x\x1b[D \x1b[D"
            "5");
  EXPECT_EQ(RowTrimmed(1), "05.12.95");
}

// An answer that wraps at column 80: Backspace goes back across the wrap and
// takes the character at the end of the row above away, on the local screen
// and on the caller's (by position there, where cursor-left stops at column
// 1); typing goes on from there.
TEST_F(AnswerLineTest, BackspaceGoesBackAcrossTheWrap) {
  OpenRemoteLine();
  StartSession();
  session::SessionGotoXY(50, 3);  // behind the question
  ReceivedByCaller();
  // 31 characters fill columns 50 to 80, two more stand on row 4.
  const std::string typed = std::string(30, 'a') + "Lmn";
  SendFromCaller(typed + "\x7f\x7f\x7f" + "Z\r");
  Answer answer = ReadAnswerLine();
  EXPECT_EQ(answer.text, std::string(30, 'a') + "Z");
  EXPECT_EQ(Row(3).substr(49), std::string(30, 'a') + "Z");
  EXPECT_EQ(RowTrimmed(4), "");
  std::string echoed = ReceivedByCaller();
  EXPECT_EQ(echoed, typed +
                        "\x1b[D \x1b[D"
                        "\x1b[D \x1b[D"
                        "\x1b[3;80H \x1b[3;80H"
                        "Z");
}

TEST_F(AnswerLineTest, TheSysopTypesOnTheLocalKeyboard) {
  StartSession();
  // The explicit length of 11 is needed because the string holds a zero byte. Without it the text
  // would end after "1" and the Enter would be lost.
  platform::PushKeysForTesting(std::string("1\0H2-05-95\r", 11));  // an extended key between
  Answer answer = ReadAnswerLine();
  EXPECT_EQ(answer.text, "12-05-95");
}

TEST_F(AnswerLineTest, ControlCharactersAreDroppedAndBackspaceOnEmptyDoesNothing) {
  StartSession();
  platform::PushKeysForTesting(
      "\x08\x7f\x01\t\n"
      "ab\r");
  Answer answer = ReadAnswerLine();
  EXPECT_EQ(answer.text, "ab");
  // The row starts with "ab", so the two erasing keys pressed on the empty answer echoed nothing.
  EXPECT_EQ(RowTrimmed(1), "ab");
}

TEST_F(AnswerLineTest, EscapeEndsWithoutAnAnswer) {
  StartSession();
  platform::PushKeysForTesting("05.1\x1b");
  Answer answer = ReadAnswerLine();
  EXPECT_TRUE(answer.escaped);
  EXPECT_EQ(answer.text, "");
}

TEST_F(AnswerLineTest, AtMost255Characters) {
  StartSession();
  // The last 45 characters are dropped, yet the Enter behind them must still be read for the call
  // to return.
  platform::PushKeysForTesting(std::string(300, 'x') + "\r");
  Answer answer = ReadAnswerLine();
  EXPECT_EQ(answer.text, std::string(255, 'x'));
}

TEST_F(AnswerLineTest, AskingAgainAfterAnInvalidDateUntilAValidOne) {
  OpenRemoteLine();
  StartSession();
  SendFromCaller("5.12.95\r05-12-95\r32.12.95\r05.13.95\r05.12.95\r");
  size_t mark = Captured().size();
  TypedDate date;
  ASSERT_TRUE(AskForDate(true, &date));
  EXPECT_EQ(date.day, 5);
  EXPECT_EQ(date.month, 12);
  std::string text = WithoutAnsi(CapturedSince(mark));
  EXPECT_EQ(
      list_screen_test::Occurrences(text, "Search for callers since which date? (DD.MM.YY): "), 5u);
  EXPECT_EQ(list_screen_test::Occurrences(text, "MORVANDEL"), 5u);
}

TEST_F(AnswerLineTest, AnEmptyAnswerOrEscapeEndsTheAsking) {
  StartSession();
  platform::PushKeysForTesting("\r");
  TypedDate date;
  EXPECT_FALSE(AskForDate(false, &date));
  // Escape discards the "12-0" typed so far and ends the asking, where Enter would have led to the
  // question being asked again.
  platform::PushKeysForTesting("12-0\x1b");
  EXPECT_FALSE(AskForDate(false, &date));
  EXPECT_NE(WithoutAnsi(Captured()).find("(MM-DD-YY): "), std::string::npos);
}

}  // namespace
}  // namespace caller_lists
