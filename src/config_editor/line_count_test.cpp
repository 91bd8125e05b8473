// The number-of-lines window: typed digits, the limits 1 and 255, Escape.
#include "config_editor/line_count.h"

#include "config_editor/editor_test_fixture.h"
#include "config_editor/screen_layout.h"
#include "platform/crt.h"

namespace config_editor {
namespace {

using namespace keys;
using namespace line_count_layout;

// Drives the window with typed keys, then looks at the number left in the configuration record or
// at the characters and colours on the screen.
class LineCountTest : public EditorTest {};

TEST_F(LineCountTest, StoresTheNumberWithinOneTo255) {
  // Typing goes on behind the old number, so 7 and then 2 give 72, and a backspace is needed to
  // replace it. An emptied field ends as 1, and Escape drops the typed digits but not the limits.
  const struct {
    int16_t before;
    std::string keys;
    int16_t after;
  } cases[] = {
      {7, "2\r", 72},         {7, "\b999\r", 255},    {7, "\b0\r", 1}, {7, "\b\r", 1},
      {7, "5\x1b", 7},        {300, "\x1b", 255},     {-4, "\x1b", 1}, {0, "\x1b", 1},
      {12, "\b\b255\r", 255}, {12, "\b\b256\r", 255}, {1, "\r", 1},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh state, with no keys or screen left by the one before.
    SetUp();
    formats::SetNumberOfLines(EditorConfig(), c.before);
    EXPECT_FALSE(RunUntilWaiting(c.keys, NumberOfLinesWindow)) << c.keys;
    EXPECT_EQ(formats::NumberOfLines(EditorConfig()), c.after) << c.before << " " << c.keys;
  }
}

TEST_F(LineCountTest, WindowShowsTheFieldAndRestoresTheScreen) {
  // With no keys given the run stops at the field, leaving the window open to be inspected.
  RunUntilWaiting("", NumberOfLinesWindow);
  const int frameWidth = kWindow.cols + 4;
  EXPECT_EQ(ScreenText(kPromptAt.x, kPromptAt.y, 27), "Number of Lines(max. 255): ");
  EXPECT_EQ(ScreenText(kField.at.x, kField.at.y, kField.width), "7\xB0\xB0");
  // Text attribute: foreground 1 in the low four bits, background 2 times 16.
  EXPECT_EQ(platform::ScreenAttr(kField.at.x, kField.at.y), 1 + 16 * 2);
  EXPECT_EQ(ScreenText(kWindow.x, kWindow.y, frameWidth),
            "\xDA" + std::string(33, '\xC4') + "\xBF");
  EXPECT_EQ(ScreenText(kWindow.x, kWindow.y + kWindow.rows + 1, frameWidth),
            "\xC0" + std::string(33, '\xC4') + "\xD9");

  SetUp();
  platform::CrtGotoXY(kWindow.x, kPromptAt.y);
  platform::CrtWrite("under the window");
  RunUntilWaiting("\x1b", NumberOfLinesWindow);
  EXPECT_EQ(ScreenText(kWindow.x, kPromptAt.y, 16), "under the window");
}

}  // namespace
}  // namespace config_editor
