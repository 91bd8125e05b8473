// The status message screen: which field each item edits, Escape in the
// field, the width of the field, and the item remembered within a visit.
#include "config_editor/message_editor.h"

#include "config_editor/editor_test_fixture.h"
#include "config_editor/screen_layout.h"
#include "platform/crt.h"
#include "support/menu_rows.h"
#include "textui/windows.h"

namespace config_editor {
namespace {

using namespace keys;
using formats::ConfigText;
using namespace message_screen_layout;

// Drives the status message screen with scripted keys and then compares the configuration record
// and the screen cells with what they should hold. Set-up puts the highlight back on item 1,
// because the key scripts count their Down presses from there. Tests that end with Escape go
// through RunToEnd, which also checks that the script fits exactly; those that look at the open
// screen stop while it waits for a key, before its window closes.
class MessageEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetRememberedMessageItem();
  }
  // Fails both ways a script can be wrong: too few keys leave the screen waiting, too many remain
  // in the keyboard queue.
  void RunToEnd(const std::string& keys) {
    EXPECT_FALSE(RunUntilWaiting(keys, StatusMessageScreen)) << "the screen waited for another key";
    EXPECT_FALSE(platform::KeyPressed()) << "keys left over";
  }
  static std::string Text(ConfigText field) { return formats::GetConfigText(editorConfig, field); }
  static std::string Down(int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += kDown;
    return keys;
  }
};

TEST_F(MessageEditorTest, EachItemEditsItsField) {
  const ConfigText fields[] = {
      ConfigText::kBrowsingText, ConfigText::kQuestionnaireText, ConfigText::kUpDownloadText,
      ConfigText::kNewUserText,  ConfigText::kChatText,          ConfigText::kConferenceText,
      ConfigText::kDoorText,     ConfigText::kMailText,          ConfigText::kNoUserText};
  for (int item = 1; item <= 9; ++item) {
    // Each round needs the reset: the screen remembers the last item edited, so without it the
    // Down presses would start from there instead of item 1.
    SetUp();
    formats::ConfigRecord before = editorConfig;
    ConfigText field = fields[item - 1];
    // For item 3 this is two Downs, Enter to open the field, "#" added at the end, Enter to accept
    // and Escape to leave the menu.
    RunToEnd(Down(item - 1) + kEnter + "#" + kEnter + kEscape);
    EXPECT_EQ(Text(field), formats::GetConfigText(before, field) + "#") << "item " << item;
    // Nothing else of the record changed.
    formats::SetConfigText(before, field, Text(field));
    // The copy has had the same edit applied, so a byte that differs means the screen wrote
    // outside the item's own field.
    EXPECT_EQ(editorConfig.bytes, before.bytes) << "item " << item;
  }
}

TEST_F(MessageEditorTest, ItemFourIsTheNewUserTextOnRowTen) {
  // No Escape at the end, so the window is still open for the screen checks below.
  RunUntilWaiting(Down(3) + kEnter + Backspaces(14) + "Neuer Anrufer" + kEnter,
                  StatusMessageScreen);
  EXPECT_EQ(Text(ConfigText::kNewUserText), "Neuer Anrufer");
  EXPECT_EQ(editorConfig.bytes[1802], 13);
  // The 13 characters of the new text and 32 blanks fill the field's width of 45.
  EXPECT_EQ(ScreenText(kTextColumn, test_support::MenuItemRow(kMenuAt, 4), kTextWidth),
            "Neuer Anrufer" + std::string(32, ' '));
  EXPECT_EQ(ScreenText(kMenuAt.x, test_support::MenuItemRow(kMenuAt, 4), 22),
            " NEW USER LOGON       ");
  // The rest of the field is blanked on black.
  EXPECT_EQ(platform::ScreenAttr(kTextColumn + 17, test_support::MenuItemRow(kMenuAt, 4)) >> 4, 0);
  // Back in the menu, item 4 is highlighted.
  EXPECT_EQ(platform::ScreenAttr(kMenuAt.x, test_support::MenuItemRow(kMenuAt, 4)), 15 + 16);
}

TEST_F(MessageEditorTest, EscapeInTheFieldKeepsTheText) {
  // The first Escape leaves the field, the second the menu. The screen stores whatever the field
  // returns, so the field itself has to hand back the old text.
  RunToEnd(kEnter + Backspaces(5) + "xyz" + kEscape + kEscape);
  EXPECT_EQ(Text(ConfigText::kBrowsingText), "browsing (in Menu)");
}

TEST_F(MessageEditorTest, CursorAndFunctionKeysInTheFieldLeaveTheText) {
  const formats::ConfigRecord before = editorConfig;
  int tones = platform::ToneCount();
  RunToEnd(kEnter + kLeft + kF1 + kEnter + kEscape);
  EXPECT_EQ(editorConfig.bytes, before.bytes);
  // One tone each for Left and F1.
  EXPECT_EQ(platform::ToneCount(), tones + 2);
  RunToEnd(kEnter + "!" + kLeft + kEnter + kEscape);
  EXPECT_EQ(Text(ConfigText::kBrowsingText), "browsing (in Menu)!");
}

TEST_F(MessageEditorTest, FieldTakesFortyFiveCharacters) {
  std::string typed(46, 'w');
  // 60 Backspaces are more than the field can hold, so it is empty before the 46 characters
  // arrive; the last one is dropped.
  RunToEnd(Down(8) + kEnter + Backspaces(60) + typed + kEnter + kEscape);
  EXPECT_EQ(Text(ConfigText::kNoUserText), std::string(45, 'w'));
}

TEST_F(MessageEditorTest, LastItemChosenIsHighlightedWithinTheVisit) {
  // After item 6, Enter edits item 6 again.
  RunToEnd(Down(5) + kEnter + "1" + kEnter + kEnter + "2" + kEnter + kEscape);
  EXPECT_EQ(Text(ConfigText::kConferenceText), "Realtimeconference12");
  // A new visit from the main menu starts on item 1.
  ResetRememberedMessageItem();
  // No Down here: the edit lands on item 1 only because the reset undid the remembered item 6.
  RunToEnd(kEnter + "3" + kEnter + kEscape);
  EXPECT_EQ(Text(ConfigText::kBrowsingText), "browsing (in Menu)3");
}

TEST_F(MessageEditorTest, ScreenShowsTheTextsInTheirFrameAndRestoresTheScreen) {
  RunUntilWaiting("", StatusMessageScreen);
  // 76 + 4 gives 80 columns, and the bottom edge is on row 4 + 18 + 1 = 23.
  const int frameWidth = kWindow.cols + 4;
  const int bottomRow = kWindow.y + kWindow.rows + 1;
  EXPECT_EQ(ScreenText(kWindow.x, kWindow.y, frameWidth),
            "\xDA" + std::string(28, '\xC4') + "\xC2" + std::string(49, '\xC4') + "\xBF");
  EXPECT_EQ(ScreenText(kOriginalHeadingAt.x, kOriginalHeadingAt.y, 20), "    Original Message");
  EXPECT_EQ(ScreenText(kSpecifiedHeadingAt.x, kSpecifiedHeadingAt.y, 23),
            " Your specified Message");
  EXPECT_EQ(ScreenText(kWindow.x, kRuleRows[0], frameWidth),
            "\xC3" + std::string(28, '\xC4') + "\xC5" + std::string(49, '\xC4') + "\xB4");
  EXPECT_EQ(ScreenText(kWindow.x, kRuleRows[1], frameWidth),
            "\xC3" + std::string(28, '\xC4') + "\xC1" + std::string(49, '\xC4') + "\xB4");
  EXPECT_EQ(ScreenText(kFooterAt.x, kFooterAt.y, 22), "ESC = Back to Mainmenu");
  EXPECT_EQ(ScreenText(kTextColumn, test_support::MenuItemRow(kMenuAt, 9), 44),
            "Frontdoor is waiting for Caller/Mail Session");
  EXPECT_EQ(platform::ScreenAttr(kTextColumn, test_support::MenuItemRow(kMenuAt, 9)), 7);
  EXPECT_EQ(platform::ScreenAttr(kDividerColumn, test_support::MenuItemRow(kMenuAt, 4)), 9);
  EXPECT_EQ(platform::ScreenAttr(kWindow.x, bottomRow), 9);
  EXPECT_EQ(ScreenText(kWindow.x, bottomRow, 1), "\xC0");

  // The run above stopped with its window open; this one starts afresh so that the text is written
  // before the window covers it.
  SetUp();
  platform::CrtGotoXY(kWindow.x, test_support::MenuItemRow(kMenuAt, 4));
  platform::CrtWrite("under the window");
  RunToEnd(kEscape);
  EXPECT_EQ(ScreenText(kWindow.x, test_support::MenuItemRow(kMenuAt, 4), 16), "under the window");
  EXPECT_EQ(textui::OpenWindowCount(), 0);
}

}  // namespace
}  // namespace config_editor
