// The status message screen: a framed list of the nine texts with the
// original on the left and the editable text on the right.
#include "config_editor/message_editor.h"

#include <string>

#include "config_editor/editor_files.h"
#include "platform/screen.h"
#include "textui/class_colour_writer.h"
#include "textui/fields.h"
#include "textui/menu.h"
#include "textui/text_utility.h"
#include "textui/windows.h"

namespace config_editor {
namespace {

using formats::ConfigText;

struct MessageItem {
  const char* label;
  ConfigText field;
};

// In the order of the screen, on rows 7 to 15.
constexpr MessageItem kItems[] = {
    {" BROWSING (IN MENU)   ", ConfigText::kBrowsingText},
    {" IN QUESTIONAIRE      ", ConfigText::kQuestionnaireText},
    {" UP/DOWNLOAD          ", ConfigText::kUpDownloadText},
    {" NEW USER LOGON       ", ConfigText::kNewUserText},
    {" CHATTING WITH SYSOP  ", ConfigText::kChatText},
    {" REALTIMECONFERENCE   ", ConfigText::kConferenceText},
    {" IN DOOR              ", ConfigText::kDoorText},
    {" READING/WRITING MAIL ", ConfigText::kMailText},
    {" NO USER ON THIS LINE ", ConfigText::kNoUserText},
};
constexpr int kItemCount = 9;
constexpr int kFirstItemRow = 7;
constexpr int kTextColumn = 33;
constexpr int kTextWidth = 45;

int rememberedItem = 1;

void DrawScreen() {
  textui::OpenWindow(1, 4, 18, 76, 9, 0, 1);
  for (int i = 0; i < kItemCount; ++i)
    textui::MenuItems[static_cast<size_t>(i + 1)] = kItems[i].label;
  platform::CrtGotoXY(2, 5);
  textui::WriteClassColoured("    Original Message");
  platform::CrtGotoXY(32, 5);
  textui::WriteClassColoured(" Your specified Message");
  // Rules under the headings and above the footer, and the column between.
  platform::CrtTextColor(9);
  std::string rule = "\xC3" + textui::RepeatChar('\xC4', 78) + "\xB4";
  for (int row : {6, 16}) {
    platform::CrtGotoXY(1, row);
    platform::CrtWrite(rule);
  }
  for (int row = 4; row <= 16; ++row) {
    platform::CrtGotoXY(30, row);
    platform::CrtWrite(row == 4 ? "\xC2" : row == 6 ? "\xC5" : row == 16 ? "\xC1" : "\xB3");
  }
  platform::CrtGotoXY(30, 19);
  textui::WriteClassColoured("ESC = Back to Mainmenu");
}

}  // namespace

void ResetRememberedMessageItem() { rememberedItem = 1; }

void StatusMessageScreen() {
  DrawScreen();
  for (;;) {
    platform::CrtTextColor(7);
    platform::CrtTextBackground(0);
    for (int i = 0; i < kItemCount; ++i) {
      platform::CrtGotoXY(kTextColumn, kFirstItemRow + i);
      platform::CrtWrite(formats::GetConfigText(editorConfig, kItems[i].field));
    }
    int choice =
        textui::MenuSelect(5, kFirstItemRow, 15, 0, 1, kItemCount, rememberedItem, false, false);
    if (choice < 1 || choice > kItemCount) break;  // Escape
    rememberedItem = choice;
    const MessageItem& item = kItems[choice - 1];
    int row = kFirstItemRow + choice - 1;
    std::string text = textui::TextField(kTextColumn, row, kTextWidth, 11, 1, '\xB0',
                                         formats::GetConfigText(editorConfig, item.field));
    formats::SetConfigText(editorConfig, item.field, text);
    // Blank what is left of the field behind the new text.
    platform::CrtTextBackground(0);
    int length = static_cast<int>(text.size());
    if (length < kTextWidth) {
      platform::CrtGotoXY(kTextColumn + length, row);
      platform::CrtWrite(textui::RepeatChar(' ', kTextWidth - length));
    }
  }
  textui::CloseWindow(true);
}

}  // namespace config_editor
