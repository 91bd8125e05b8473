// Tests of the who-is-online rows as data: every line 1 to N filled page by
// page as the screen fills it (so a semaphore record applies on each page
// it would apply to there), users left out as the screen leaves them out,
// aliases, the local text, activity texts off, and the files' failures.
#include "who_online/who_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "door_core/door_state.h"
#include "who_online/who_test_fixture.h"

namespace who_online {
namespace {

const std::string kNoUser = "Frontdoor is waiting for Caller/Mail Session";

class WhoRowsTest : public WhoTest {
 protected:
  void SetUp() override {
    WhoTest::SetUp();
    formats::SetNumberOfLines(config_, 10);
    WriteConfig();
    ts::UserOnFields local = User("Bert Bell", 9, 3);
    local.baudRate = 0;
    ts::UserOnFields unnamed = User("", 4);
    unnamed.userName.clear();
    WriteUserOn({User("Anna Ashford", 2, 0), User("Hidden Hugo", 3, 1), unnamed, local,
                 User("Far Away", 11, 0)});
    door::State().exclusionList = {"Hidden Hugo"};
    Touch(programDir_ + "A.SEM");
    Touch(programDir_ + "B.SEM");
    WriteSemaphores(
        {{"2", programDir_ + "A.SEM", "busy a"}, {"9", programDir_ + "B.SEM", "busy b"}});
  }

  std::vector<WhoRow> Rows() {
    std::vector<WhoRow> rows;
    door::FileFailure failure = ForEachWhoRow([&](const WhoRow& row) { rows.push_back(row); });
    EXPECT_FALSE(failure) << failure.fileName << " " << failure.error;
    return rows;
  }
};

TEST_F(WhoRowsTest, EveryLineOneToNAsTheScreenShowsIt) {
  std::vector<WhoRow> rows = Rows();
  ASSERT_EQ(rows.size(), 10u);
  for (int line = 1; line <= 10; ++line) {
    const WhoRow& row = rows[line - 1];
    EXPECT_EQ(row.line, line);
    EXPECT_EQ(row.online, line == 2 || line == 9) << line;
    EXPECT_TRUE(row.activityShown) << line;
    if (!row.online) {
      EXPECT_EQ(row.activityText, kNoUser) << line;
      EXPECT_EQ(row.name, "") << line;
    }
  }
  // The first plain record that applies ends the scan of page 1; on page 2
  // the record for line 9 is the first that applies.
  EXPECT_EQ(rows[1].name, "Anna Ashford");
  EXPECT_EQ(rows[1].location, "Town of Anna");
  EXPECT_EQ(rows[1].rate, 9600);
  EXPECT_EQ(rows[1].rateText, "9600");
  EXPECT_EQ(rows[1].activityText, "busy a");
  EXPECT_EQ(rows[8].name, "Bert Bell");
  EXPECT_EQ(rows[8].rate, 0);
  EXPECT_EQ(rows[8].rateText, "LOCAL");
  EXPECT_EQ(rows[8].activityText, "busy b");

  std::filesystem::remove(programDir_ + "A.SEM");
  rows = Rows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[1].activityText, "browsing (in Menu)");
}

TEST_F(WhoRowsTest, AliasesLocalTextOffAndActivityTextsOff) {
  door::State().handleMode = true;
  config_.bytes[formats::kLocalTextOnOffset] = 0;
  config_.bytes[formats::kActivityTextOnOffset] = 0;
  WriteConfig();
  std::vector<WhoRow> rows = Rows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[1].name, "Alias Anna");
  EXPECT_FALSE(rows[1].activityShown);
  EXPECT_EQ(rows[8].name, "Alias Bert");
  EXPECT_EQ(rows[8].rateText, "0");
  EXPECT_TRUE(rows[0].activityShown);
  EXPECT_EQ(rows[0].activityText, kNoUser);
}

TEST_F(WhoRowsTest, TheFailingFileIsNamed) {
  std::filesystem::remove(programDir_ + "SEMA.DAT");
  door::FileFailure failure = ForEachWhoRow([](const WhoRow&) {});
  EXPECT_EQ(failure.error, 2);
  EXPECT_EQ(failure.fileName, programDir_ + "SEMA.DAT");
  std::filesystem::remove(raDir_ + "USERON.BBS");
  failure = ForEachWhoRow([](const WhoRow&) {});
  EXPECT_EQ(failure.error, 2);
  EXPECT_EQ(failure.fileName, raDir_ + "USERON.BBS");
}

}  // namespace
}  // namespace who_online
