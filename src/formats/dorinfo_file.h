// DORINFO: the text drop file of ProBoard, RemoteAccess (DORINFO1.DEF) and
// SBBS (DORINFO<n>.DEF, one per line), lines ended by CR LF. What its lines
// mean to the door, and the eleven lines of the rewrite on exit; reading and
// writing the file is the session layer's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// Lines (numbered from 1) as the door uses them:
//    4  three characters (as a rule "COM"), then the COM port in decimal
//    7  the caller's first name (SBBS: finds the caller's file)
//    8  the caller's last name
//   11  the minutes left, in decimal (written on exit)
// Lines 1 to 10 are carried over by the rewrite; it ends after line 11.
constexpr int kDorInfoComPortLine = 4;
constexpr int kDorInfoFirstNameLine = 7;
constexpr int kDorInfoLastNameLine = 8;
constexpr int kDorInfoCarriedLines = 10;

// The file name of ProBoard and RemoteAccess, and the pattern of SBBS's
// files, whose eighth character is the line number.
constexpr char kDorInfo1Name[] = "DORINFO1.DEF";
constexpr char kDorInfoPattern[] = "DORINFO?.DEF";

// The COM port of a fourth line: the number after its first three
// characters, 0 when that is not wholly a number.
uint8_t DorInfoComPort(std::string_view line4);
// The caller's name as a file names it: line 7, a blank, line 8.
std::string DorInfoCallerName(std::string_view line7, std::string_view line8);
// The line number of an SBBS file name (DORINFO3.DEF: 3): the code of its
// eighth character minus 48; 0 for a shorter name.
uint8_t DorInfoLineNumber(std::string_view fileName);
// The name of an SBBS line's file without its extension (line 3: DORINFO3).
std::string DorInfoStem(uint8_t lineNumber);

// The rewritten file's lines: the first ten of the old file (missing ones
// empty, any beyond ten dropped) and the minutes left as the eleventh.
std::vector<std::string> DorInfoRewrite(const std::vector<std::string>& oldLines,
                                        uint16_t minutesLeft);

}  // namespace formats
