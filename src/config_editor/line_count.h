// The number-of-lines window: asks once for the number of lines (nodes) of
// the BBS and keeps it between 1 and 255 in the configuration record.
#pragma once

namespace config_editor {

void NumberOfLinesWindow();

}  // namespace config_editor
