// Small stateless routines of the door and its session layer:
// path and text shaping, number formatting, the day count, a bit test, the
// substring search and the reader of the program's stored texts.
#include "session/utility.h"

#include <array>

#include "platform/dos_path.h"
#include "platform/environment.h"
#include "session/stored_text.h"

namespace session {
namespace {

// Short strings hold at most 255 characters; positions fit one byte.
constexpr size_t kMaxShortString = 255;

std::string Substitute(std::string_view text, const ByteTable& table) {
  std::string result;
  result.reserve(text.size());
  for (char ch : text) result.push_back(static_cast<char>(table[static_cast<uint8_t>(ch)]));
  return result;
}

}  // namespace

void AddBackslash(std::string& path) { platform::AppendSeparator(path); }

std::string GetProgramDirectory() {
  std::string path = platform::ProgramPath();
  size_t lastSeparator = path.find_last_of('/');
  if (lastSeparator == std::string::npos) {
    std::string directory = platform::CurrentDirectory();
    AddBackslash(directory);
    return directory;
  }
  return path.substr(0, lastSeparator + 1);
}

std::string TwoDigits(int32_t value) {
  if (value >= 0 && value < 10) return std::string("0") + static_cast<char>('0' + value);
  return std::to_string(value);
}

std::string HexWord(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string result(4, '0');
  for (int i = 3; i >= 0; --i) {
    result[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<uint16_t>(value >> 4);
  }
  return result;
}

int32_t IntPower(int32_t base, int32_t exponent) {
  if (exponent == 0) return 1;
  if (exponent < 2) return base;
  // base multiplied by itself exponent - 1 times, wrapping at 32 bits; done
  // by squaring, which gives the same product in few steps.
  uint32_t result = 1;
  uint32_t factor = static_cast<uint32_t>(base);
  for (uint32_t remaining = static_cast<uint32_t>(exponent); remaining != 0; remaining >>= 1) {
    if ((remaining & 1) != 0) result *= factor;
    factor *= factor;
  }
  return static_cast<int32_t>(result);
}

bool BitIsSet(uint16_t bit, int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  if (bit == 0) return (bits & 1) != 0;
  return (bits & static_cast<uint32_t>(IntPower(2, bit))) != 0;
}

int MonthLength(int month, bool leapYear) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return leapYear ? 29 : 28;
    default:
      return 0;
  }
}

int32_t DayNumber(uint16_t year, uint16_t month, uint16_t day) {
  // Years up to 1976 count as that many years (no caller passes one).
  int32_t y = year > 1976 ? year - 1976 : year;
  int32_t wholeYears = y > 1 ? y - 1 : 0;
  int32_t days = wholeYears * 365 + wholeYears / 4;  // every fourth of them has 366
  bool leapYear = y % 4 == 0;
  for (int m = 1; m < month && m <= 12; ++m) days += MonthLength(m, leapYear);
  return days + day;
}

uint8_t FastPos(std::string_view pattern, std::string_view text) {
  pattern = pattern.substr(0, kMaxShortString);
  text = text.substr(0, kMaxShortString);
  const size_t m = pattern.size();
  const size_t n = text.size();
  if (m == 0 || n == 0 || m > n) return 0;
  if (m == 1) {
    size_t found = text.find(pattern[0]);
    return found == std::string_view::npos ? 0 : static_cast<uint8_t>(found + 1);
  }
  std::array<size_t, 256> shift;
  shift.fill(m);
  for (size_t i = 0; i + 1 < m; ++i) shift[static_cast<uint8_t>(pattern[i])] = m - 1 - i;
  shift[static_cast<uint8_t>(pattern[m - 1])] = 0;
  // end: index in the text under the pattern's last character.
  for (size_t end = m - 1; end < n;) {
    size_t step = shift[static_cast<uint8_t>(text[end])];
    if (step != 0) {
      end += step;
      continue;
    }
    size_t k = 0;
    while (k < m && pattern[m - 1 - k] == text[end - k]) ++k;
    if (k == m) return static_cast<uint8_t>(end - m + 2);
    ++end;
  }
  return 0;
}

std::string StoredText(std::string_view stored) {
  if (stored.empty()) return {};
  auto marker = static_cast<unsigned char>(stored[0]);
  if (marker == kStoredMarker253) return Substitute(stored.substr(1), kUnscramble253);
  if (marker == kStoredMarker251) return Substitute(stored.substr(1), kUnscramble251);
  return std::string(stored);  // not stored scrambled
}

std::string ScrambleText(std::string_view plain, unsigned char marker) {
  if (marker == kStoredMarker253)
    return static_cast<char>(kStoredMarker253) + Substitute(plain, kScramble253);
  if (marker == kStoredMarker251)
    return static_cast<char>(kStoredMarker251) + Substitute(plain, kScramble251);
  return std::string(plain);
}

}  // namespace session
