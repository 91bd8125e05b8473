// The text field and the number field, driven by key bytes as the keyboard
// delivers them, with what they leave on the screen; the tones' durations
// pass on a fake clock.
#include "textui/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "support/process_state.h"

namespace textui {
namespace {

constexpr char kFill = '\xB0';
// How long a refused key sounds: a short beep in a text field, half a second
// in a number field.
constexpr int64_t kBeepMs = 50;
constexpr int64_t kNumberToneMs = 500;

// The fields of the editor's screens and their styles.
constexpr FieldPlace kLineField{.at = {.x = 22, .y = 10}, .width = 3};
// 45 wide from column 33, so the last cell is column 77.
constexpr FieldPlace kMessageField{.at = {.x = 33, .y = 7}, .width = 45};
constexpr FieldPlace kLineCountField{.at = {.x = 49, .y = 13}, .width = 3};
constexpr FieldStyle kEntry{.colour = 11, .background = 1, .fillChar = kFill};
constexpr FieldStyle kLineCountStyle{.colour = 1, .background = 2, .fillChar = kFill};
constexpr FieldStyle kPlain{.colour = 7, .background = 0, .fillChar = kFill};

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    platform::SetClockForTesting(&clock_);
  }
  // Every key given to a field is read by it, no more and no less.
  void TearDown() override {
    EXPECT_FALSE(platform::KeyPressed());
    test_support::ResetProcessState();
  }

  // Screen columns count from 1 and the row text from 0, hence the x - 1.
  static std::string Cells(ScreenPosition at, int width) {
    return std::string(platform::ScreenRowText(at.y).substr(static_cast<size_t>(at.x - 1),
                                                            static_cast<size_t>(width)));
  }
  static std::string Cells(const FieldPlace& field) { return Cells(field.at, field.width); }

  platform::FakeClock clock_;
};

// In the last case two backspaces leave "A", x and y fill the field up to its width of three, and
// z is dropped.
TEST_F(FieldsTest, WidthThreeTextFieldHoldingAll) {
  const struct {
    std::string keys;
    std::string result;
    std::string shown;
  } cases[] = {
      {"X\r", "ALL", "ALL"},  // full: X is not taken
      {"\bX\r", "ALX", "ALX"},
      {"\bX\x1b", "ALL", "ALX"},  // Escape gives the initial text back
      {"\b\b\b\r", "", "\xB0\xB0\xB0"},
      {"\b\bxyz\r", "Axy", "Axy"},
  };
  // The cases run on the same screen without a reset between them; each call draws its field anew,
  // which removes what the case before left there.
  for (const auto& c : cases) {
    platform::PushKeysForTesting(c.keys);
    EXPECT_EQ(TextField(kLineField, kEntry, "ALL"), c.result) << c.keys;
    // The screen is compared apart from the result because Escape does not redraw: the call
    // returns "ALL" while "ALX" stays visible.
    EXPECT_EQ(Cells(kLineField), c.shown) << c.keys;
    EXPECT_EQ(platform::ScreenAttr(kLineField.at.x, kLineField.at.y), 11 + 16 * 1);
    EXPECT_NE(platform::ScreenChar(kLineField.at.x + 3, kLineField.at.y), kFill)
        << "the field is three wide";
  }
}

TEST_F(FieldsTest, LongerInitialTextIsShownWholeAndOnlyShortened) {
  const FieldPlace field{.at = {.x = 10, .y = 5}, .width = 3};
  platform::PushKeysForTesting("Z\r");
  // Five characters are already more than the width of three, so Z is not taken.
  EXPECT_EQ(TextField(field, kPlain, "ABCDE"), "ABCDE");
  EXPECT_EQ(Cells(field.at, 5), "ABCDE");
  // Three backspaces bring the text down to "AB", below the width, and only then does Z fit.
  platform::PushKeysForTesting("\b\b\bZ\r");
  EXPECT_EQ(TextField(field, kPlain, "ABCDE"), "ABZ");
}

TEST_F(FieldsTest, ExtendedKeysSoundTheToneAndLeaveTheText) {
  const std::string kLeft("\0K", 2);
  const std::string kUp("\0H", 2);
  const std::string kF1("\0;", 2);
  const std::string kDelete("\0S", 2);
  const FieldPlace tenWide{.at = {.x = 1, .y = 1}, .width = 10};
  const struct {
    FieldPlace field;
    std::string initial;
    std::string keys;
    std::string result;
    std::string shown;
    int tones;
  } cases[] = {
      {tenWide, "abc", kLeft + "\r", "abc", "abc", 1},
      {tenWide, "abc", "x" + kLeft + "y\r", "abcxy", "abcxy", 1},
      {tenWide, "abc", kF1 + kUp + kDelete + "\r", "abc", "abc", 3},
      {tenWide, "", kLeft + "\r", "", "", 1},
      {tenWide, "abc", "x" + kLeft + "\x1b", "abc", "abcx", 1},  // Escape: the initial text
      {kLineField, "ALL", kLeft + "\b" + kLeft + "X\r", "ALX", "ALX", 2},
      // Characters, not keys: appended as before.
      {tenWide, "abc", "\x01\x7f\xe1\r", "abc\x01\x7f\xe1", "abc\x01\x7f\xe1", 0},
  };
  for (const auto& c : cases) {
    int tones = platform::ToneCount();
    const int64_t started = clock_.monotonic;
    platform::PushKeysForTesting(c.keys);
    EXPECT_EQ(TextField(c.field, kPlain, c.initial), c.result) << c.keys;
    EXPECT_EQ(platform::ToneCount(), tones + c.tones) << c.keys;
    EXPECT_EQ(clock_.monotonic - started, c.tones * kBeepMs) << c.keys;
    const size_t fill = static_cast<size_t>(c.field.width) - c.shown.size();
    EXPECT_EQ(Cells(c.field), c.shown + std::string(fill, kFill)) << c.keys;
  }
}

TEST_F(FieldsTest, EmptyFieldIsFilled) {
  platform::PushKeysForTesting("\r");
  EXPECT_EQ(TextField(kMessageField, kEntry, ""), "");
  EXPECT_EQ(Cells(kMessageField), std::string(45, kFill));
  // Column 78, the first one behind the field, is still blank.
  EXPECT_EQ(platform::ScreenChar(kMessageField.at.x + 45, kMessageField.at.y), ' ');
}

// The initial number is text like typed digits: 0 and then 7 shows "07", which converts to 7. An
// emptied field is no number and gives 0, and a further backspace does nothing. The minus of -5
// takes up one of the three cells.
TEST_F(FieldsTest, NumberFieldAppendsDigitsToTheNumberShown) {
  const struct {
    int16_t initial;
    std::string keys;
    int16_t result;
    std::string shown;
  } cases[] = {
      {0, "7\r", 7, "07\xB0"},
      {0, "\b\b\r", 0, "\xB0\xB0\xB0"},
      {7, "2\r", 72, "72\xB0"},
      {7, "999\r", 799, "799"},  // the third 9 does not fit
      {7, "\b999\r", 999, "999"},
      {7, "5\x1b", 7, "75\xB0"},  // Escape gives the initial number
      {255, "\b\b\b\r", 0, "\xB0\xB0\xB0"},
      {-5, "\r", -5, "-5\xB0"},
  };
  for (const auto& c : cases) {
    platform::PushKeysForTesting(c.keys);
    EXPECT_EQ(NumberField(kLineCountField, kLineCountStyle, c.initial), c.result) << c.keys;
    EXPECT_EQ(Cells(kLineCountField), c.shown) << c.keys;
    EXPECT_EQ(platform::ScreenAttr(kLineCountField.at.x, kLineCountField.at.y), 1 + 16 * 2);
  }
}

TEST_F(FieldsTest, NumberFieldSoundsTheToneForEveryOtherKey) {
  int tones = platform::ToneCount();
  platform::PushKeysForTesting("a5\r");
  EXPECT_EQ(NumberField(kLineCountField, kLineCountStyle, 0), 5);
  EXPECT_EQ(platform::ToneCount(), tones + 1);
  EXPECT_EQ(clock_.monotonic, kNumberToneMs);
  EXPECT_EQ(Cells(kLineCountField), "05\xB0");
}

// An extended key is one key: one tone, and its scan code is never read as
// a key of its own (Alt+B's scan code 48 is the digit 0).
TEST_F(FieldsTest, NumberFieldTakesAnExtendedKeyAsOneKeyItIgnores) {
  const std::string kLeft("\0K", 2);
  const std::string kF1("\0;", 2);
  const std::string kAltB(
      "\0"
      "0",
      2);
  const std::string kAltM(
      "\0"
      "2",
      2);
  const struct {
    int16_t initial;
    std::string keys;
    int16_t result;
    std::string shown;
    int tones;
  } cases[] = {
      {7, kLeft + "\r", 7, "7\xB0\xB0", 1},      {7, kLeft + "2" + kF1 + "\r", 72, "72\xB0", 2},
      {7, kAltB + "\r", 7, "7\xB0\xB0", 1},      {7, kAltM + kAltB + "5\r", 75, "75\xB0", 2},
      {7, "1" + kLeft + "\x1b", 7, "71\xB0", 1},
  };
  for (const auto& c : cases) {
    int tones = platform::ToneCount();
    const int64_t started = clock_.monotonic;
    platform::PushKeysForTesting(c.keys);
    EXPECT_EQ(NumberField(kLineCountField, kLineCountStyle, c.initial), c.result) << c.keys;
    EXPECT_EQ(platform::ToneCount(), tones + c.tones) << c.keys;
    EXPECT_EQ(clock_.monotonic - started, c.tones * kNumberToneMs) << c.keys;
    EXPECT_EQ(Cells(kLineCountField), c.shown) << c.keys;
  }
}

TEST_F(FieldsTest, NumberBeyondSixteenBitsGivesZero) {
  // The width of six has room for the initial 0 and all five digits, so the 0 returned comes from
  // the 16-bit limit of 32767 and not from dropped keys.
  platform::PushKeysForTesting("99999\r");
  const FieldPlace sixWide{.at = {.x = 1, .y = 1}, .width = 6};
  EXPECT_EQ(NumberField(sixWide, kPlain, 0), 0);
  // The backspace removes the initial 1 first; 3276 is within the limit and comes back unchanged.
  platform::PushKeysForTesting("\b3276\r");
  EXPECT_EQ(NumberField(sixWide, kPlain, 1), 3276);
}

}  // namespace
}  // namespace textui
