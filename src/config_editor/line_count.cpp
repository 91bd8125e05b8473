// The small window with the number field for numberOfLines.
#include "config_editor/line_count.h"

#include "config_editor/editor_files.h"
#include "config_editor/screen_layout.h"
#include "platform/crt.h"
#include "platform/pc_colour.h"
#include "textui/class_colour_writer.h"
#include "textui/fields.h"
#include "textui/windows.h"

namespace config_editor {

namespace layout = line_count_layout;

// Asks for the number in a window laid over the current screen and puts the answer, brought into 1
// to 255, into the configuration record in memory.
void NumberOfLinesWindow() {
  textui::OpenWindow(layout::kWindow, kPlainWindow);
  platform::CrtTextColor(platform::kLightGrey);
  platform::CrtGotoXY(layout::kPromptAt.x, layout::kPromptAt.y);
  textui::WriteClassColoured("Number of Lines(max. 255): ");
  int16_t lines = textui::NumberField(layout::kField, layout::kFieldStyle,
                                      formats::NumberOfLines(EditorConfig()));
  // Applies to Escape too, which gives back the old value: a stored 300 becomes 255 and a stored
  // -4 becomes 1 without a digit typed.
  if (lines >= 256) lines = 255;
  if (lines <= 0) lines = 1;
  formats::SetNumberOfLines(EditorConfig(), lines);
  textui::CloseWindow(true);
}

}  // namespace config_editor
