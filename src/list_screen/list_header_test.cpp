// Tests of ShowListHeader: the centred title and its underline, the move
// sequence sent also for an indent of 0, no indent for a title wider than
// the screen, and the column header with its rule.
#include "list_screen/list_header.h"

#include <gtest/gtest.h>

#include "list_screen/class_coloured_text.h"
#include "list_screen/list_test_fixture.h"

namespace list_screen {
namespace {

using list_screen_test::WithoutAnsi;

TEST(ListHeaderTest, ATitleIsCentredAndALongOneStartsAtTheLeftEdge) {
  struct Case {
    size_t length;
    int indent;
  };
  const Case cases[] = {{0, 40}, {1, 39}, {18, 31}, {19, 30}, {78, 1},
                        {79, 0}, {80, 0}, {81, 0},  {200, 0}};
  for (const Case& c : cases) EXPECT_EQ(TitleIndent(std::string(c.length, 'x')), c.indent);
}

using ListHeaderOutputTest = list_screen_test::ListTest;

TEST_F(ListHeaderOutputTest, DrawsTitleUnderlineHeaderAndRule) {
  StartSession();
  size_t mark = Captured().size();
  const std::string title = "Today callers at X";  // 18 characters
  ShowListHeader(title, "Name  Line");
  std::string sent = CapturedSince(mark);
  const std::string underline(18 * 1, '\xc4');
  const std::string rule(79, '\xc4');
  EXPECT_NE(sent.find("\r\n\x1b[31C" + ClassColouredText(title) + "\r\n" + std::string(31, ' ') +
                      ClassColouredText(std::string(18, '\xc4')) + "\r\n\r\n" +
                      ClassColouredText("Name  Line") + "\r\n" + ClassColouredText(rule) + "\r\n"),
            std::string::npos)
      << sent;
  // On the local screen: banner on row 1, title centred on row 3, underline
  // beneath it, the header on row 6 and the rule on row 7.
  EXPECT_EQ(Row(3).substr(0, 49), std::string(31, ' ') + title);
  EXPECT_EQ(Row(4).substr(31, 18), underline);
  EXPECT_EQ(Row(6).substr(0, 10), "Name  Line");
  EXPECT_EQ(Row(7).substr(0, 79), rule);
  EXPECT_EQ(session::SessionWhereY(), 8);
  // The head is drawn after a cleared screen with the banner.
  EXPECT_NE(WithoutAnsi(sent).find("MORVANDEL V1.00+"), std::string::npos);
}

TEST_F(ListHeaderOutputTest, WideTitlesGetTheMoveByZero) {
  StartSession();
  for (size_t length : {79u, 80u, 120u}) {
    size_t mark = Captured().size();
    std::string title(length, 'T');
    ShowListHeader(title, "H");
    std::string sent = CapturedSince(mark);
    EXPECT_NE(sent.find("\x1b[0C" + ClassColouredText(title)), std::string::npos) << length;
    EXPECT_EQ(sent.find("\x1b[-"), std::string::npos) << length;
  }
}

}  // namespace
}  // namespace list_screen
