// Where the editor's screens draw: the windows, menus and fields of each
// screen and the styles they share, by name, for the screens and their tests.
#pragma once

#include "textui/fields.h"
#include "textui/menu.h"
#include "textui/screen_position.h"
#include "textui/windows.h"

namespace config_editor {

// Every menu: the highlight in white on blue, the other items on black.
inline constexpr textui::MenuColours kMenuColours{
    .highlightColour = 15, .itemBackground = 0, .highlightBackground = 1};
// The text fields: light cyan on blue over a row of light shade.
inline constexpr textui::FieldStyle kEntryStyle{.colour = 11, .background = 1, .fillChar = '\xB0'};
// Light blue frames on black, zooming open or opened at once.
inline constexpr textui::WindowStyle kZoomingWindow{
    .frameColour = 9, .background = 0, .zoomDelay = 1};
inline constexpr textui::WindowStyle kPlainWindow{
    .frameColour = 9, .background = 0, .zoomDelay = 0};

namespace main_menu_layout {
// The rows cleared around the menu, and the box the four items stand in.
inline constexpr int kFirstClearedRow = 2;
inline constexpr int kLastClearedRow = 20;
inline constexpr textui::ScreenPosition kBoxTopLeft{.x = 26, .y = 9};
inline constexpr textui::ScreenPosition kBoxBottomRight{.x = 57, .y = 14};
inline constexpr textui::ScreenPosition kMenuAt{.x = 28, .y = 10};
}  // namespace main_menu_layout

namespace message_screen_layout {
// The window from column 1 to 80, row 4 to 23; item i and its text on row 6 + i.
inline constexpr textui::WindowPlace kWindow{.x = 1, .y = 4, .rows = 18, .cols = 76};
inline constexpr textui::ScreenPosition kOriginalHeadingAt{.x = 2, .y = 5};
inline constexpr textui::ScreenPosition kSpecifiedHeadingAt{.x = 32, .y = 5};
inline constexpr int kRuleRows[] = {6, 16};
inline constexpr int kDividerColumn = 30;
inline constexpr textui::ScreenPosition kFooterAt{.x = 30, .y = 19};
inline constexpr textui::ScreenPosition kMenuAt{.x = 5, .y = 7};
inline constexpr int kTextColumn = 33;
inline constexpr int kTextWidth = 45;
}  // namespace message_screen_layout

namespace line_count_layout {
// The window from column 20 to 54, row 11 to 15, the prompt and its field.
inline constexpr textui::WindowPlace kWindow{.x = 20, .y = 11, .rows = 3, .cols = 31};
inline constexpr textui::ScreenPosition kPromptAt{.x = 22, .y = 13};
inline constexpr textui::FieldPlace kField{.at = {.x = 49, .y = 13}, .width = 3};
inline constexpr textui::FieldStyle kFieldStyle{.colour = 1, .background = 2, .fillChar = '\xB0'};
}  // namespace line_count_layout

namespace semaphore_screen_layout {
// The record window from column 1 to 80, row 9 to 13, the counter box below
// it, the key legend above it.
inline constexpr textui::WindowPlace kRecordWindow{.x = 1, .y = 9, .rows = 3, .cols = 76};
inline constexpr textui::WindowPlace kCounterBox{.x = 31, .y = 15, .rows = 1, .cols = 15};
inline constexpr textui::ScreenPosition kLegendAt{.x = 30, .y = 4};
inline constexpr int kRuleColumn = 20;
inline constexpr textui::ScreenPosition kCounterAt{.x = 33, .y = 16};
inline constexpr textui::ScreenPosition kMenuAt{.x = 3, .y = 10};
// The fields beside the menu's items; a shown value is blanked over shownWidth.
struct ValuePlace {
  textui::FieldPlace field;
  int shownWidth;
};
inline constexpr ValuePlace kLine{.field = {.at = {.x = 22, .y = 10}, .width = 3}, .shownWidth = 3};
inline constexpr ValuePlace kSemaphore{.field = {.at = {.x = 22, .y = 11}, .width = 40},
                                       .shownWidth = 56};
inline constexpr ValuePlace kMessage{.field = {.at = {.x = 22, .y = 12}, .width = 40},
                                     .shownWidth = 56};
// The question asked on Escape with a changed record.
inline constexpr textui::WindowPlace kSaveQuestionWindow{.x = 20, .y = 11, .rows = 3, .cols = 40};
inline constexpr textui::ScreenPosition kSaveQuestionAt{.x = 22, .y = 13};
// The notice of a change refused because the record is gone, in the same place.
inline constexpr textui::WindowPlace kNoticeWindow = kSaveQuestionWindow;
inline constexpr textui::ScreenPosition kNoticeAt = kSaveQuestionAt;
}  // namespace semaphore_screen_layout

}  // namespace config_editor
