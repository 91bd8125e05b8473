// ApplyLineActivity: SEMA.DAT applied in file order to the page's slots.
#include "who_online/line_activity.h"

#include <algorithm>
#include <cstdint>

#include "door_core/door_state.h"
#include "platform/dir_search.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "session/utility.h"
#include "text/text_utility.h"
#include "text/whole_number.h"
#include "who_online/who_page.h"

namespace who_online {
namespace {

// In a semaphore name this stands where the line number goes, and it makes the record a pattern
// record.
constexpr char kLineMarker = '~';

bool SameLetter(char a, char b) { return platform::AsciiUpper(a) == platform::AsciiUpper(b); }

// Everything up to and including the last separator or drive colon.
std::string_view PatternDirectory(std::string_view pattern) {
  // The colon counts as a separator, so a name like "C:X*.SEM" keeps its drive. A name without a
  // separator gives an empty directory.
  size_t cut = pattern.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
}

// Only the first marker becomes a wildcard, and a further "~" stays an ordinary character of the
// name.
std::string AsPattern(std::string_view semaphore) {
  std::string pattern(semaphore);
  size_t marker = pattern.find(kLineMarker);
  if (marker != std::string::npos) pattern[marker] = '*';
  return pattern;
}

// A line without a slot on the page is passed over, so callers may hand in numbers off the page,
// including the 0 that stands for no number.
void SetLine(WhoPage& page, int line, const std::string& message) {
  LineSlot* slot = SlotOfLine(page, line);
  if (slot != nullptr) slot->activityText = message;
}

void SetEveryLine(WhoPage& page, const std::string& message) {
  for (int line = page.firstLine; line <= page.lastLine; ++line) SetLine(page, line, message);
}

}  // namespace

int LineNumberOf(std::string_view text) {
  int32_t value = 0;
  if (!text::ParseWholeNumber(text, &value)) return 0;
  return static_cast<uint8_t>(value);
}

int LineFromMatch(std::string_view pattern, std::string_view fullName) {
  // Both comparisons end at the pattern's "*" at the latest, even where a
  // host name holds a "*" of its own.
  const size_t star = std::min(pattern.find('*'), pattern.size());
  size_t front = 0;
  while (front < star && front < fullName.size() && SameLetter(pattern[front], fullName[front]))
    ++front;
  std::string_view rest = fullName.substr(front);

  // Without a "*", star is the pattern's length, and the clamp makes this 0 instead of letting the
  // subtraction wrap around.
  const size_t afterStar = pattern.size() - std::min(star + 1, pattern.size());
  size_t back = 0;
  while (back < afterStar && back < fullName.size() &&
         SameLetter(pattern[pattern.size() - 1 - back], fullName[fullName.size() - 1 - back]))
    ++back;
  // The end is counted on the full name and can overlap the front. With "AA*A" and "AA" the front
  // takes both characters and the end still counts one, so the cut is limited to what is left.
  rest = rest.substr(0, rest.size() - std::min(back, rest.size()));
  return LineNumberOf(rest);
}

// The pattern's own directory is put before each found name, so that the common front covers it
// and digits in a directory name cannot get into the number. A search that fails gives no lines.
std::vector<int> PatternLines(std::string_view semaphore) {
  std::vector<int> lines;
  const std::string pattern = AsPattern(semaphore);
  std::vector<std::string> names;
  if (platform::DosFindAll(pattern, &names) != platform::kDosOk) return lines;
  const std::string directory(PatternDirectory(pattern));
  for (const std::string& name : names) lines.push_back(LineFromMatch(pattern, directory + name));
  return lines;
}

door::FileFailure ApplyLineActivity(int firstLine) {
  WhoPage& page = Page();
  // The page is set to firstLine before the table is read, so it has moved even when a failure is
  // given back.
  ShowPageFrom(page, firstLine);
  const std::string fileName = door::State().programDirectory + "SEMA.DAT";
  std::vector<formats::SemaphoreRecord> records;
  const int result = formats::ReadSemaphoreTable(fileName, &records);
  // The records before a partial one at the end are worked as read; the
  // scan fails only when it reaches that record.
  if (result != platform::kDosOk && result != platform::kDosReadPastEnd) return {result, fileName};

  for (const formats::SemaphoreRecord& record : records) {
    const std::string semaphore = formats::SemaphoreName(record);
    const std::string message = formats::SemaphoreMessage(record);
    // A pattern record ignores its line field and never ends the scan, so later records can
    // overwrite the lines it has set.
    if (semaphore.find(kLineMarker) != std::string::npos) {
      for (int line : PatternLines(semaphore)) SetLine(page, line, message);
      continue;
    }
    if (text::UpperCase(formats::SemaphoreLine(record)) == "ALL") {
      if (!platform::FileExists(semaphore)) continue;
      SetEveryLine(page, message);
      // The first plain record that applies ends the scan, and a partial record further on is then
      // not reported.
      return {};
    }
    const int line = LineNumberOf(formats::SemaphoreLine(record));
    // A record for a line off the page is passed over before its file is looked up, and it must
    // not end the scan, since a later record may name a line on the page.
    if (line >= page.firstLine && line <= page.lastLine && platform::FileExists(semaphore)) {
      SetLine(page, line, message);
      return {};
    }
  }
  // Reached when no plain record applied. The result is then either kDosOk, which counts as no
  // failure, or the partial record's error.
  return {result, fileName};
}

}  // namespace who_online
