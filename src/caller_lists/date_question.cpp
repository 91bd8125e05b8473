// The question for a date and the line it is answered with.
#include "caller_lists/date_question.h"

#include "door_core/banner.h"
#include "door_core/class_coloured.h"
#include "platform/bios_keys.h"
#include "session/session_input.h"
#include "session/session_output.h"
#include "session/utility.h"
#include "text/whole_number.h"

namespace caller_lists {
namespace {

constexpr size_t kDateLength = 8;

// Two characters from the 0-based index as a number; false when they do not
// read as one.
bool TwoCharacterNumber(std::string_view text, size_t index, int32_t* value) {
  // The conversion accepts a leading blank or a sign, so " 5" gives 5 and "-1" gives -1. Range
  // checks are therefore left to the code that calls this.
  return text::ParseWholeNumber(text.substr(index, 2), value);
}

constexpr uint8_t kLastColumn = 80;

// Takes the echo of the last typed character back on both screens. Behind
// the cursor at column 1 of a row the answer wrapped onto, it stands at the
// end of the row above: the cursor goes there by position (a terminal's
// cursor-left stops at column 1, and one that holds its wrap pending at
// column 80 is still on that row).
void EraseTheCharacterBehind() {
  const uint8_t row = session::SessionWhereY();
  if (session::SessionWhereX() > 1) {
    session::SessionWrite("\x1b[D \x1b[D");
    return;
  }
  if (row <= 1) return;
  session::SessionGotoXY(kLastColumn, row - 1);
  session::SessionWrite(" ");
  session::SessionGotoXY(kLastColumn, row - 1);
}

}  // namespace

Answer ReadAnswerLine() {
  Answer answer;
  for (;;) {
    const platform::BiosKey read = session::SessionReadKey();
    if (platform::IsExtendedKey(read)) continue;
    const uint8_t key = read.character;
    if (key == platform::kEnterKey) return answer;
    if (key == platform::kEscapeKey) {
      answer.escaped = true;
      answer.text.clear();
      return answer;
    }
    if (key == platform::kBackspaceKey || key == platform::kDeleteKey) {
      if (answer.text.empty()) continue;
      answer.text.pop_back();
      EraseTheCharacterBehind();
      continue;
    }
    if (key < 32 || answer.text.size() >= kAnswerMax) continue;
    answer.text += static_cast<char>(key);
    session::SessionWrite(std::string(1, static_cast<char>(key)));
  }
}

bool ReadTypedDate(std::string_view answer, bool dayFirst, TypedDate* date) {
  const char separator = dayFirst ? '.' : '-';
  // The length is tested first, so indexes 2 and 5 exist when the separators are compared.
  if (answer.size() != kDateLength || answer[2] != separator || answer[5] != separator) {
    return false;
  }
  // Parsed into a local value, so a rejected answer leaves *date as it was.
  TypedDate read;
  // The pointers carry the field order: "12-05-95" month first stores 12 in month and 5 in day.
  int32_t* first = dayFirst ? &read.day : &read.month;
  int32_t* second = dayFirst ? &read.month : &read.day;
  if (!TwoCharacterNumber(answer, 0, first) || !TwoCharacterNumber(answer, 3, second) ||
      !TwoCharacterNumber(answer, 6, &read.year)) {
    return false;
  }
  if (read.day < 1 || read.day > 31 || read.month < 1 || read.month > 12) return false;
  *date = read;
  return true;
}

std::string TypedDateTitle(const TypedDate& date, bool dayFirst) {
  if (dayFirst) return session::TwoDigits(date.day) + "." + session::TwoDigits(date.month) + ".";
  return session::TwoDigits(date.month) + "-" + session::TwoDigits(date.day);
}

bool AskForDate(bool dayFirst, TypedDate* date) {
  for (;;) {
    door::ShowBanner();
    door::WriteClassColoured("Search for callers since which date? (");
    door::WriteClassColoured(dayFirst ? "DD.MM.YY" : "MM-DD-YY");
    door::WriteClassColoured("): ");
    Answer answer = ReadAnswerLine();
    if (answer.escaped || answer.text.empty()) return false;
    if (ReadTypedDate(answer.text, dayFirst, date)) return true;
  }
}

}  // namespace caller_lists
