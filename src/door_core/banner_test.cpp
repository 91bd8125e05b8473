// Tests of the banner: the centring formula with its rounding down, and the
// blue bar it draws on the local screen and sends to the caller.
#include "door_core/banner.h"

#include "door_core/door_test_fixture.h"

namespace door {
namespace {

TEST(CentredOnLineTest, PutsHalfTheRestInFrontRoundedDown) {
  struct Case {
    size_t length;
    size_t blanks;
  };
  const Case cases[] = {{72, 4}, {73, 3}, {71, 4}, {0, 40}, {1, 39},
                        {79, 0}, {80, 0}, {81, 0}, {90, 0}, {200, 0}};
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    EXPECT_EQ(CentredOnLine(text), std::string(c.blanks, ' ') + text) << "length " << c.length;
  }
}

TEST(BannerTextTest, NameThenPlusThenANoticeWithTwoLeadingBlanks) {
  const std::string text = BannerText();
  ASSERT_GT(text.size(), 18u);
  EXPECT_EQ(text.substr(0, 18), "MORVANDEL V1.00+  ");
  EXPECT_NE(text[18], ' ');
  EXPECT_LE(text.size(), 80u);
}

using ShowBannerTest = SessionOutputTest;

TEST_F(ShowBannerTest, DrawsABlueBarWithTheCentredText) {
  session::SessionWrite("old text");
  ShowBanner();
  const std::string line = CentredOnLine(BannerText());
  const std::string row1 = Row(1);
  EXPECT_EQ(row1, line + std::string(80 - line.size(), ' '));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(Attr(column, 1) >> 4, 1) << "column " << column;
  }
  // The text keeps its class colours on the bar: M is a capital, the blank
  // before the notice white, the digit light cyan.
  const size_t m = line.find('M');
  EXPECT_EQ(Attr(static_cast<int>(m) + 1, 1), 0x17);
  EXPECT_EQ(Attr(static_cast<int>(line.find('1')) + 1, 1), 0x1B);
  EXPECT_EQ(Row(2), std::string(80, ' '));
  EXPECT_EQ(Attr(1, 2) >> 4, 0);
  EXPECT_EQ(session::Output().cursorRow, 2);
  EXPECT_EQ(session::Output().cursorColumn, 1);
  EXPECT_EQ(session::Output().currentBackground, 0);

  const std::string sent = Captured();
  const std::string start = "old text" + Esc("40m") + Esc("2J") + Esc("1;1H") + Esc("44m");
  ASSERT_EQ(sent.substr(0, start.size()), start);
  const std::string end = Esc("K") + Esc("40m") + "\r\n";
  ASSERT_GE(sent.size(), end.size());
  EXPECT_EQ(sent.substr(sent.size() - end.size()), end);
}

}  // namespace
}  // namespace door
