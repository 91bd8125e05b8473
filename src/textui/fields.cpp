// The text field and the number field.
#include "textui/fields.h"

#include "formats/whole_number.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "textui/text_utility.h"

namespace textui {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;

void DrawEmptyField(int x, int y, int width, uint8_t colour, uint8_t background, char fillChar) {
  platform::CrtGotoXY(x, y);
  platform::CrtTextColor(colour);
  platform::CrtTextBackground(background);
  platform::CrtWrite(RepeatChar(fillChar, width));
}

// The working text at the field's start, padded with the fill to width.
void ShowWorkingText(int x, int y, int width, char fillChar, const std::string& text) {
  platform::CrtGotoXY(x, y);
  platform::CrtWrite(text);
  platform::CrtWrite(RepeatChar(fillChar, width - static_cast<int>(text.size())));
}

}  // namespace

std::string TextField(int x, int y, int width, uint8_t colour, uint8_t background, char fillChar,
                      std::string_view initial) {
  DrawEmptyField(x, y, width, colour, background, fillChar);
  std::string text(initial);
  for (;;) {
    ShowWorkingText(x, y, width, fillChar, text);
    uint8_t key = platform::ReadKey();
    if (key == kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (key == kEnter) {
      return text;
    } else if (key == kEscape) {
      return std::string(initial);
    } else if (static_cast<int>(text.size()) < width) {
      text += static_cast<char>(key);
    }
  }
}

int16_t NumberField(int x, int y, int width, uint8_t colour, uint8_t background, char fillChar,
                    int16_t initial) {
  DrawEmptyField(x, y, width, colour, background, fillChar);
  std::string text = std::to_string(initial);
  for (;;) {
    ShowWorkingText(x, y, width, fillChar, text);
    uint8_t key = platform::ReadKey();
    if (key >= '0' && key <= '9') {
      if (static_cast<int>(text.size()) < width) text += static_cast<char>(key);
    } else if (key == kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (key == kEnter) {
      int32_t value = 0;
      if (!formats::ParseWholeNumber(text, &value) || value < INT16_MIN || value > INT16_MAX)
        return 0;
      return static_cast<int16_t>(value);
    } else if (key == kEscape) {
      return initial;
    } else {
      platform::Tone(1000, 500);
    }
  }
}

}  // namespace textui
