// The text field and the number field, driven by key bytes as the keyboard
// delivers them, with what they leave on the screen.
#include "textui/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace textui {
namespace {

constexpr char kFill = '\xB0';

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreenForTesting();
    platform::ResetKeyboardForTesting();
  }
  // Every key given to a field is read by it, no more and no less.
  void TearDown() override { EXPECT_FALSE(platform::KeyPressed()); }

  static std::string Cells(int x, int y, int width) {
    return std::string(
        platform::ScreenRowText(y).substr(static_cast<size_t>(x - 1), static_cast<size_t>(width)));
  }
};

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
  for (const auto& c : cases) {
    platform::PushKeysForTesting(c.keys);
    EXPECT_EQ(TextField(22, 10, 3, 11, 1, kFill, "ALL"), c.result) << c.keys;
    EXPECT_EQ(Cells(22, 10, 3), c.shown) << c.keys;
    EXPECT_EQ(platform::ScreenAttr(22, 10), 11 + 16 * 1);
    EXPECT_NE(platform::ScreenChar(25, 10), kFill) << "the field is three wide";
  }
}

TEST_F(FieldsTest, LongerInitialTextIsShownWholeAndOnlyShortened) {
  platform::PushKeysForTesting("Z\r");
  EXPECT_EQ(TextField(10, 5, 3, 7, 0, kFill, "ABCDE"), "ABCDE");
  EXPECT_EQ(Cells(10, 5, 5), "ABCDE");
  platform::PushKeysForTesting("\b\b\bZ\r");
  EXPECT_EQ(TextField(10, 5, 3, 7, 0, kFill, "ABCDE"), "ABZ");
}

TEST_F(FieldsTest, ExtendedKeysAreTakenAsTheirTwoBytes) {
  platform::PushKeysForTesting(std::string("a\0Hb\r", 5));
  EXPECT_EQ(TextField(1, 1, 10, 7, 0, kFill, ""), std::string("a\0Hb", 4));
}

TEST_F(FieldsTest, EmptyFieldIsFilled) {
  platform::PushKeysForTesting("\r");
  EXPECT_EQ(TextField(33, 7, 45, 11, 1, kFill, ""), "");
  EXPECT_EQ(Cells(33, 7, 45), std::string(45, kFill));
  EXPECT_EQ(platform::ScreenChar(78, 7), ' ');
}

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
    EXPECT_EQ(NumberField(49, 13, 3, 1, 2, kFill, c.initial), c.result) << c.keys;
    EXPECT_EQ(Cells(49, 13, 3), c.shown) << c.keys;
    EXPECT_EQ(platform::ScreenAttr(49, 13), 1 + 16 * 2);
  }
}

TEST_F(FieldsTest, NumberFieldSoundsTheToneForEveryOtherKey) {
  int tones = platform::ToneCount();
  platform::PushKeysForTesting("a5\r");
  EXPECT_EQ(NumberField(49, 13, 3, 1, 2, kFill, 0), 5);
  EXPECT_EQ(platform::ToneCount(), tones + 1);
  EXPECT_EQ(Cells(49, 13, 3), "05\xB0");
}

TEST_F(FieldsTest, NumberBeyondSixteenBitsGivesZero) {
  platform::PushKeysForTesting("99999\r");
  EXPECT_EQ(NumberField(1, 1, 6, 7, 0, kFill, 0), 0);
  platform::PushKeysForTesting("\b3276\r");
  EXPECT_EQ(NumberField(1, 1, 6, 7, 0, kFill, 1), 3276);
}

}  // namespace
}  // namespace textui
