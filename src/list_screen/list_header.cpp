// ShowListHeader over the banner and the session's output.
#include "list_screen/list_header.h"

#include <string>

#include "door_core/banner.h"
#include "list_screen/class_coloured_text.h"
#include "session/session_output.h"
#include "text/text_utility.h"

namespace list_screen {
namespace {

// Writes the head of a list to the session line by line, each printed text passing through
// ClassColouredText on its way. Title and underline share one indent and one length, so they stand
// exactly beneath each other.
constexpr int kLineWidth = 80;
constexpr size_t kRuleWidth = 79;
constexpr size_t kMaxTitle = 255;
const std::string kRuleCharacter = "\xc4";  // the box-drawing line of code page 437

std::string Rule(size_t width) {
  std::string rule;
  for (size_t i = 0; i < width; ++i) rule += kRuleCharacter;
  return rule;
}

}  // namespace

// The halved remainder rounds down, so an odd one puts the spare blank on the right: 19 characters
// give 61 / 2 = 30. Wider titles go negative (200 gives -60) and are held at 0.
int TitleIndent(std::string_view title) {
  int pad = (kLineWidth - static_cast<int>(title.size())) / 2;
  return pad > 0 ? pad : 0;
}

void ShowListHeader(std::string_view title, std::string_view columnHeader) {
  // Cut first, so that indent, title and underline all work from the same length.
  title = title.substr(0, kMaxTitle);
  door::ShowBanner();
  session::SessionWriteLine();
  int pad = TitleIndent(title);
  session::SessionWriteLine("\x1b[" + std::to_string(pad) + "C" + ClassColouredText(title));
  session::SessionWrite(text::RepeatChar(' ', static_cast<uint8_t>(pad)));
  session::SessionWriteLine(ClassColouredText(Rule(title.size())));
  session::SessionWriteLine();
  session::SessionWriteLine(ClassColouredText(columnHeader));
  session::SessionWriteLine(ClassColouredText(Rule(kRuleWidth)));
}

}  // namespace list_screen
