// The process environment in the terms of a DOS program: environment
// variables, the current directory, the program's own full path and the
// command-line parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of the variable, or empty when it is unset.
std::string GetEnv(std::string_view name);

// The current directory of the host, without a trailing separator
// ("/" for the root).
std::string CurrentDirectory();

// The full path of the running program file.
std::string ProgramPath();

// Command-line parameters, without the program name.
void SetCommandLine(int argc, char** argv);
void SetParametersForTesting(std::vector<std::string> params);
const std::vector<std::string>& Parameters();

}  // namespace platform
