// The door's command-line options: how a parameter is matched (its first
// character dropped, the rest upper-cased and compared whole), the /HANDLE
// scan, the /SAVE-alone test, and the dispatch of the listing options in
// command-line order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace door {

enum class DoorOption {
  kNone,
  kToday,
  kWho,
  kCallerLast,
  kCallerNew,
  kCallerDate,
};

// The parameter in upper case (a to z only) without its first character.
std::string OptionWord(std::string_view parameter);
// The listing option a parameter selects; kNone for every other word.
DoorOption MatchOption(std::string_view parameter);
bool IsHandleParameter(std::string_view parameter);
// True when any parameter is /HANDLE (in any spelling that matches).
bool ScanHandleMode(const std::vector<std::string>& parameters);
// True when /SAVE is the one and only parameter.
bool IsSaveRun(const std::vector<std::string>& parameters);

// The screen that performs an option, or nullptr while it has none.
using OptionScreen = void (*)();
OptionScreen ScreenFor(DoorOption option);

// Performs every parameter's option in command-line order; parameters that
// select nothing, or an option without a screen, are skipped silently.
void DispatchOptions(const std::vector<std::string>& parameters);

}  // namespace door
