// --help and --version, found among the parameters before anything else runs.
#include "platform/information_option.h"

namespace platform {

// The answer is a view of the caller's own text, not a copy, so that text must outlive it.
std::optional<std::string_view> InformationOptionText(
    const std::vector<std::string_view>& parameters, std::string_view helpText,
    std::string_view versionText) {
  for (std::string_view parameter : parameters) {
    if (parameter == "--help") return helpText;
    if (parameter == "--version") return versionText;
  }
  return std::nullopt;
}

std::optional<std::string_view> InformationOptionText(int argc, char** argv,
                                                      std::string_view helpText,
                                                      std::string_view versionText) {
  std::vector<std::string_view> parameters;
  // Starting at 1 passes over the program's name. With argc 0 or 1 the list stays empty and the
  // answer is nothing. The views point into argv.
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  return InformationOptionText(parameters, helpText, versionText);
}

}  // namespace platform
