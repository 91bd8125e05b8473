// Tests of /TODAY: rows in file order from RaDirectory's LASTCALL.BBS, hidden
// calls and excluded names not shown and not counted for the pages, aliases
// under /HANDLE still filtered by name, a partial record at the end not read,
// and a missing file ending the program with its DOS error.
#include "caller_lists/today_list.h"

#include <gtest/gtest.h>

#include "caller_lists/list_pages.h"
#include "door_core/door_state.h"
#include "list_screen/continue_prompt.h"
#include "list_screen/list_test_fixture.h"
#include "platform/keyboard.h"
#include "support/last_call_file.h"

namespace caller_lists {
namespace {

using list_screen_test::EndCodeOf;
using list_screen_test::Occurrences;
using list_screen_test::PagesOf;
using list_screen_test::WithoutAnsi;
using test_support::LastCallFields;

// Runs the list against LASTCALL.BBS files built from field values and checks the text sent to the
// caller. Call makes one record, RunToday writes the file and hands over to RunOnFile, which types
// the keys ahead, captures the output and cuts it into pages at the continue prompt. Tests that
// need a damaged file write it themselves and call RunOnFile directly. The last tests skip the
// screen and take the rows from ForEachTodayRow.
LastCallFields Call(const std::string& name, const std::string& alias = "Alias") {
  LastCallFields fields;
  fields.userName = name;
  fields.userAlias = alias;
  return fields;
}

class TodayListTest : public list_screen_test::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // TodayFileName joins directory and name without adding a separator, so the slash has to be
    // here.
    door::State().raDirectory = dir_.path() + "/";
    StartSession();
  }

  // Runs /TODAY with Enter typed ahead for every prompt; the pages.
  std::vector<std::string> RunToday(const std::vector<LastCallFields>& calls) {
    test_support::WriteLastCallBbs(dir_.path(), calls);
    return RunOnFile();
  }

  std::vector<std::string> RunOnFile() {
    // Ten Enters outlast the longest list here, which has four pages, so no prompt is left waiting
    // for a key.
    platform::PushKeysForTesting(std::string(10, '\r'));
    // Marks the end of what was sent before, so that only the output of the list itself is cut
    // into pages.
    size_t mark = Captured().size();
    ShowTodayList();
    sent_ = CapturedSince(mark);
    return PagesOf(sent_, list_screen::kContinueText);
  }

  std::string sent_;
};

TEST_F(TodayListTest, RowsInFileOrderUnderTheTitle) {
  // Neither sorted by name nor reversed: Zoe stands first in the file and has to stay first on the
  // page.
  std::vector<std::string> pages = RunToday({Call("Zoe Last"), Call("Adam First")});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Today callers at Harbour Lights BBS"), std::string::npos);
  EXPECT_NE(pages[0].find(std::string(kTodayColumnHeader)), std::string::npos);
  size_t zoe = pages[0].find("Zoe Last");
  size_t adam = pages[0].find("Adam First");
  ASSERT_NE(zoe, std::string::npos);
  ASSERT_NE(adam, std::string::npos);
  EXPECT_LT(zoe, adam);
  EXPECT_NE(pages[0].find("Zoe Last             1    2400   10:00   10:15      1   Somewhere\r\n"),
            std::string::npos)
      << pages[0];
}

TEST_F(TodayListTest, EmptyFileGivesTheHeadAndThePrompt) {
  std::vector<std::string> pages = RunToday({});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find(std::string(kTodayColumnHeader)), std::string::npos);
  // The head and the closing prompt do not depend on a row being visited, so a file of no records
  // still stops once for the caller.
  EXPECT_EQ(Occurrences(WithoutAnsi(sent_), std::string(list_screen::kContinueText)), 1u);
}

TEST_F(TodayListTest, HiddenAndExcludedCallsAreNotCountedForThePages) {
  door::State().exclusionList = {"Excluded Sysop"};
  std::vector<LastCallFields> calls;
  // Thirteen shown calls and three left out make 16 records. If the three counted as rows, the
  // first page would be full at Caller 109; as they don't, it runs to Caller 112 and only Caller
  // 113 moves to the second.
  for (int i = 1; i <= 13; ++i) {
    calls.push_back(Call("Caller " + std::to_string(100 + i)));
    if (i == 3) {
      LastCallFields hidden = Call("Hidden One");
      hidden.flags = 1;
      calls.push_back(hidden);
    }
    if (i == 7) calls.push_back(Call("Excluded Sysop"));
    if (i == 9) {
      LastCallFields hiddenToo = Call("Hidden Two");
      // All bits set, the hidden bit among them: other flags beside it do not make the call
      // visible.
      hiddenToo.flags = 0xFF;
      calls.push_back(hiddenToo);
    }
  }
  std::vector<std::string> pages = RunToday(calls);
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_NE(pages[0].find("Caller " + std::to_string(100 + i)), std::string::npos) << i;
  }
  EXPECT_EQ(pages[1].find("Caller 112"), std::string::npos);
  EXPECT_NE(pages[1].find("Caller 113"), std::string::npos);
  // The column header is repeated on a following page.
  EXPECT_NE(pages[1].find(std::string(kTodayColumnHeader)), std::string::npos);
  // Searched without the ANSI codes, because a colour change inside a word would let a check for
  // absence pass although the word was shown.
  EXPECT_EQ(WithoutAnsi(sent_).find("Hidden"), std::string::npos);
  EXPECT_EQ(WithoutAnsi(sent_).find("Excluded"), std::string::npos);
}

TEST_F(TodayListTest, FlagBitOneAloneDoesNotHide) {
  LastCallFields call = Call("Flagged Caller");
  // The value 2 sets bit 1 and leaves bit 0 clear. Together with the hidden call of flags 1 above,
  // this ties hiding to bit 0 rather than to any nonzero flags.
  call.flags = 2;
  std::vector<std::string> pages = RunToday({call});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Flagged Caller"), std::string::npos);
}

TEST_F(TodayListTest, AliasesUnderHandleAreStillFilteredByName) {
  door::State().handleMode = true;
  door::State().exclusionList = {"Secret Name"};
  // The first call is excluded by its name although only its alias would be shown; the second
  // passes and appears under its alias, its name nowhere on the page.
  std::vector<std::string> pages =
      RunToday({Call("Secret Name", "Open Alias"), Call("Plain Name", "Shown Alias")});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].find("Open Alias"), std::string::npos);
  EXPECT_NE(pages[0].find("Shown Alias"), std::string::npos);
  EXPECT_EQ(pages[0].find("Plain Name"), std::string::npos);
}

TEST_F(TodayListTest, AWideCountPushesTheLocation) {
  LastCallFields call = Call("Frequent Caller");
  call.timesCalled = 12345;
  call.location = "Faraway";
  std::vector<std::string> pages = RunToday({call});
  ASSERT_EQ(pages.size(), 1u);
  // A count of 1 takes seven columns after the log-off time, six of them blanks. Here three blanks
  // and five digits take eight, so the location starts one column further right and no digit is
  // cut.
  EXPECT_NE(pages[0].find("10:15   12345   Faraway"), std::string::npos) << pages[0];
}

TEST_F(TodayListTest, APartialRecordAtTheEndIsNotRead) {
  test_support::Bytes bytes = test_support::LastCallBbs({Call("Whole One"), Call("Whole Two")});
  test_support::Bytes third = test_support::LastCallBbs({Call("Partial Three")});
  // Adds only the first 60 bytes of a third record, less than a whole one.
  bytes.insert(bytes.end(), third.begin(), third.begin() + 60);
  test_support::WriteFile(dir_.path(), "LASTCALL.BBS", bytes);
  std::vector<std::string> pages = RunOnFile();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Whole Two"), std::string::npos);
  EXPECT_EQ(pages[0].find("Partial"), std::string::npos);
}

TEST_F(TodayListTest, AMissingFileEndsWithItsDosErrorAfterTheHead) {
  size_t mark = Captured().size();
  // No file was written, so the program ends with DOS error 2, file not found; the title checked
  // below was already sent by then.
  EXPECT_EQ(EndCodeOf([] { ShowTodayList(); }), 2);
  EXPECT_NE(WithoutAnsi(CapturedSince(mark)).find("Today callers at"), std::string::npos);
}

TEST_F(TodayListTest, ManyPagesAllCallsShownOnce) {
  std::vector<LastCallFields> calls;
  // Numbers of equal length, 1000 to 1039, so that no name is found inside another when they are
  // counted.
  for (int i = 0; i < 40; ++i) calls.push_back(Call("Number " + std::to_string(1000 + i)));
  std::vector<std::string> pages = RunToday(calls);
  ASSERT_EQ(pages.size(), 4u);  // 12 + 12 + 12 + 4
  std::string all;
  for (const std::string& page : pages) all += page;
  for (int i = 0; i < 40; ++i) {
    // Exactly one hit each: a row lost at a page break would give 0, a row repeated on the next
    // page 2.
    EXPECT_EQ(Occurrences(all, "Number " + std::to_string(1000 + i)), 1u) << i;
  }
}

// The rows as data: what the list shows, field by field, with the same
// filters (the export prints these).
TEST_F(TodayListTest, TheRowsAsDataAreTheShownCallsFieldByField) {
  door::State().exclusionList = {"Secret Name"};
  LastCallFields hidden = Call("Hidden Caller", "Hidden Alias");
  hidden.flags = 1;
  LastCallFields shown = Call("Plain Name", "Shown Alias");
  shown.line = 7;
  shown.baudRate = 14400;
  shown.timesCalled = 12345;
  shown.logOnTime = "23:50";
  shown.logOffTime = "00:10";
  shown.location = "A Town Of Twenty-Five Ch";
  test_support::WriteLastCallBbs(
      dir_.path(), {hidden, Call("Secret Name", "Open Alias"), shown, Call("Last One")});
  // Reads the same file in both modes. The filters give the same two calls each time and only the
  // shown name changes.
  for (bool handle : {false, true}) {
    door::State().handleMode = handle;
    std::vector<CallerRow> rows;
    door::FileFailure failure = ForEachTodayRow([&](const CallerRow& row) { rows.push_back(row); });
    EXPECT_FALSE(failure);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].shownName, handle ? "Shown Alias" : "Plain Name");
    EXPECT_EQ(rows[0].line, 7);
    EXPECT_EQ(rows[0].baud, 14400);
    EXPECT_EQ(rows[0].timesCalled, 12345);
    EXPECT_EQ(rows[0].logOnTime, "23:50");
    EXPECT_EQ(rows[0].logOffTime, "00:10");
    EXPECT_EQ(rows[0].location, "A Town Of Twenty-Five Ch");
    // The last call was made without an alias of its own, so it carries the default of Call.
    EXPECT_EQ(rows[1].shownName, handle ? "Alias" : "Last One");
  }
}

TEST_F(TodayListTest, TheRowsOfAMissingFileNameItAtTheOpening) {
  // A visit would fail the test. The failure comes back to the caller of ForEachTodayRow here,
  // whereas ShowTodayList ends the program with it.
  door::FileFailure failure = ForEachTodayRow([](const CallerRow&) { ADD_FAILURE(); });
  EXPECT_EQ(failure.error, 2);
  EXPECT_EQ(failure.fileName, dir_.path() + "/LASTCALL.BBS");
  EXPECT_EQ(failure.stage, door::FileStage::kOpening);
}

}  // namespace
}  // namespace caller_lists
