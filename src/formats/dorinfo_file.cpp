// The DORINFO lines: the COM port, the caller's name, the SBBS line number
// of a file name, and the lines of the rewrite.
#include "formats/dorinfo_file.h"

#include "text/whole_number.h"

namespace formats {

uint8_t DorInfoComPort(std::string_view line4) {
  return text::DecimalByte(line4.size() > 3 ? line4.substr(3) : std::string_view());
}

std::string DorInfoCallerName(std::string_view line7, std::string_view line8) {
  return std::string(line7) + " " + std::string(line8);
}

uint8_t DorInfoLineNumber(std::string_view fileName) {
  return static_cast<uint8_t>(fileName.size() > 7 ? fileName[7] - 48 : 0);
}

std::string DorInfoStem(uint8_t lineNumber) {
  return std::string("DORINFO") + static_cast<char>(48 + lineNumber);
}

std::vector<std::string> DorInfoRewrite(const std::vector<std::string>& oldLines,
                                        uint16_t minutesLeft) {
  std::vector<std::string> lines(kDorInfoCarriedLines);
  for (size_t i = 0; i < lines.size() && i < oldLines.size(); ++i) lines[i] = oldLines[i];
  lines.push_back(std::to_string(minutesLeft));
  return lines;
}

}  // namespace formats
