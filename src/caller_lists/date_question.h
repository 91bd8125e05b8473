// The date question of /CALLER_DATE: the answer typed on either keyboard
// with its echo on both screens, and the validation of the typed date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace caller_lists {

constexpr size_t kAnswerMax = 255;

struct Answer {
  bool escaped = false;  // Escape ended it
  std::string text;
};

// Reads one line through SessionReadKey (the local keyboard and the caller
// alike), echoing each character on both screens: 8 and 127 take the last
// character back, Enter ends the line, Escape ends it without an answer;
// extended keys and other control characters are dropped. At most 255
// characters; more are not taken.
Answer ReadAnswerLine();

struct TypedDate {
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;  // two digits as typed
};

// The answer is valid when it has exactly 8 characters, the separator ("."
// day first, "-" month first) at positions 3 and 6, and its three numbers
// read: day 1-31 and month 1-12 (day from 1-2 and month from 4-5 day first,
// the other way round month first), the year from 7-8 any number.
bool ReadTypedDate(std::string_view answer, bool dayFirst, TypedDate* date);

// The date as the title shows it: "DD.MM." day first, "MM-DD" month first.
std::string TypedDateTitle(const TypedDate& date, bool dayFirst);

// Asks until a valid date is typed (the banner and the question anew after
// an invalid one); false when the answer is empty or Escape ended it.
bool AskForDate(bool dayFirst, TypedDate* date);

}  // namespace caller_lists
