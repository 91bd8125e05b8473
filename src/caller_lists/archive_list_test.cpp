// Tests of the archive list: moments and their order, the number reading of
// the time and date texts, the selection rule, and the list over MORV.DAT
// (whole records only, the message for a missing archive).
#include "caller_lists/archive_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "caller_lists/list_pages.h"
#include "door_core/door_state.h"
#include "list_screen/continue_prompt.h"
#include "list_screen/list_test_fixture.h"
#include "platform/keyboard.h"
#include "support/last_call_file.h"

namespace caller_lists {
namespace {

using list_screen_test::EndCodeOf;
using list_screen_test::PagesOf;
using list_screen_test::WithoutAnsi;
using test_support::LastCallFields;

// Checks the archive list at three depths: the moment and number helpers on plain values, the
// selection rule on single records built in memory, and the screen output or row data over a
// MORV.DAT written to the test's directory. CallAt and Archived turn a name, a log-on time and a
// date into a record, and WriteArchive stores such records end to end. The program directory and
// the exclusion list are read from the shared door state, so a test sets them before it lists.
// Keys are queued before a list runs, because the list ends in a prompt that waits for one.
formats::ArchiveRecord Archived(const LastCallFields& fields, formats::CallDate date) {
  test_support::Bytes bytes = test_support::LastCallBbs({fields});
  return formats::MakeArchiveRecord(formats::DecodeLastCall(bytes.data()), date);
}

// Fields not set here keep their LastCallFields defaults, and the tests lean on them: such a call
// counts as a first call, is not hidden, and its row ends in "Somewhere".
LastCallFields CallAt(const std::string& logOn, const std::string& name = "Some Caller") {
  LastCallFields fields;
  fields.userName = name;
  fields.logOnTime = logOn;
  return fields;
}

TEST(ArchiveListTest, AMomentIsLaterByItsDayThenHourThenMinute) {
  struct Case {
    Moment a, b;
    bool later;
  };
  // The deciding field is set against lower fields that point the other way: day 10 at 00:00 is
  // later than day 9 at 23:59. The last case is two equal moments, which gives false; this
  // strictness is what keeps a call in the reference minute itself off the list.
  const Case cases[] = {
      {{10, 0, 0}, {9, 23, 59}, true},  {{9, 23, 59}, {10, 0, 0}, false},
      {{10, 5, 0}, {10, 4, 59}, true},  {{10, 4, 59}, {10, 5, 0}, false},
      {{10, 5, 31}, {10, 5, 30}, true}, {{10, 5, 30}, {10, 5, 30}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLater(c.a, c.b), c.later) << c.a.day << " " << c.a.hour << " " << c.a.minute;
  }
}

TEST(ArchiveListTest, ANumberInATextIsReadFromItsPlaceOrIsZero) {
  struct Case {
    const char* text;
    size_t first, count;
    int32_t value;
  };
  // Positions count from 1, so in "18:30" position 4 is the 3 and two characters give 30. "18:3"
  // has one character left there and gives 3, while "18" has none and gives 0. A leading blank or
  // sign is accepted, but the blank behind the digit in "8 :30" makes the whole reading 0.
  const Case cases[] = {
      {"18:30", 1, 2, 18}, {"18:30", 4, 2, 30},    {" 8:05", 1, 2, 8}, {"+8:05", 1, 2, 8},
      {"ab:cd", 1, 2, 0},  {"1", 1, 2, 1},         {"18:3", 4, 2, 3},  {"18", 4, 2, 0},
      {"", 1, 2, 0},       {"12-24-95", 7, 2, 95}, {"8 :30", 1, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberAt(c.text, c.first, c.count), c.value) << c.text << " at " << c.first;
  }
}

TEST(ArchiveListTest, ReferenceMomentComparisons) {
  // Previous call 12-24-95 at 18:30.
  ArchiveFilter filter;
  // MomentOf takes year, month, day, whereas the CallDate values below are written day, month,
  // year: 24 December 1995 is 95, 12, 24 here and {24, 12, 95} there.
  filter.reference = MomentOf(95, 12, 24, 18, 30);
  struct Case {
    const char* name;
    const char* logOn;
    formats::CallDate date;
    bool listed;
  };
  // "17:59" has a greater minute than 18:30 but a smaller hour, so it fails if the minute is
  // compared on its own. The last case needs the two-digit year 0 to be reckoned as later than 95.
  const Case cases[] = {
      {"same minute", "18:30", {24, 12, 95}, false},
      {"next minute", "18:31", {24, 12, 95}, true},
      {"an hour before", "17:59", {24, 12, 95}, false},
      {"next day, early", "00:00", {25, 12, 95}, true},
      {"day before, late", "23:59", {23, 12, 95}, false},
      {"a year later", "00:00", {1, 1, 96}, true},
      {"year 00 after 99", "00:00", {1, 1, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsListed(Archived(CallAt(c.logOn), c.date), filter), c.listed) << c.name;
  }
}

TEST(ArchiveListTest, TheCenturyTurnsBetween99And00) {
  Moment lastOf1999 = CallMoment(Archived(CallAt("23:59"), {31, 12, 99}));
  Moment firstOf2000 = CallMoment(Archived(CallAt("00:00"), {1, 1, 0}));
  EXPECT_TRUE(IsLater(firstOf2000, lastOf1999));
  // Being later is not enough; the two day numbers must be neighbours. Counted from 1 January 1977
  // as day 1, the 23 years to the end of 1999 hold 23 * 365 + 5 leap days = 8400 days, so the pair
  // is 8400 and 8401.
  EXPECT_EQ(firstOf2000.day, lastOf1999.day + 1);
}

TEST(ArchiveListTest, SelectionRule) {
  door::ResetDoorStateForTesting();
  door::State().exclusionList = {"Excluded One"};
  ArchiveFilter all;
  all.reference = MomentOf(95, 1, 1, 0, 0);
  // Copied once the reference is set, so the two filters differ in firstCallsOnly alone, and the
  // opposite results for secondCall can come from nothing else.
  ArchiveFilter firstCalls = all;
  firstCalls.firstCallsOnly = true;
  LastCallFields plain = CallAt("10:00");
  LastCallFields hidden = plain;
  hidden.flags = 1;
  LastCallFields flagTwo = plain;
  // A flags value of 1 hides a call and a value of 2 does not, so treating every nonzero value as
  // hidden would fail here.
  flagTwo.flags = 2;
  LastCallFields excluded = CallAt("10:00", "Excluded One");
  LastCallFields secondCall = plain;
  secondCall.timesCalled = 2;
  const formats::CallDate recent{5, 5, 96};
  EXPECT_TRUE(IsListed(Archived(plain, recent), all));
  EXPECT_FALSE(IsListed(Archived(hidden, recent), all));
  EXPECT_TRUE(IsListed(Archived(flagTwo, recent), all));
  EXPECT_FALSE(IsListed(Archived(excluded, recent), all));
  EXPECT_TRUE(IsListed(Archived(plain, recent), firstCalls));
  EXPECT_FALSE(IsListed(Archived(secondCall, recent), firstCalls));
  EXPECT_TRUE(IsListed(Archived(secondCall, recent), all));
  // The door state outlives the test, and an exclusion list left behind would drop rows elsewhere.
  // The checks above are EXPECTs, which carry on after a failure, so the reset is still reached.
  door::ResetDoorStateForTesting();
}

class ArchiveListOutputTest : public list_screen_test::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // The slash is needed because the archive's name is made by joining the directory and
    // "MORV.DAT" as plain text.
    door::State().programDirectory = dir_.path() + "/";
    StartSession();
  }

  void WriteArchive(const std::vector<formats::ArchiveRecord>& records, size_t extraBytes = 0) {
    test_support::Bytes bytes;
    for (const formats::ArchiveRecord& record : records) {
      bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    }
    // The extra bytes stand for the beginning of a record that was never finished.
    for (size_t i = 0; i < extraBytes; ++i) bytes.push_back(static_cast<uint8_t>(i));
    test_support::WriteFile(dir_.path(), "MORV.DAT", bytes);
  }

  std::vector<std::string> RunList(const ArchiveFilter& filter, bool dayFirst) {
    // Ten Enters are more than a one-page list needs, so the run does not stall at the prompt.
    platform::PushKeysForTesting(std::string(10, '\r'));
    // The capture keeps growing through a test; the mark limits the result to this run, which
    // matters where RunList is called twice.
    size_t mark = Captured().size();
    ShowArchiveList("Callers since test", filter, dayFirst);
    sent_ = CapturedSince(mark);
    return PagesOf(sent_, list_screen::kContinueText);
  }

  std::string sent_;
};

TEST_F(ArchiveListOutputTest, ListsTheAdmittedCallsInFileOrderInTheChosenDateForm) {
  // Only the first call, of 1 January 1995, lies before the reference of 1 June; the other two are
  // in December.
  WriteArchive({Archived(CallAt("10:00", "Older Call"), {1, 1, 95}),
                Archived(CallAt("12:34", "Newer Call"), {5, 12, 95}),
                Archived(CallAt("08:00", "Later Line"), {6, 12, 95})});
  ArchiveFilter filter;
  filter.reference = MomentOf(95, 6, 1, 0, 0);
  std::vector<std::string> pages = RunList(filter, true);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find(std::string(kArchiveColumnHeader)), std::string::npos);
  EXPECT_EQ(pages[0].find("Older Call"), std::string::npos);
  // The day and the month differ on purpose: {5, 12, 95} must read "05.12." day first and "12-05"
  // month first, so a swap of the two shows up.
  size_t newer = pages[0].find("Newer Call           1    2400 05.12. 12:34   10:15   Somewhere");
  size_t later = pages[0].find("Later Line");
  ASSERT_NE(newer, std::string::npos) << pages[0];
  EXPECT_LT(newer, later);
  pages = RunList(filter, false);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Newer Call           1    2400  12-05  12:34   10:15   Somewhere"),
            std::string::npos)
      << pages[0];
}

TEST_F(ArchiveListOutputTest, APartialRecordAtTheEndIsNotRead) {
  // With records of 121 bytes the file is 121 + 60 = 181 bytes long: one whole record and a tail
  // that is too short for a second.
  WriteArchive({Archived(CallAt("10:00", "Whole Call"), {5, 12, 95})}, 60);
  ArchiveFilter filter;
  filter.reference = MomentOf(95, 1, 1, 0, 0);
  std::vector<std::string> pages = RunList(filter, true);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Whole Call"), std::string::npos);
  // Only the one row: the torn tail gave no second.
  EXPECT_EQ(list_screen_test::Occurrences(pages[0], "Somewhere"), 1u);
}

TEST_F(ArchiveListOutputTest, EveryRecordHiddenOrExcludedGivesTheHeadAndThePrompt) {
  door::State().exclusionList = {"Excluded One"};
  LastCallFields hidden = CallAt("10:00", "Hidden One");
  hidden.flags = 1;
  WriteArchive(
      {Archived(hidden, {5, 12, 95}), Archived(CallAt("10:00", "Excluded One"), {5, 12, 95})});
  ArchiveFilter filter;
  filter.reference = MomentOf(95, 1, 1, 0, 0);
  std::vector<std::string> pages = RunList(filter, true);
  ASSERT_EQ(pages.size(), 1u);
  // Both names end in "One", so a single search covers both rows.
  EXPECT_EQ(pages[0].find("One"), std::string::npos);
  EXPECT_NE(pages[0].find(std::string(kArchiveColumnHeader)), std::string::npos);
}

TEST_F(ArchiveListOutputTest, AMissingArchiveIsReportedBelowTheHeadAndEndsWithZero) {
  size_t mark = Captured().size();
  ArchiveFilter filter;
  // No archive was written, so opening fails before the filter is ever applied.
  EXPECT_EQ(EndCodeOf([&] { ShowArchiveList("Callers since test", filter, true); }), 0);
  std::string text = WithoutAnsi(CapturedSince(mark));
  size_t head = text.find(std::string(kArchiveColumnHeader));
  size_t error = text.find("\r\n\r\nError (02) opening " + dir_.path() + "/MORV.DAT !\r\n\r\n");
  ASSERT_NE(head, std::string::npos);
  ASSERT_NE(error, std::string::npos) << text;
  EXPECT_LT(head, error);
  // The program ends at the error, so the prompt must not appear; no key was queued for it either.
  EXPECT_EQ(text.find(std::string(list_screen::kContinueText)), std::string::npos);
}

// The rows as data: the filter's calls with their dates, every shown call
// when there is no reference moment, and the file's failure named.
TEST_F(ArchiveListOutputTest, TheRowsAsDataCarryTheDateAndFollowTheFilter) {
  door::State().exclusionList = {"Excluded One"};
  LastCallFields hidden = CallAt("10:00", "Hidden One");
  hidden.flags = 1;
  WriteArchive({Archived(CallAt("23:59", "Old Call"), {31, 12, 99}), Archived(hidden, {1, 1, 0}),
                Archived(CallAt("10:00", "Excluded One"), {1, 1, 0}),
                Archived(CallAt("00:01", "New Call"), {1, 1, 0})});
  auto rowsOf = [](const ArchiveFilter& filter) {
    std::vector<CallerRow> rows;
    // EXPECT is used inside this lambda because the ASSERT macros return without a value and do
    // not compile in a function that returns one.
    door::FileFailure failure =
        ForEachArchivedRow(filter, [&](const CallerRow& row) { rows.push_back(row); });
    EXPECT_FALSE(failure);
    return rows;
  };
  ArchiveFilter since;
  // The reference is midnight of 1 January 2000. "Old Call" is a minute before it and "New Call" a
  // minute after; the hidden and the excluded call are at 10:00 that day, late enough to be
  // listed, so only their own rules drop them.
  since.reference = MomentOf(0, 1, 1, 0, 0);
  std::vector<CallerRow> rows = rowsOf(since);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].shownName, "New Call");
  EXPECT_EQ(rows[0].day, 1);
  EXPECT_EQ(rows[0].month, 1);
  // The row keeps the two-digit year of the record, 0 and not 2000.
  EXPECT_EQ(rows[0].year, 0);

  ArchiveFilter every;
  // This lifts the time test only: of the four records the hidden and the excluded one stay out,
  // which leaves two rows.
  every.everyCall = true;
  rows = rowsOf(every);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].shownName, "Old Call");
  EXPECT_EQ(rows[0].year, 99);
  EXPECT_EQ(rows[1].shownName, "New Call");

  std::filesystem::remove(dir_.File("MORV.DAT"));
  // With no file to read, visit must not be called at all, so a call to it counts as a failure.
  door::FileFailure failure = ForEachArchivedRow(every, [](const CallerRow&) { ADD_FAILURE(); });
  // 2 is the DOS error for a file that is not found.
  EXPECT_EQ(failure.error, 2);
  EXPECT_EQ(failure.fileName, dir_.path() + "/MORV.DAT");
  EXPECT_EQ(failure.stage, door::FileStage::kOpening);
}

}  // namespace
}  // namespace caller_lists
