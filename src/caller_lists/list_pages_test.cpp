// Tests of the page logic: twelve rows to a page, the prompt before the
// thirteenth with a fresh head, and the prompt at the end of every list, an
// empty one included.
#include "caller_lists/list_pages.h"

#include <gtest/gtest.h>

#include "caller_lists/caller_row.h"
#include "list_screen/class_coloured_text.h"
#include "list_screen/continue_prompt.h"
#include "list_screen/list_test_fixture.h"
#include "platform/keyboard.h"

namespace caller_lists {
namespace {

using list_screen_test::Occurrences;
using list_screen_test::WithoutAnsi;

struct Page {
  int heads = 0;
  std::vector<std::string> rows;
};

class ListPagesTest : public list_screen_test::ListTest {
 protected:
  // Runs a list of count rows named row01, row02 ... with Enter typed ahead
  // for every prompt; the pages as the caller saw them, cut at the prompts.
  std::vector<Page> RunList(int count) {
    StartSession();
    platform::PushKeysForTesting(std::string(static_cast<size_t>(count / 12 + 2), '\r'));
    size_t mark = Captured().size();
    ListPages pages = StartList("Title", kTodayColumnHeader);
    for (int i = 1; i <= count; ++i) {
      BeforeRow(pages);
      std::string name = (i < 10 ? "row0" : "row") + std::to_string(i);
      WriteCallerRow(name, "");
    }
    EndList();
    std::string text = WithoutAnsi(CapturedSince(mark));
    std::vector<Page> result;
    size_t start = 0;
    for (size_t at = text.find(list_screen::kContinueText); at != std::string::npos;
         at = text.find(list_screen::kContinueText, start)) {
      std::string piece = text.substr(start, at - start);
      Page page;
      page.heads = static_cast<int>(Occurrences(piece, std::string(kTodayColumnHeader)));
      for (size_t r = piece.find("row"); r != std::string::npos; r = piece.find("row", r + 1)) {
        page.rows.push_back(piece.substr(r, 5));
      }
      EXPECT_NE(piece.find("\r\n\r\n\r\n"), std::string::npos) << "two empty lines before prompt";
      result.push_back(page);
      start = at + list_screen::kContinueText.size();
    }
    EXPECT_EQ(text.find("row", start), std::string::npos) << "rows behind the last prompt";
    return result;
  }
};

TEST_F(ListPagesTest, EmptyListGivesTheHeadAndOnePrompt) {
  std::vector<Page> pages = RunList(0);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].heads, 1);
  EXPECT_TRUE(pages[0].rows.empty());
}

TEST_F(ListPagesTest, TwelveRowsAreOnePage) {
  std::vector<Page> pages = RunList(12);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].heads, 1);
  EXPECT_EQ(pages[0].rows.size(), 12u);
  EXPECT_EQ(pages[0].rows.back(), "row12");
}

TEST_F(ListPagesTest, ThirteenRowsGiveASecondPageWithAFreshHead) {
  std::vector<Page> pages = RunList(13);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].rows.size(), 12u);
  EXPECT_EQ(pages[1].heads, 1);
  ASSERT_EQ(pages[1].rows.size(), 1u);
  EXPECT_EQ(pages[1].rows[0], "row13");
}

TEST_F(ListPagesTest, TwentyFiveRowsGiveThreePages) {
  std::vector<Page> pages = RunList(25);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].rows.size(), 12u);
  EXPECT_EQ(pages[1].rows.size(), 12u);
  EXPECT_EQ(pages[1].rows.front(), "row13");
  ASSERT_EQ(pages[2].rows.size(), 1u);
  EXPECT_EQ(pages[2].rows[0], "row25");
}

TEST_F(ListPagesTest, ThePromptStandsOnTheRowBelowTwoEmptyLines) {
  StartSession();
  platform::PushKeysForTesting("\r");
  ListPages pages = StartList("Title", kTodayColumnHeader);
  for (int i = 0; i < 12; ++i) {
    BeforeRow(pages);
    WriteCallerRow("name", "place");
  }
  EndList();
  // Head on rows 1-7, rows 8-19, empty 20 and 21, prompt on 22 at column 21.
  EXPECT_EQ(Row(19).substr(0, 4), "name");
  EXPECT_EQ(Row(22).substr(20, list_screen::kContinueText.size()),
            std::string(list_screen::kContinueText));
}

}  // namespace
}  // namespace caller_lists
