// The status message screen: a framed list of the nine texts with the
// original on the left and the editable text on the right.
#include "config_editor/message_editor.h"

#include <string>

#include "config_editor/editor_files.h"
#include "config_editor/screen_layout.h"
#include "platform/crt.h"
#include "platform/pc_colour.h"
#include "platform/state_reset.h"
#include "text/text_utility.h"
#include "textui/class_colour_writer.h"
#include "textui/fields.h"
#include "textui/menu.h"
#include "textui/windows.h"

namespace config_editor {
namespace {

using formats::ConfigText;
namespace layout = message_screen_layout;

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

int rememberedItem = 1;

// Row of an item and of its text, item from 0.
int ItemRow(int index) { return layout::kMenuAt.y + index; }

const textui::Menu& MessageMenu() {
  static const textui::Menu menu = [] {
    textui::Menu items{.at = layout::kMenuAt, .colours = kMenuColours};
    for (const MessageItem& item : kItems) items.items.push_back({item.label, ""});
    return items;
  }();
  return menu;
}

void DrawScreen() {
  const textui::WindowPlace& window = layout::kWindow;
  textui::OpenWindow(window, kZoomingWindow);
  platform::CrtGotoXY(layout::kOriginalHeadingAt.x, layout::kOriginalHeadingAt.y);
  textui::WriteClassColoured("    Original Message");
  platform::CrtGotoXY(layout::kSpecifiedHeadingAt.x, layout::kSpecifiedHeadingAt.y);
  textui::WriteClassColoured(" Your specified Message");
  // Rules under the headings and above the footer, joining the frame, and
  // the column between, from the top edge to the lower rule.
  platform::CrtTextColor(platform::kLightBlue);
  std::string rule = "\xC3" + text::RepeatChar('\xC4', window.cols + 2) + "\xB4";
  for (int row : layout::kRuleRows) {
    platform::CrtGotoXY(window.x, row);
    platform::CrtWrite(rule);
  }
  const int upperRule = layout::kRuleRows[0];
  const int lowerRule = layout::kRuleRows[1];
  for (int row = window.y; row <= lowerRule; ++row) {
    platform::CrtGotoXY(layout::kDividerColumn, row);
    platform::CrtWrite(row == window.y    ? "\xC2"
                       : row == upperRule ? "\xC5"
                       : row == lowerRule ? "\xC1"
                                          : "\xB3");
  }
  platform::CrtGotoXY(layout::kFooterAt.x, layout::kFooterAt.y);
  textui::WriteClassColoured("ESC = Back to Mainmenu");
}

}  // namespace

void ResetRememberedMessageItem() { rememberedItem = 1; }

void StatusMessageScreen() {
  DrawScreen();
  for (;;) {
    platform::CrtTextColor(platform::kLightGrey);
    platform::CrtTextBackground(platform::kBlack);
    for (int i = 0; i < kItemCount; ++i) {
      platform::CrtGotoXY(layout::kTextColumn, ItemRow(i));
      platform::CrtWrite(formats::GetConfigText(EditorConfig(), kItems[i].field));
    }
    int choice = textui::MenuSelect(MessageMenu(), rememberedItem);
    if (choice < 1 || choice > kItemCount) break;  // Escape
    rememberedItem = choice;
    const MessageItem& item = kItems[choice - 1];
    int row = ItemRow(choice - 1);
    const textui::FieldPlace field{.at = {.x = layout::kTextColumn, .y = row},
                                   .width = layout::kTextWidth};
    std::string text =
        textui::TextField(field, kEntryStyle, formats::GetConfigText(EditorConfig(), item.field));
    formats::SetConfigText(EditorConfig(), item.field, text);
    // Blank what is left of the field behind the new text.
    platform::CrtTextBackground(platform::kBlack);
    int length = static_cast<int>(text.size());
    if (length < layout::kTextWidth) {
      platform::CrtGotoXY(layout::kTextColumn + length, row);
      platform::CrtWrite(text::RepeatChar(' ', layout::kTextWidth - length));
    }
  }
  textui::CloseWindow(true);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetRememberedMessageItem);

}  // namespace

}  // namespace config_editor
