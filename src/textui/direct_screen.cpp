// Direct screen writes, the help line, the cursor, boxes and the plain clear.
#include "textui/direct_screen.h"

#include <string>

#include "platform/crt.h"
#include "platform/pc_colour.h"
#include "platform/screen.h"
#include "text/text_utility.h"

namespace textui {

// Each cell takes two bytes, the character and then its attribute, and x and y count from 1.
// Column 78 of row 3 lies at 2 * 160 + 77 * 2 = 474.
void WriteDirect(std::string_view text, int x, int y, uint8_t colour, uint8_t background) {
  uint8_t attr = static_cast<uint8_t>(colour + 16 * background);
  uint8_t* memory = platform::ScreenMemory();
  long offset =
      (static_cast<long>(y) - 1) * platform::kScreenColumns * 2 + (static_cast<long>(x) - 1) * 2;
  for (char ch : text) {
    // A cell outside the memory is skipped but still counted, so a text that starts before the
    // first cell shows its remaining part in the right place.
    if (offset >= 0 && offset < platform::kScreenBytes) {
      memory[offset] = static_cast<uint8_t>(ch);
      memory[offset + 1] = attr;
    }
    offset += 2;
  }
}

void ClearRow(int row) {
  WriteDirect(std::string(platform::kScreenColumns, ' '), 1, row, 7, 0);
  platform::CrtGotoXY(1, row);
  platform::CrtClearToEol();
}

// The background is set before ClearRow, whose second clear uses the current colours. It stays set
// afterwards; the text colour goes only into the direct write.
void ShowHelpLine(std::string_view text, uint8_t colour, uint8_t background) {
  platform::CrtTextBackground(background);
  ClearRow(platform::kScreenRows);
  WriteDirect(text, 2, platform::kScreenRows, colour, background);
}

void HideCursor() { platform::CrtSetCursorVisible(false); }

void DrawBox(int x1, int y1, int x2, int y2) {
  // The two corners take a column each: from 26 to 57 the rule is 30 long.
  std::string rule = text::RepeatChar('\xC4', x2 - x1 - 1);
  platform::CrtGotoXY(x1, y1);
  platform::CrtWrite("\xDA" + rule + "\xBF");
  for (int row = y1 + 1; row < y2; ++row) {
    platform::CrtGotoXY(x1, row);
    platform::CrtWrite("\xB3" + text::RepeatChar(' ', x2 - x1 - 1) + "\xB3");
  }
  platform::CrtGotoXY(x1, y2);
  platform::CrtWrite("\xC0" + rule + "\xD9");
}

void ClearScreenPlain() {
  platform::CrtTextColor(platform::kLightGrey);
  platform::CrtTextBackground(platform::kBlack);
  platform::CrtWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  platform::CrtClearScreen();
}

}  // namespace textui
