// The run-time error report of the editor: a failed file operation ends the
// program with its error number as the exit code, and this report, run from
// the exit-handler chain, shows "Runtime error NN at SSSS:OOOO." on the screen.
#pragma once

#include <cstdint>
#include <string>

namespace config_editor {

std::string RuntimeErrorText(int code, uint16_t segment, uint16_t offset);

// Puts the report in front of the exit-handler chain; it hands on to the
// handler it found.
void InstallRuntimeErrorReport();

}  // namespace config_editor
