// ShowBanner: the bar at the top of the start-up screen and of every list.
#include "door_core/banner.h"

#include <cstdint>

#include "door_core/class_coloured.h"
#include "platform/pc_colour.h"
#include "session/session_output.h"

namespace door {
namespace {

constexpr int kLineWidth = 80;

constexpr std::string_view kProductName = "MORVANDEL V1.00";
constexpr std::string_view kNotice = "  Who called and who is online, for every line";

}  // namespace

std::string BannerText() {
  std::string text(kProductName);
  text += '+';
  text += kNotice;
  return text;
}

std::string CentredOnLine(std::string_view text) {
  // Pascal's div truncates toward zero; a text wider than the line gets no blanks.
  int blanks = (kLineWidth - static_cast<int>(text.size())) / 2;
  std::string line(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ');
  line += text;
  return line;
}

void ShowBanner() {
  session::SessionSetBackground(platform::kBlack);
  session::SessionClearScreen();
  session::SessionSetBackground(platform::kBlue);
  WriteClassColoured(CentredOnLine(BannerText()));
  session::SessionClearToEol();
  session::SessionSetBackground(platform::kBlack);
  session::SessionWriteLine();
}

}  // namespace door
