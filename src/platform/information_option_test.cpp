// --help and --version are recognised only as whole parameters, wherever they
// stand; the first of them decides and every other parameter is left alone.
#include "platform/information_option.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

constexpr std::string_view kHelp = "help text";
constexpr std::string_view kVersion = "version text";

TEST(InformationOptionTest, AnswersOnlyTheWholeOptions) {
  struct Case {
    std::vector<std::string_view> parameters;
    std::optional<std::string_view> answer;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"/WHO", "/HANDLE"}, std::nullopt},
      {{"--help"}, kHelp},
      {{"--version"}, kVersion},
      {{"/WHO", "--help"}, kHelp},
      {{"/TEST", "--version", "/WHO"}, kVersion},
      {{"--version", "--help"}, kVersion},
      {{"--help", "--version"}, kHelp},
      {{"-help"}, std::nullopt},
      {{"/HELP"}, std::nullopt},
      {{"--HELP"}, std::nullopt},
      {{"--help="}, std::nullopt},
      {{"--versions"}, std::nullopt},
      {{"-h"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view p : c.parameters) shown += std::string(p) + " ";
    EXPECT_EQ(InformationOptionText(c.parameters, kHelp, kVersion), c.answer) << shown;
  }
}

TEST(InformationOptionTest, SkipsTheProgramNameOfMainsArguments) {
  char name[] = "--help";  // a program called so is not asked for help
  char who[] = "/WHO";
  char version[] = "--version";
  char* withoutOption[] = {name, who, nullptr};
  EXPECT_EQ(InformationOptionText(2, withoutOption, kHelp, kVersion), std::nullopt);
  char* withOption[] = {name, who, version, nullptr};
  EXPECT_EQ(InformationOptionText(3, withOption, kHelp, kVersion), kVersion);
}

}  // namespace
}  // namespace platform
