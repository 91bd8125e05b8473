// The start-up's own wording: the banner, the detection line and the notice
// shown when no supported BBS is found. The texts are kept in their stored
// (scrambled) form and turned into plain text when shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

constexpr std::string_view kSessionVersion = "1.00";

struct BannerText {
  std::string firstLine;    // colour 15
  std::string secondStart;  // colour 10: secondStart + version + secondEnd
  std::string secondEnd;
  std::string thirdLine;  // colour 15
};
BannerText Banner();

// First piece + description + second piece.
std::string DetectionLine(std::string_view description);

// Ten lines in groups of four, four, one and one.
std::vector<std::vector<std::string>> NoBbsNotice();

}  // namespace session
