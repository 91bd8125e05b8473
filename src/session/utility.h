// Small stateless routines shared by the door and its session layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace session {

void AddBackslash(std::string& path);  // the path's own separator, "/" when none
std::string GetProgramDirectory();
std::string TwoDigits(int32_t value);
std::string HexWord(uint16_t value);
int32_t IntPower(int32_t base, int32_t exponent);
bool BitIsSet(uint16_t bit, int32_t value);
// The days of a month 1..12 (February 29 in a leap year), 0 for any other.
int MonthLength(int month, bool leapYear);
int32_t DayNumber(uint16_t year, uint16_t month, uint16_t day);
uint8_t FastPos(std::string_view pattern, std::string_view text);
std::string StoredText(std::string_view stored);

// Builds a stored (scrambled) text from its plain form, for the program's
// own constants; marker is 253 or 251.
std::string ScrambleText(std::string_view plain, unsigned char marker);

}  // namespace session
