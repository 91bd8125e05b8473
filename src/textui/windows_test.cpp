// The window stack: what a window saves and draws, giving the screen back
// byte for byte, the zoom's steps, and running out of memory.
#include "textui/windows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/screen.h"
#include "support/process_state.h"

namespace textui {
namespace {

using Screen = std::array<uint8_t, platform::kScreenBytes>;

Screen Snapshot() {
  Screen screen;
  std::memcpy(screen.data(), platform::ScreenMemory(), screen.size());
  return screen;
}

// Every cell different from its neighbours, characters and attributes both.
void FillPattern() {
  uint8_t* memory = platform::ScreenMemory();
  for (int i = 0; i < platform::kScreenBytes; i += 2) {
    memory[i] = static_cast<uint8_t>('!' + (i / 2) % 90);
    memory[i + 1] = static_cast<uint8_t>(0x40 + (i / 2) % 61);
  }
}

// The windows of the editor's screens, and the styles it opens them in.
constexpr WindowPlace kRecordWindow{.x = 1, .y = 9, .rows = 3, .cols = 76};
constexpr WindowPlace kMessageWindow{.x = 1, .y = 4, .rows = 18, .cols = 76};
constexpr WindowPlace kCounterBox{.x = 31, .y = 15, .rows = 1, .cols = 15};
constexpr WindowStyle kZooming{.frameColour = 9, .background = 0, .zoomDelay = 1};
constexpr WindowStyle kAtOnce{.frameColour = 9, .background = 0, .zoomDelay = 0};

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    FillPattern();
    before = Snapshot();
  }
  void TearDown() override { test_support::ResetProcessState(); }
  Screen before;
};

TEST_F(WindowsTest, RecordWindowAtRowNineSavesRowsNineToFourteen) {
  OpenWindow(kRecordWindow, kZooming);
  const WindowSave* save = TopWindow();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->left, 1);
  EXPECT_EQ(save->top, 9);
  EXPECT_EQ(save->height, 6);
  EXPECT_EQ(save->width, 81);
  // Row after row of 81 cells from row 9, column 1 on: linear screen memory.
  for (int row = 0; row < 6; ++row) {
    size_t from = static_cast<size_t>(8 + row) * 160;
    EXPECT_EQ(std::memcmp(save->cells.get() + row * 162, before.data() + from, 162), 0)
        << "row " << 9 + row;
  }

  // The frame from column 1 to 80 on rows 9 to 13, in colour 9 on 0.
  EXPECT_EQ(platform::ScreenChar(1, 9), 0xDA);
  EXPECT_EQ(platform::ScreenChar(80, 9), 0xBF);
  EXPECT_EQ(platform::ScreenChar(1, 13), 0xC0);
  EXPECT_EQ(platform::ScreenChar(80, 13), 0xD9);
  for (int column = 2; column <= 79; ++column) {
    EXPECT_EQ(platform::ScreenChar(column, 9), 0xC4);
    EXPECT_EQ(platform::ScreenChar(column, 13), 0xC4);
  }
  for (int row = 10; row <= 12; ++row) {
    EXPECT_EQ(platform::ScreenChar(1, row), 0xB3);
    EXPECT_EQ(platform::ScreenChar(80, row), 0xB3);
    EXPECT_EQ(platform::ScreenAttr(1, row), 0x09);
    for (int column = 2; column <= 79; ++column) {
      ASSERT_EQ(platform::ScreenChar(column, row), ' ');
      ASSERT_EQ(platform::ScreenAttr(column, row) & 0x70, 0x00);
    }
  }
  EXPECT_EQ(platform::ScreenAttr(40, 9), 0x09);
  // Nothing outside the frame is touched, the zoom's boxes included.
  Screen now = Snapshot();
  EXPECT_EQ(std::memcmp(now.data(), before.data(), 8 * 160), 0);
  EXPECT_EQ(std::memcmp(now.data() + 13 * 160, before.data() + 13 * 160, 12 * 160), 0);
  // The text window is the whole screen, colours as the window left them.
  EXPECT_EQ(platform::CrtTextAttr(), 0x09);
  platform::CrtGotoXY(80, 25);
  EXPECT_EQ(platform::CrtWhereX(), 80);
  EXPECT_EQ(platform::CrtWhereY(), 25);

  CloseWindow(true);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(TopWindow(), nullptr);
}

TEST_F(WindowsTest, TwoWindowsClosedInReverseOrder) {
  OpenWindow({.x = 5, .y = 3, .rows = 10, .cols = 30}, {.frameColour = 14, .background = 1});
  Screen afterFirst = Snapshot();
  EXPECT_NE(afterFirst, before);
  OpenWindow({.x = 20, .y = 8, .rows = 5, .cols = 40},
             {.frameColour = 9, .background = 4, .zoomDelay = 2});
  EXPECT_EQ(OpenWindowCount(), 2);
  EXPECT_EQ(platform::ScreenChar(20, 8), 0xDA);
  EXPECT_EQ(platform::ScreenAttr(25, 10) >> 4, 4);
  CloseWindow(true);
  EXPECT_EQ(Snapshot(), afterFirst);
  CloseWindow(true);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(WindowsTest, ClosingWithoutRestoreLeavesTheWindowDrawn) {
  OpenWindow({.x = 10, .y = 5, .rows = 2, .cols = 10}, kAtOnce);
  Screen drawn = Snapshot();
  CloseWindow(false);
  EXPECT_EQ(Snapshot(), drawn);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(WindowsTest, ClosingAnEmptyStackDoesNothing) {
  CloseWindow(true);
  CloseWindow(false);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(OpenWindowCount(), 0);
  OpenWindow({.x = 2, .y = 2, .rows = 1, .cols = 5}, kAtOnce);
  CloseWindow(true);
  CloseWindow(true);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WindowsTest, ZoomEndsInTheSameWindowAsNoZoom) {
  // The inside is cleared in the colours current then; the zoom leaves the frame's.
  platform::CrtSetTextAttr(0x09);
  OpenWindow(kMessageWindow, kAtOnce);
  Screen plain = Snapshot();
  CloseWindow(true);
  platform::CrtSetTextAttr(0x09);
  OpenWindow(kMessageWindow, kZooming);
  EXPECT_EQ(Snapshot(), plain);
  EXPECT_EQ(OpenWindowCount(), 1);  // the zoom's boxes are gone from the stack
  CloseWindow(true);
  EXPECT_EQ(Snapshot(), before);
}

TEST(ZoomPlanTest, NoBoxesWithoutDelay) {
  EXPECT_TRUE(PlanZoom(kRecordWindow, 0).boxes.empty());
  EXPECT_TRUE(PlanZoom(kMessageWindow, 0).boxes.empty());
}

TEST(ZoomPlanTest, OneRowWindowWidensByTwoEveryStep) {
  ZoomPlan plan = PlanZoom(kCounterBox, 1);
  EXPECT_EQ(plan.delayMs, 1);
  ASSERT_EQ(plan.boxes.size(), 7u);
  for (size_t i = 0; i < plan.boxes.size(); ++i) {
    EXPECT_EQ(plan.boxes[i].rows, 1);
    EXPECT_EQ(plan.boxes[i].cols, 1 + 2 * static_cast<int>(i));
    EXPECT_EQ(plan.boxes[i].y, 15);
  }
}

TEST(ZoomPlanTest, LowWindowsHeightenAtEveryStep) {
  // 5 rows by 40 columns: a growth ratio of 8, yet low windows grow in height each step.
  ZoomPlan plan = PlanZoom({.x = 10, .y = 5, .rows = 5, .cols = 40}, 2);
  EXPECT_EQ(plan.growthRatio, 8);
  EXPECT_EQ(plan.delayMs, 1);  // rows > 4 and cols > 30: halved
  ASSERT_GE(plan.boxes.size(), 3u);
  EXPECT_EQ(plan.boxes[0].rows, 1);
  EXPECT_EQ(plan.boxes[1].rows, 3);
  EXPECT_EQ(plan.boxes[2].rows, 5);
  for (const WindowPlace& box : plan.boxes) {
    EXPECT_GE(box.y, 5);
    EXPECT_LE(box.y + box.rows + 1, 5 + 5 + 1);
  }
}

TEST(ZoomPlanTest, TallWindowHeightensEveryFourthStepWithoutDelay) {
  ZoomPlan plan = PlanZoom(kMessageWindow, 1);
  EXPECT_EQ(plan.growthRatio, 4);
  EXPECT_EQ(plan.delayMs, 0);
  ASSERT_EQ(plan.boxes.size(), 38u);
  for (size_t i = 1; i < plan.boxes.size(); ++i) {
    bool heightened = plan.boxes[i].rows != plan.boxes[i - 1].rows;
    EXPECT_EQ(heightened, i % 4 == 0 && i <= 36) << "step " << i;
    EXPECT_GT(plan.boxes[i].cols, plan.boxes[i - 1].cols) << "step " << i;
  }
  EXPECT_EQ(plan.boxes.back().rows, 18);
  // Every box stays within the window's frame.
  for (const WindowPlace& box : plan.boxes) {
    EXPECT_GE(box.x, 1);
    EXPECT_LE(box.x + box.cols + 3, 80);
    EXPECT_GE(box.y, 4);
    EXPECT_LE(box.y + box.rows + 1, 23);
  }
}

TEST(ZoomPlanTest, DelayCuts) {
  EXPECT_EQ(PlanZoom(kMessageWindow, 9).delayMs, 3);  // rows > 8 and cols > 40
  EXPECT_EQ(PlanZoom({.x = 1, .y = 4, .rows = 9, .cols = 40}, 9).delayMs,
            4);  // only rows > 4 and cols > 30
  EXPECT_EQ(PlanZoom({.x = 1, .y = 4, .rows = 4, .cols = 76}, 9).delayMs, 9);
  EXPECT_EQ(PlanZoom(kRecordWindow, 1).delayMs, 1);
}

uint8_t* NoMemory(size_t) { return nullptr; }

TEST_F(WindowsTest, OutOfMemoryEndsTheProgramAndKeepsTheWindowsOpen) {
  OpenWindow({.x = 5, .y = 3, .rows = 4, .cols = 20}, kAtOnce);
  Screen withWindow = Snapshot();
  SetCellAllocatorForTesting(NoMemory);
  platform::CrtGotoXY(1, 20);
  EXPECT_EQ(test_support::EndCodeOf(
                [] { OpenWindow({.x = 30, .y = 10, .rows = 3, .cols = 10}, kZooming); }),
            0)
      << "the program went on";
  EXPECT_EQ(OpenWindowCount(), 1);
  std::string row(platform::ScreenRowText(21));
  EXPECT_EQ(row.substr(0, 21), "Program out of memory");
  // Only the message rows changed.
  Screen now = Snapshot();
  EXPECT_EQ(std::memcmp(now.data(), withWindow.data(), 20 * 160), 0);
  EXPECT_EQ(std::memcmp(now.data() + 22 * 160, withWindow.data() + 22 * 160, 3 * 160), 0);
}

}  // namespace
}  // namespace textui
