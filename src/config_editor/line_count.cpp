// The small window with the number field for numberOfLines.
#include "config_editor/line_count.h"

#include "config_editor/editor_files.h"
#include "platform/screen.h"
#include "textui/class_colour_writer.h"
#include "textui/fields.h"
#include "textui/windows.h"

namespace config_editor {

void NumberOfLinesWindow() {
  textui::OpenWindow(20, 11, 3, 31, 9, 0, 0);
  platform::CrtTextColor(7);
  platform::CrtGotoXY(22, 13);
  textui::WriteClassColoured("Number of Lines(max. 255): ");
  int16_t lines =
      textui::NumberField(49, 13, 3, 1, 2, '\xB0', formats::NumberOfLines(editorConfig));
  if (lines >= 256) lines = 255;
  if (lines <= 0) lines = 1;
  formats::SetNumberOfLines(editorConfig, lines);
  textui::CloseWindow(true);
}

}  // namespace config_editor
