// The text field and the number field.
#include "textui/fields.h"

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "text/text_utility.h"
#include "text/whole_number.h"

namespace textui {
namespace {

void DrawEmptyField(const FieldPlace& place, const FieldStyle& style) {
  platform::CrtGotoXY(place.at.x, place.at.y);
  platform::CrtTextColor(style.colour);
  platform::CrtTextBackground(style.background);
  platform::CrtWrite(text::RepeatChar(style.fillChar, place.width));
}

// The working text at the field's start, padded with the fill to width.
void ShowWorkingText(const FieldPlace& place, const FieldStyle& style, const std::string& text) {
  platform::CrtGotoXY(place.at.x, place.at.y);
  platform::CrtWrite(text);
  platform::CrtWrite(text::RepeatChar(style.fillChar, place.width - static_cast<int>(text.size())));
}

// A short beep for a key the text field does not take, as the editor beeps
// at the end of its table; short, as cursor keys come in runs.
void Beep() { platform::Tone(1500, 50); }

}  // namespace

std::string TextField(const FieldPlace& place, const FieldStyle& style, std::string_view initial) {
  DrawEmptyField(place, style);
  std::string text(initial);
  for (;;) {
    ShowWorkingText(place, style, text);
    uint8_t key = platform::ReadKey();
    if (key == platform::kBackspaceKey) {
      if (!text.empty()) text.pop_back();
    } else if (key == platform::kEnterKey) {
      return text;
    } else if (key == platform::kEscapeKey) {
      return std::string(initial);
    } else if (key == platform::kExtendedKey) {
      // A key, not a character: its scan code must not land in the text.
      platform::ReadKey();
      Beep();
    } else if (static_cast<int>(text.size()) < place.width) {
      text += static_cast<char>(key);
    }
  }
}

int16_t NumberField(const FieldPlace& place, const FieldStyle& style, int16_t initial) {
  DrawEmptyField(place, style);
  std::string text = std::to_string(initial);
  for (;;) {
    ShowWorkingText(place, style, text);
    uint8_t key = platform::ReadKey();
    if (key >= '0' && key <= '9') {
      if (static_cast<int>(text.size()) < place.width) text += static_cast<char>(key);
    } else if (key == platform::kBackspaceKey) {
      if (!text.empty()) text.pop_back();
    } else if (key == platform::kEnterKey) {
      int32_t value = 0;
      if (!text::ParseWholeNumber(text, &value) || value < INT16_MIN || value > INT16_MAX) return 0;
      return static_cast<int16_t>(value);
    } else if (key == platform::kEscapeKey) {
      return initial;
    } else {
      // An extended key is one key: its scan code is not read as a digit.
      if (key == platform::kExtendedKey) platform::ReadKey();
      platform::Tone(1000, 500);
    }
  }
}

}  // namespace textui
