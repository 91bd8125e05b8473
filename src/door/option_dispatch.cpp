// Matching the command-line options and performing them one after another.
#include "door/option_dispatch.h"

#include "caller_lists/archive_queries.h"
#include "caller_lists/today_list.h"
#include "session/utility.h"
#include "text/text_utility.h"
#include "who_online/who_screen.h"

namespace door {
namespace {

// Turns command-line parameters into calls of the door's screens. One table ties word, option and
// screen together: MatchOption searches it by word, ScreenFor by option, and DispatchOptions
// chains the two for each parameter. HANDLE and SAVE are not in the table, so dispatch passes over
// them; their own tests here use the same OptionWord rule.
struct OptionEntry {
  const char* word;
  DoorOption option;
  OptionScreen screen;
};

// In the order of comparison; the first equal word decides. An entry gains
// its screen when that screen is part of the door.
const OptionEntry kOptions[] = {
    {"TODAY", DoorOption::kToday, caller_lists::ShowTodayList},
    {"WHO", DoorOption::kWho, who_online::WhoIsOnline},
    {"CALLER_LAST", DoorOption::kCallerLast, caller_lists::ShowCallersSinceLastCall},
    {"CALLER_NEW", DoorOption::kCallerNew, caller_lists::ShowNewCallersSinceLastCall},
    {"CALLER_DATE", DoorOption::kCallerDate, caller_lists::ShowCallersSinceTypedDate},
};

}  // namespace

std::string OptionWord(std::string_view parameter) {
  // substr(1) throws on an empty string; a single character such as "/" is fine and gives an empty
  // word.
  if (parameter.empty()) return {};
  return text::UpperCase(parameter.substr(1));
}

DoorOption MatchOption(std::string_view parameter) {
  std::string word = OptionWord(parameter);
  for (const OptionEntry& entry : kOptions) {
    if (word == entry.word) return entry.option;
  }
  return DoorOption::kNone;
}

bool IsHandleParameter(std::string_view parameter) { return OptionWord(parameter) == "HANDLE"; }

bool ScanHandleMode(const std::vector<std::string>& parameters) {
  bool handle = false;
  for (const std::string& parameter : parameters) {
    if (IsHandleParameter(parameter)) handle = true;
  }
  return handle;
}

bool IsSaveRun(const std::vector<std::string>& parameters) {
  // The size test comes first because front() needs at least one element.
  return parameters.size() == 1 && OptionWord(parameters.front()) == "SAVE";
}

OptionScreen ScreenFor(DoorOption option) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.option == option) return entry.screen;
  }
  return nullptr;
}

void DispatchOptions(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    OptionScreen screen = ScreenFor(MatchOption(parameter));
    // A null screen covers words that match nothing. A repeated option runs its screen again, so
    // "/WHO /WHO" shows it twice.
    if (screen != nullptr) screen();
  }
}

}  // namespace door
