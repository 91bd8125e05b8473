// The message editor: its frame, typing at the end of the line, the word wrap
// at 75 characters, Enter, both Backspace codes across lines, and keys that
// type nothing.
#include "who_online/message_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "session/session_output.h"
#include "who_online/who_test_fixture.h"

namespace who_online {
namespace {

// Drives the editor with queued keys and compares both the stored lines and the screen. Edit runs
// the whole MessageEditor loop, which clears the screen at its end, so only the returned message
// can be checked there. TypeKeys passes the keys to EditorKey itself and leaves the editor open,
// so that rows, colours, cursor and current line can still be examined.
class MessageEditorTest : public WhoTest {
 protected:
  // Types the keys (Escape is added to end the editor unless endWithEscape
  // is false) and returns the message.
  MessageLines Edit(const std::string& keys) {
    platform::PushKeysForTesting(keys + "\x1b");
    return MessageEditor();
  }
  // Types the keys into an editor that stays open; the state afterwards.
  EditorState TypeKeys(const std::string& keys) {
    DrawEditorFrame();
    EditorState state;
    platform::PushKeysForTesting(keys);
    while (platform::KeyPressed()) EXPECT_FALSE(EditorKey(state, session::SessionReadKey()));
    return state;
  }
};

TEST_F(MessageEditorTest, TheFrameFillsItsThreeRows) {
  DrawEditorFrame();
  // The row is compared at its full width: 12 + 1 + 37 + 1 = 51 columns of frame and 29 blanks
  // make 80.
  EXPECT_EQ(Row(1), std::string(12, ' ') + "\xDA" + std::string(37, '\xC4') + "\xBF" +
                        std::string(29, ' '));
  EXPECT_EQ(Row(2), std::string(12, '\xC4') + "\xB4" + " MORV V1.00+  Message to tagged users" +
                        "\xC3" + std::string(28, '\xC4') + " ");
  EXPECT_EQ(Trimmed(Row(3)), std::string(12, ' ') + "\xC0" + std::string(37, '\xC4') + "\xD9");
  EXPECT_EQ(Attr(13, 1), 9);
  EXPECT_EQ(Attr(14, 1), 1);
  // Column 51 is the right corner, behind 12 blanks, the left corner and the rule of 37.
  EXPECT_EQ(Attr(51, 1), 9);
  EXPECT_EQ(Attr(1, 2), 1);
  // The background is the high half of the attribute; the foreground is left out here because the
  // class colouring changes it within the title.
  EXPECT_EQ(Attr(15, 2) >> 4, 1);  // on blue
  EXPECT_EQ(Attr(51, 2), 1);       // back on black
  EXPECT_EQ(session::SessionWhereY(), 5);
  EXPECT_EQ(session::SessionWhereX(), 1);
}

TEST_F(MessageEditorTest, TypedLinesAndEnter) {
  // The second Enter falls on an empty line and still moves on, which leaves lines[1] empty.
  MessageLines lines = Edit("Hello\r\rWorld");
  EXPECT_EQ(lines[0], "Hello");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "World");
  for (int i = 3; i < kMessageLines; ++i) EXPECT_EQ(lines[i], "");
}

TEST_F(MessageEditorTest, TypedTextIsShownOnItsRows) {
  TypeKeys("Hello\r\rWorld");
  EXPECT_EQ(Trimmed(Row(5)), "Hello");
  EXPECT_EQ(Trimmed(Row(6)), "");
  EXPECT_EQ(Trimmed(Row(7)), "World");
  EXPECT_EQ(Attr(1, 5), 7);  // H: a capital
  EXPECT_EQ(Attr(2, 5), 15);
}

TEST_F(MessageEditorTest, EscapeEndsTheEditorAndClearsTheScreen) {
  Edit("abc");
  EXPECT_EQ(Trimmed(Row(1)), "");
  EXPECT_EQ(Trimmed(Row(5)), "");
}

TEST_F(MessageEditorTest, WrapWithoutABlankMovesOnlyTheNewCharacter) {
  const std::string seventySix(76, 'x');
  EditorState state = TypeKeys(seventySix);
  EXPECT_EQ(state.lines[0], std::string(75, 'x'));
  EXPECT_EQ(state.lines[1], "x");
  EXPECT_EQ(state.current, 1);
  EXPECT_EQ(Trimmed(Row(5)), std::string(75, 'x'));
  EXPECT_EQ(Trimmed(Row(6)), "x");
  // The 76th character stands alone in column 1 of the next row, so the cursor is in column 2.
  EXPECT_EQ(session::SessionWhereX(), 2);
}

TEST_F(MessageEditorTest, WrapMovesTheLastWordWithTheNewCharacter) {
  const std::string line = std::string(70, 'x') + " abcd";  // 75 characters
  EditorState state = TypeKeys(line + "e");
  // The blank at index 70 is dropped from both lines: 70 letters stay, and "abcd" moves down to
  // meet the "e".
  EXPECT_EQ(state.lines[0], std::string(70, 'x'));
  EXPECT_EQ(state.lines[1], "abcde");
  EXPECT_EQ(Trimmed(Row(5)), std::string(70, 'x'));
  EXPECT_EQ(Trimmed(Row(6)), "abcde");
  EXPECT_EQ(session::SessionWhereY(), 6);
  EXPECT_EQ(session::SessionWhereX(), 6);
}

TEST_F(MessageEditorTest, TheLastLineTakesNothingBehindItsSeventyFifthCharacter) {
  std::string keys;
  // Seventeen Enters lead to the last line, index 17. Of the 80 characters typed there, five find
  // no room and no line to wrap to.
  for (int i = 0; i < kMessageLines - 1; ++i) keys += "\r";
  keys += std::string(80, 'y');
  EditorState state = TypeKeys(keys);
  EXPECT_EQ(state.current, kMessageLines - 1);
  EXPECT_EQ(state.lines[kMessageLines - 1], std::string(75, 'y'));
  for (int i = 0; i < kMessageLines - 1; ++i) EXPECT_EQ(state.lines[i], "");
  EditorState more = TypeKeys(keys + "\r");  // Enter on line 18 does nothing
  EXPECT_EQ(more.current, kMessageLines - 1);
}

TEST_F(MessageEditorTest, BackspaceInEitherCodeErasesAndGoesBackOverLines) {
  for (char backspace : {'\x08', '\x7f'}) {
    EditorState state = TypeKeys("first\r0123456789\r");
    ASSERT_EQ(state.current, 2);
    platform::PushKeysForTesting(std::string(1, backspace));
    // The current line is empty, so this first Backspace only goes up a line; all ten digits must
    // still be there.
    EditorKey(state, session::SessionReadKey());
    EXPECT_EQ(state.current, 1);
    EXPECT_EQ(session::SessionWhereX(), 11);  // behind line 2's ten characters
    EXPECT_EQ(session::SessionWhereY(), 6);
    platform::PushKeysForTesting(std::string(3, backspace));
    for (int i = 0; i < 3; ++i) EditorKey(state, session::SessionReadKey());
    // Three more presses take "789", and the cursor ends in column 8, behind seven characters.
    EXPECT_EQ(state.lines[1], "0123456");
    EXPECT_EQ(Trimmed(Row(6)), "0123456");
    EXPECT_EQ(session::SessionWhereX(), 8);
    // Seven presses empty the second line, one goes up and five erase "first"; the two extra ones
    // meet an empty first line and must do nothing.
    platform::PushKeysForTesting(std::string(7 + 1 + 5, backspace) + std::string(2, backspace));
    while (platform::KeyPressed()) EditorKey(state, session::SessionReadKey());
    EXPECT_EQ(state.current, 0);
    EXPECT_EQ(state.lines[0], "");
    EXPECT_EQ(Trimmed(Row(5)), "");
    for (const std::string& line : state.lines) EXPECT_EQ(line, "") << int(backspace);
  }
}

TEST_F(MessageEditorTest, ExtendedAndControlKeysTypeNothing) {
  // Home, End, Delete, Page Down, an arrow: 0 and a scan code; then Tab, ^A.
  EditorState state = TypeKeys(std::string("ab\0G\0O\0S\0Q\0H", 12) + "\t\x01" + "c");
  // The key string is built with its length, 12, because it holds zero bytes: "ab" and five pairs
  // of 0 and a scan code. If the scan codes were not read away, "GOSQH" would stand in the line.
  EXPECT_EQ(state.lines[0], "abc");
  EXPECT_EQ(state.current, 0);
}

TEST_F(MessageEditorTest, CharactersAboveAsciiAreTyped) {
  // These codes are negative where char is signed. The key is handled as uint8_t, so 0x81 is 129
  // and passes the test for 32 and above.
  EditorState state = TypeKeys("\x81\xE1\xFF");
  EXPECT_EQ(state.lines[0], "\x81\xE1\xFF");
}

}  // namespace
}  // namespace who_online
