// The key table of the who-is-online screen: cursor and page movement at the
// edges of the pages, for 7, 25 and 255 lines, and tagging.
#include "who_online/who_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace who_online {
namespace {

// Feeds single keys to ApplyWhoKey and compares the action it returns and the page fields it
// leaves, with no screen and no files. Most tests build a WhoPage of their own with PageAt, so
// nothing carries over from one case to the next; the last one goes through StartPage and the
// shared Page(). The expected values follow from pages of seven lines, beginning at 1, 8, 15 and
// so on, with a last page that may be shorter.
constexpr WhoKey kDown{kScanDown, true};
constexpr WhoKey kUp{kScanUp, true};
constexpr WhoKey kPageUp{kScanPageUp, true};
constexpr WhoKey kPageDown{kScanPageDown, true};
constexpr WhoKey Typed(char c) { return WhoKey{static_cast<uint8_t>(c), false}; }

// In a start position lastLine is only there for the reader: PageAt takes firstLine and cursorRow
// and works the last line out from the line count.
struct Where {
  int firstLine;
  int lastLine;
  int cursorRow;
};

// One key pressed on one page. The previous row is part of the result because the screen erases
// the old cursor mark there: after a page change it has to equal the new cursor row, as a freshly
// drawn page has no old mark.
struct MoveCase {
  const char* name;
  int lineCount;
  Where start;
  WhoKey key;
  Where want;
  WhoAction wantAction;
  int wantPreviousRow;  // -1: as before the key
};

WhoPage PageAt(int lineCount, Where where) {
  WhoPage page;
  // The line count has to be set before ShowPageFrom, which clamps the first line to it and takes
  // the last line from it.
  page.lineCount = lineCount;
  ShowPageFrom(page, where.firstLine);
  // Both rows are equal, as they are once the screen has drawn the cursor and waits for a key.
  page.cursorRow = page.previousRow = where.cursorRow;
  return page;
}

TEST(WhoKeysTest, MovesTheCursorAndThePages) {
  // Page keys keep the cursor row unless the new page is too short: row 6 of 15 to 21 becomes row
  // 4 of 22 to 25. With no further page in that direction, Page Down goes to the last row and Page
  // Up to row 1, and the action is kNothing because the page itself stays.
  const MoveCase cases[] = {
      {"down inside the page", 25, {1, 7, 3}, kDown, {1, 7, 4}, WhoAction::kNothing, -1},
      {"2 is down", 25, {1, 7, 3}, Typed('2'), {1, 7, 4}, WhoAction::kNothing, -1},
      {"down from row 7", 25, {1, 7, 7}, kDown, {8, 14, 1}, WhoAction::kDrawPage, 1},
      {"down onto the last page", 25, {15, 21, 7}, kDown, {22, 25, 1}, WhoAction::kDrawPage, 1},
      {"down on the last row of 25", 25, {22, 25, 4}, kDown, {22, 25, 4}, WhoAction::kNothing, -1},
      {"up inside the page", 25, {8, 14, 3}, kUp, {8, 14, 2}, WhoAction::kNothing, -1},
      {"8 is up", 25, {8, 14, 3}, Typed('8'), {8, 14, 2}, WhoAction::kNothing, -1},
      {"up from row 1", 25, {8, 14, 1}, kUp, {1, 7, 7}, WhoAction::kDrawPage, 7},
      {"up from the last page", 25, {22, 25, 1}, kUp, {15, 21, 7}, WhoAction::kDrawPage, 7},
      {"up on the first row", 25, {1, 7, 1}, kUp, {1, 7, 1}, WhoAction::kNothing, -1},
      {"page down keeps the row", 25, {1, 7, 6}, kPageDown, {8, 14, 6}, WhoAction::kDrawPage, 6},
      {"page down onto a short page",
       25,
       {15, 21, 6},
       kPageDown,
       {22, 25, 4},
       WhoAction::kDrawPage,
       4},
      {"page down on the last page",
       25,
       {22, 25, 2},
       kPageDown,
       {22, 25, 4},
       WhoAction::kNothing,
       -1},
      {"page up keeps the row", 25, {8, 14, 5}, kPageUp, {1, 7, 5}, WhoAction::kDrawPage, 5},
      {"page up on the first page", 25, {1, 7, 5}, kPageUp, {1, 7, 1}, WhoAction::kNothing, -1},
      {"one page: down at its end", 7, {1, 7, 7}, kDown, {1, 7, 7}, WhoAction::kNothing, -1},
      {"one page: page down", 7, {1, 7, 2}, kPageDown, {1, 7, 7}, WhoAction::kNothing, -1},
      {"three lines: page down", 3, {1, 3, 1}, kPageDown, {1, 3, 3}, WhoAction::kNothing, -1},
      {"255: onto the last page",
       255,
       {246, 252, 7},
       kDown,
       {253, 255, 1},
       WhoAction::kDrawPage,
       1},
      {"255: page down onto the last",
       255,
       {246, 252, 5},
       kPageDown,
       {253, 255, 3},
       WhoAction::kDrawPage,
       3},
      {"255: down at the very end",
       255,
       {253, 255, 3},
       kDown,
       {253, 255, 3},
       WhoAction::kNothing,
       -1},
      {"255: page down at the very end",
       255,
       {253, 255, 1},
       kPageDown,
       {253, 255, 3},
       WhoAction::kNothing,
       -1},
      // A typed P, H, I or Q carries the number of a scan code, but is no cursor key.
      {"typed P", 25, {1, 7, 3}, Typed('P'), {1, 7, 3}, WhoAction::kNothing, -1},
      {"typed H", 25, {8, 14, 1}, Typed('H'), {8, 14, 1}, WhoAction::kNothing, -1},
      {"typed I", 25, {8, 14, 1}, Typed('I'), {8, 14, 1}, WhoAction::kNothing, -1},
      {"typed q", 25, {1, 7, 3}, Typed('q'), {1, 7, 3}, WhoAction::kNothing, -1},
      {"extended 2 (scan code of 1)",
       25,
       {1, 7, 3},
       WhoKey{'2', true},
       {1, 7, 3},
       WhoAction::kNothing,
       -1},
  };
  for (const MoveCase& c : cases) {
    WhoPage page = PageAt(c.lineCount, c.start);
    WhoAction action = ApplyWhoKey(page, c.key);
    EXPECT_EQ(action, c.wantAction) << c.name;
    EXPECT_EQ(page.firstLine, c.want.firstLine) << c.name;
    EXPECT_EQ(page.lastLine, c.want.lastLine) << c.name;
    EXPECT_EQ(page.cursorRow, c.want.cursorRow) << c.name;
    // A key that moves the cursor within the page must leave the previous row alone: down from row
    // 3 gives cursor row 4 and previous row 3, which tells the screen where to erase.
    EXPECT_EQ(page.previousRow, c.wantPreviousRow < 0 ? c.start.cursorRow : c.wantPreviousRow)
        << c.name;
  }
}

TEST(WhoKeysTest, PagingDownThroughEveryPageEndsOnTheLast) {
  for (int lineCount : {1, 7, 8, 25, 254, 255}) {
    // The 0 is never used; PageAt works out the last line.
    WhoPage page = PageAt(lineCount, {1, 0, 1});
    int pages = 1;
    while (ApplyWhoKey(page, kPageDown) == WhoAction::kDrawPage) ++pages;
    EXPECT_EQ(pages, (lineCount + 6) / 7) << lineCount;
    EXPECT_EQ(page.lastLine, lineCount);
    EXPECT_EQ(page.firstLine, (lineCount - 1) / 7 * 7 + 1);
    while (ApplyWhoKey(page, kPageUp) == WhoAction::kDrawPage) --pages;
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(page.firstLine, 1);
  }
}

TEST(WhoKeysTest, SpaceTurnsTheTagOfALineWithAUserOver) {
  WhoPage page = PageAt(25, {8, 14, 2});
  page.slots[1].hasUser = true;  // line 9
  EXPECT_EQ(ApplyWhoKey(page, Typed(' ')), WhoAction::kDrawTagMark);
  EXPECT_TRUE(page.tags[9]);
  EXPECT_EQ(ApplyWhoKey(page, Typed(' ')), WhoAction::kDrawTagMark);
  EXPECT_FALSE(page.tags[9]);

  page.cursorRow = 3;  // line 10, nobody there
  EXPECT_EQ(ApplyWhoKey(page, Typed(' ')), WhoAction::kNothing);
  EXPECT_FALSE(page.tags[10]);
}

TEST(WhoKeysTest, ATagsEveryLineUpTo255) {
  for (char a : {'A', 'a'}) {
    WhoPage page = PageAt(255, {253, 255, 1});
    // No slot has a user and the page shows only three lines, yet all 255 tags come on: this key
    // goes by neither. The action is kNothing, so marks appear only when a page is next drawn.
    EXPECT_EQ(ApplyWhoKey(page, Typed(a)), WhoAction::kNothing);
    for (int line = 1; line <= kMaxLines; ++line) EXPECT_TRUE(page.tags[line]) << line;
    // Index 0 exists only so that a line number can be used as the index; it belongs to no line.
    EXPECT_FALSE(page.tags[0]);
  }
}

TEST(WhoKeysTest, WOpensTheMessageAndEscapeQuitsButScanCode27DoesNothing) {
  WhoPage page = PageAt(25, {1, 7, 1});
  EXPECT_EQ(ApplyWhoKey(page, Typed('W')), WhoAction::kWriteMessages);
  EXPECT_EQ(ApplyWhoKey(page, Typed('w')), WhoAction::kWriteMessages);
  EXPECT_EQ(ApplyWhoKey(page, Typed('\x1b')), WhoAction::kQuit);
  EXPECT_EQ(ApplyWhoKey(page, WhoKey{27, true}), WhoAction::kNothing);  // scan code 27 is no Escape
}

TEST(WhoKeysTest, StartPageBringsTheLineCountIntoRange) {
  struct Case {
    int16_t configured;
    int covered;
  } cases[] = {{7, 7}, {25, 25}, {255, 255}, {0, 1}, {-3, 1}, {256, 255}, {1000, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(CoveredLines(c.configured), c.covered) << c.configured;
    // StartPage replaces the whole state, so a case does not depend on the one before it.
    StartPage(CoveredLines(c.configured));
    EXPECT_EQ(Page().firstLine, 1);
    EXPECT_EQ(Page().lastLine, std::min(c.covered, 7));
    EXPECT_EQ(Page().cursorRow, 1);
  }
}

}  // namespace
}  // namespace who_online
