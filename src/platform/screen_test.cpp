// Screen memory: the B800h layout of (character, attribute) cells, reads by
// position, and positions outside the screen.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crt.h"
#include "support/process_state.h"

namespace platform {
namespace {

// Screen memory is one array shared by the whole process, so cells written by one test would still
// be there for the next; the reset runs on both sides of each test.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetProcessState(); }
  void TearDown() override { test_support::ResetProcessState(); }
};

TEST_F(ScreenTest, StartsBlankInLightGrey) {
  const uint8_t* memory = ScreenMemory();
  for (int i = 0; i < kScreenBytes; i += 2) {
    // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
    ASSERT_EQ(memory[i], ' ') << i;
    ASSERT_EQ(memory[i + 1], 7) << i;
  }
  EXPECT_EQ(VideoMode(), 3);
}

TEST_F(ScreenTest, CellsLieAtRowTimes160PlusColumnTimes2) {
  const struct {
    int column, row;
  } cases[] = {{1, 1}, {80, 1}, {1, 2}, {37, 12}, {79, 25}};  // 80,25 would scroll
  // Column 37, row 12 gives offset 11 * 160 + 36 * 2 = 1832, character 'M' and attribute 49.
  for (const auto& c : cases) {
    CrtGotoXY(c.column, c.row);
    CrtSetTextAttr(static_cast<uint8_t>(c.column + c.row));
    CrtWriteChar(static_cast<uint8_t>('A' + c.row));
    int offset = (c.row - 1) * 160 + (c.column - 1) * 2;
    EXPECT_EQ(ScreenMemory()[offset], 'A' + c.row) << c.column << "," << c.row;
    EXPECT_EQ(ScreenMemory()[offset + 1], c.column + c.row) << c.column << "," << c.row;
    EXPECT_EQ(ScreenChar(c.column, c.row), 'A' + c.row);
    EXPECT_EQ(ScreenAttr(c.column, c.row), c.column + c.row);
  }
}

TEST_F(ScreenTest, DirectWritesAreReadBack) {
  uint8_t* memory = ScreenMemory();
  // Offset 2 * 160 + 9 * 2 = 338 holds the character and 339 its attribute.
  memory[(3 - 1) * 160 + (10 - 1) * 2] = 0xDB;
  memory[(3 - 1) * 160 + (10 - 1) * 2 + 1] = 0x4E;
  EXPECT_EQ(ScreenChar(10, 3), 0xDB);
  EXPECT_EQ(ScreenAttr(10, 3), 0x4E);
  std::string_view row = ScreenRowText(3);
  ASSERT_EQ(row.size(), 80u);
  // The row text holds plain char, so the expected value is a char literal; the int 0xDB would not
  // match where char is signed.
  EXPECT_EQ(row[9], '\xDB');
  EXPECT_EQ(row.substr(0, 9), std::string(9, ' '));
}

TEST_F(ScreenTest, PositionsOutsideReadAsBlank) {
  // Marks the first and last cells, so a read that clamped (0, 1) or (81, 25) to the nearest cell
  // would return 'X' or 'Y' instead of a blank.
  ScreenMemory()[0] = 'X';
  ScreenMemory()[kScreenBytes - 2] = 'Y';
  const struct {
    int column, row;
  } outside[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}, {81, 25}};
  for (const auto& c : outside) {
    EXPECT_EQ(ScreenChar(c.column, c.row), ' ') << c.column << "," << c.row;
    EXPECT_EQ(ScreenAttr(c.column, c.row), 7) << c.column << "," << c.row;
  }
  // A row outside gives an empty view, not 80 blanks.
  EXPECT_TRUE(ScreenRowText(0).empty());
  EXPECT_TRUE(ScreenRowText(26).empty());
  EXPECT_EQ(ScreenRowText(25)[79], 'Y');
}

}  // namespace
}  // namespace platform
