// The class colours of code page 437 bytes, at the edges of every class.
#include "text/character_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text {
namespace {

TEST(CharacterClassTest, EdgesOfEveryClass) {
  const struct {
    int code;
    uint8_t colour;
  } cases[] = {
      {0, 11},   {31, 11},   // control characters
      {32, 15},              // blank
      {33, 9},   {47, 9},    // ! to /
      {48, 11},  {57, 11},   // digits
      {58, 9},   {64, 9},    // : to @
      {65, 7},   {90, 7},    // A to Z
      {91, 9},   {96, 9},    // [ to `
      {97, 15},  {122, 15},  // a to z
      {123, 11}, {127, 11}, {0x81, 11}, {0xC4, 11}, {0xFE, 11}, {255, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharacterClassColour(static_cast<uint8_t>(c.code)), c.colour) << "code " << c.code;
  }
}

}  // namespace
}  // namespace text

namespace text {
namespace {

TEST(CharacterClassTest, RunsChangeOnlyWhereTheColourChanges) {
  std::vector<ClassColourRun> runs = SplitByClassColour("Ab1 x");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].colour, 7);
  EXPECT_EQ(runs[0].text, "A");
  EXPECT_EQ(runs[1].colour, 15);
  EXPECT_EQ(runs[1].text, "b");
  EXPECT_EQ(runs[2].colour, 11);
  EXPECT_EQ(runs[2].text, "1");
  EXPECT_EQ(runs[3].colour, 15);
  EXPECT_EQ(runs[3].text, " x");  // x shares the blank's colour
  EXPECT_TRUE(SplitByClassColour("").empty());
  // Digits and box drawing share light cyan, so they make one run.
  runs = SplitByClassColour("12\xC4\xC4");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "12\xC4\xC4");
}

// What a writer was asked to do, in order: "c<n>" for a colour, the
// character itself for a write.
std::vector<std::string> calls;

void RecordColour(uint8_t colour) { calls.push_back("c" + std::to_string(colour)); }
void RecordCharacter(char ch) { calls.push_back(std::string(1, ch)); }

TEST(CharacterClassTest, WritesEachCharacterAndSetsTheColourOnlyWhereItChanges) {
  calls.clear();
  WriteClassColoured("Ab1 x", {RecordColour, RecordCharacter});
  EXPECT_EQ(calls, (std::vector<std::string>{"c7", "A", "c15", "b", "c11", "1", "c15", " ", "x"}));
  calls.clear();
  WriteClassColoured("", {RecordColour, RecordCharacter});
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace text
