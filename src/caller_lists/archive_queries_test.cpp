// Tests of the three queries: the reference moment and the date form from
// the drop file, the titles in both forms, /CALLER_NEW's first calls, the
// answer to /CALLER_DATE typed by the caller or the sysop, Escape and an
// empty answer, and a BBS whose drop file gives no previous call.
#include "caller_lists/archive_queries.h"

#include <gtest/gtest.h>

#include "caller_lists/list_pages.h"
#include "door_core/door_state.h"
#include "formats/archive_record.h"
#include "formats/exit_info_record.h"
#include "list_screen/continue_prompt.h"
#include "list_screen/list_test_fixture.h"
#include "platform/keyboard.h"
#include "session/session_info.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"

namespace caller_lists {
namespace {

using list_screen_test::EndCodeOf;
using list_screen_test::Occurrences;
using list_screen_test::PagesOf;
using list_screen_test::WithoutAnsi;
using test_support::LastCallFields;

// Runs the three queries from end to end: a drop file block placed in session::Info() supplies the
// previous call and the date form, a MORV.DAT in the test's directory supplies the calls, and keys
// queued ahead answer the question and the prompt. The tests then look for titles, names and rows
// in the captured screen text. StartSession runs before the block is put in place, and the
// archive, where a test has one, is written before the query starts.
struct StoredCall {
  std::string name;
  std::string logOn;
  formats::CallDate date;
  int32_t timesCalled = 1;
};

class ArchiveQueriesTest : public list_screen_test::ListTest {
 protected:
  // The session is not started here, which lets a test open the remote line before StartSession.
  void SetUp() override {
    ListTest::SetUp();
    door::State().programDirectory = dir_.path() + "/";
  }

  // The drop file of RemoteAccess 2.0x with the previous call and date form.
  void DropFileSays(const std::string& date, const std::string& time, uint8_t dateFormat) {
    test_support::ExitInfoBbsFields fields;
    fields.lastCallDate = date;
    fields.lastCallTime = time;
    fields.dateFormat = dateFormat;
    test_support::Bytes bytes = test_support::ExitInfoBbs(fields);
    // The kind matters as much as the bytes: PreviousCallOfCaller reports a known call only for
    // kRemoteAccess2 with a whole block.
    session::Info().exitInfo = {formats::ExitInfoKind::kRemoteAccess2, bytes};
  }

  void WriteArchive(const std::vector<StoredCall>& calls) {
    test_support::Bytes file;
    for (const StoredCall& call : calls) {
      LastCallFields fields;
      fields.userName = call.name;
      fields.logOnTime = call.logOn;
      fields.timesCalled = call.timesCalled;
      test_support::Bytes bytes = test_support::LastCallBbs({fields});
      // The record is made by the same MakeArchiveRecord that /SAVE uses, so the queries read the
      // layout that a real run writes.
      formats::ArchiveRecord record =
          formats::MakeArchiveRecord(formats::DecodeLastCall(bytes.data()), call.date);
      file.insert(file.end(), record.bytes.begin(), record.bytes.end());
    }
    test_support::WriteFile(dir_.path(), "MORV.DAT", file);
  }

  // Runs the query with the keys typed ahead on the local keyboard.
  std::vector<std::string> Run(void (*query)(), const std::string& keys = std::string(10, '\r')) {
    platform::PushKeysForTesting(keys);
    size_t mark = Captured().size();
    query();
    sent_ = CapturedSince(mark);
    return PagesOf(sent_, list_screen::kContinueText);
  }

  std::vector<StoredCall> Christmas() {
    // The calls surround the reference of 24 December 1995 at 18:30. The first falls in that very
    // minute and must stay out, the second is one minute later and must appear. "Returning User"
    // is late enough but has two calls, which separates /CALLER_NEW from /CALLER_LAST. "Long
    // Before" has a later hour than 18:30 on an earlier day, so comparing times without dates
    // would let it in.
    return {{"At The Minute", "18:30", {24, 12, 95}},
            {"Minute After", "18:31", {24, 12, 95}},
            {"Next Morning", "00:05", {25, 12, 95}},
            {"Returning User", "19:00", {24, 12, 95}, 2},
            {"Long Before", "23:00", {1, 12, 95}}};
  }

  std::string sent_;
};

TEST_F(ArchiveQueriesTest, CallersSinceLastCallMonthFirst) {
  StartSession();
  DropFileSays("12-24-95", "18:30", 0);
  WriteArchive(Christmas());
  std::vector<std::string> pages = Run(ShowCallersSinceLastCall);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Callers since 12-24-95 18:30 at Harbour Lights BBS"), std::string::npos);
  EXPECT_EQ(pages[0].find("At The Minute"), std::string::npos);
  EXPECT_NE(pages[0].find("Minute After         1    2400  12-24  18:31"), std::string::npos)
      << pages[0];
  EXPECT_NE(pages[0].find("Next Morning"), std::string::npos);
  // Without the first-call rule a caller with two calls is listed like the others.
  EXPECT_NE(pages[0].find("Returning User"), std::string::npos);
  EXPECT_EQ(pages[0].find("Long Before"), std::string::npos);
}

TEST_F(ArchiveQueriesTest, CallersSinceLastCallDayFirst) {
  StartSession();
  DropFileSays("12-24-95", "18:30", 1);
  WriteArchive(Christmas());
  std::vector<std::string> pages = Run(ShowCallersSinceLastCall);
  ASSERT_EQ(pages.size(), 1u);
  // The stored date stays month first; only the title and rows change.
  EXPECT_NE(pages[0].find("Callers since 24.12. 18:30 at Harbour Lights BBS"), std::string::npos);
  EXPECT_NE(pages[0].find("Minute After         1    2400 24.12. 18:31"), std::string::npos)
      << pages[0];
  EXPECT_EQ(pages[0].find("At The Minute"), std::string::npos);
}

TEST_F(ArchiveQueriesTest, OnlyTheValueOneMeansDayFirst) {
  StartSession();
  // A format of 2 still gives the month-first title, so dayFirst must come from equality with 1,
  // not from any nonzero value.
  DropFileSays("12-24-95", "18:30", 2);
  WriteArchive(Christmas());
  std::vector<std::string> pages = Run(ShowCallersSinceLastCall);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Callers since 12-24-95 18:30"), std::string::npos);
}

TEST_F(ArchiveQueriesTest, NewCallersAreFirstCallsOnly) {
  StartSession();
  DropFileSays("12-24-95", "18:30", 0);
  WriteArchive(Christmas());
  std::vector<std::string> pages = Run(ShowNewCallersSinceLastCall);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("New callers since 12-24-95 18:30 at Harbour Lights BBS"),
            std::string::npos);
  EXPECT_NE(pages[0].find("Minute After"), std::string::npos);
  EXPECT_NE(pages[0].find("Next Morning"), std::string::npos);
  // The call at 19:00 is later than 18:30, so only its count of two keeps it out.
  EXPECT_EQ(pages[0].find("Returning User"), std::string::npos);
}

TEST_F(ArchiveQueriesTest, TheYear00ComesAfter99) {
  StartSession();
  DropFileSays("12-31-99", "23:00", 0);
  // "Old Year" is an hour before the reference on the same day, "New Year" an hour and a minute
  // after it. If year 0 were ordered below 99, the second would be dropped too.
  WriteArchive({{"Old Year", "22:00", {31, 12, 99}}, {"New Year", "00:01", {1, 1, 0}}});
  std::vector<std::string> pages = Run(ShowCallersSinceLastCall);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].find("Old Year"), std::string::npos);
  EXPECT_NE(pages[0].find("New Year"), std::string::npos);
}

TEST_F(ArchiveQueriesTest, AMissingArchiveIsReported) {
  StartSession();
  DropFileSays("12-24-95", "18:30", 0);
  size_t mark = Captured().size();
  // No archive is written here. The error ends the program with code 0, and EndCodeOf hands that
  // code back to the test.
  EXPECT_EQ(EndCodeOf([] { ShowCallersSinceLastCall(); }), 0);
  EXPECT_NE(
      WithoutAnsi(CapturedSince(mark)).find("Error (02) opening " + dir_.path() + "/MORV.DAT !"),
      std::string::npos);
}

TEST_F(ArchiveQueriesTest, WithoutAPreviousCallTheBbsSaysSoInOneLine) {
  StartSession();
  // This kind of drop file is what leaves the previous call unknown.
  session::Info().exitInfo = {formats::ExitInfoKind::kSbbs,
                              test_support::ExitInfoSbbs(test_support::ExitInfoShortFields{})};
  // The archive is there all the same, so the missing rows show that the query returned before
  // listing, not that it had nothing to list.
  WriteArchive(Christmas());
  for (void (*query)() : {ShowCallersSinceLastCall, ShowNewCallersSinceLastCall}) {
    std::vector<std::string> pages = Run(query);
    // The message is followed by the usual prompt, which makes it one page.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("This BBS gives no date of your previous call."), std::string::npos);
    EXPECT_EQ(pages[0].find(std::string(kArchiveColumnHeader)), std::string::npos);
    EXPECT_EQ(pages[0].find("Minute After"), std::string::npos);
  }
}

TEST_F(ArchiveQueriesTest, DateTypedByTheSysopDayFirst) {
  StartSession();
  DropFileSays("12-24-95", "18:30", 1);
  WriteArchive(Christmas());
  // Four answers are refused and bring the question back: a day of one digit, dashes in place of
  // dots, day 32 and month 13. The fifth, "25.12.95", is taken, hence five questions. The last
  // Enter is for the prompt below the list.
  std::vector<std::string> pages =
      Run(ShowCallersSinceTypedDate, "5.12.95\r05-12-95\r32.12.95\r05.13.95\r25.12.95\r\r");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Occurrences(WithoutAnsi(sent_), "Search for callers since which date? (DD.MM.YY): "),
            5u);
  EXPECT_NE(pages[0].find("New callers since 25.12. 00:00 at Harbour Lights BBS"),
            std::string::npos);
  // Every call since 00:00 of the date, not only first calls.
  EXPECT_NE(pages[0].find("Next Morning"), std::string::npos);
  // This call of 24 December at 18:31 is later than the previous call but earlier than the typed
  // date, so the typed date alone decides.
  EXPECT_EQ(pages[0].find("Minute After"), std::string::npos);
}

TEST_F(ArchiveQueriesTest, DateTypedByTheCallerMonthFirst) {
  OpenRemoteLine();
  StartSession();
  DropFileSays("12-24-95", "18:30", 0);
  WriteArchive(Christmas());
  ReceivedByCaller();
  // Character 7f rubs out the mistyped x, and the 5 completes "12-25-95". The literal is split
  // because a hex escape takes in every hex digit that follows, so the 5 would otherwise become
  // part of it.
  SendFromCaller(
      "12-25-9x\x7f"
      "5\r\r");
  size_t mark = Captured().size();
  ShowCallersSinceTypedDate();
  std::vector<std::string> pages = PagesOf(CapturedSince(mark), list_screen::kContinueText);
  ASSERT_EQ(pages.size(), 1u);
  // The x is still found because the capture keeps what was echoed before the correction.
  EXPECT_NE(pages[0].find("Search for callers since which date? (MM-DD-YY): 12-25-9x"),
            std::string::npos);
  EXPECT_NE(pages[0].find("New callers since 12-25 00:00 at Harbour Lights BBS"),
            std::string::npos);
  EXPECT_NE(pages[0].find("Next Morning"), std::string::npos);
  // This call was at 19:00 on the 24th, before the midnight that starts the typed date.
  EXPECT_EQ(pages[0].find("Returning User"), std::string::npos);
  // The question reached the caller.
  EXPECT_NE(WithoutAnsi(ReceivedByCaller()).find("Search for callers since which date?"),
            std::string::npos);
}

TEST_F(ArchiveQueriesTest, EscapeOrAnEmptyAnswerReturnsWithoutAList) {
  StartSession();
  DropFileSays("12-24-95", "18:30", 1);
  // No MORV.DAT: a list would end the program with its error.
  for (const char* keys : {"\r", "05.1\x1b"}) {
    std::vector<std::string> pages = Run(ShowCallersSinceTypedDate, keys);
    // Pages are told apart by the prompt's text, so no pages means that no prompt was shown.
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(WithoutAnsi(sent_).find(std::string(kArchiveColumnHeader)), std::string::npos);
    // The question must use up the queued keys; one left over would answer whatever is asked next.
    EXPECT_FALSE(platform::KeyPressed());
  }
}

TEST_F(ArchiveQueriesTest, WithoutAPreviousCallTheDateIsAskedMonthFirst) {
  StartSession();
  // With no previous call known there is no date form either, and dayFirst falls back to false.
  session::Info().exitInfo = {formats::ExitInfoKind::kSbbs,
                              test_support::ExitInfoSbbs(test_support::ExitInfoShortFields{})};
  WriteArchive(Christmas());
  std::vector<std::string> pages = Run(ShowCallersSinceTypedDate, "12-25-95\r\r");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("(MM-DD-YY): "), std::string::npos);
  EXPECT_NE(pages[0].find("New callers since 12-25 00:00"), std::string::npos);
  // The rows follow the same form as the question: 25 December appears as "12-25".
  EXPECT_NE(pages[0].find("Next Morning         1    2400  12-25  00:05"), std::string::npos)
      << pages[0];
}

}  // namespace
}  // namespace caller_lists
