// The two options a program answers before it does anything else: --help and
// --version. The answer is a text for standard output; the program then ends
// with exit code 0 without having opened a file or the caller's line.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The help text when a parameter is exactly "--help", the version text when
// one is exactly "--version" (the first of the two decides), otherwise
// nothing: every other parameter is left to the program's start-up.
std::optional<std::string_view> InformationOptionText(
    const std::vector<std::string_view>& parameters, std::string_view helpText,
    std::string_view versionText);

// The same over main()'s arguments (argv[0] is the program's name).
std::optional<std::string_view> InformationOptionText(int argc, char** argv,
                                                      std::string_view helpText,
                                                      std::string_view versionText);

}  // namespace platform
