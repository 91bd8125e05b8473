// The semaphore table screen, driven by keys and checked against the bytes
// of SEMA.DAT afterwards and the screen while it waits for a key.
#include "config_editor/semaphore_editor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "config_editor/editor_test_fixture.h"
#include "config_editor/screen_layout.h"
#include "platform/crt.h"
#include "platform/wait.h"
#include "support/unprivileged.h"
#include "textui/windows.h"

namespace config_editor {
namespace {

using namespace keys;
using formats::kSemaphoreRecordSize;
using namespace semaphore_screen_layout;

// A record with a filler in every byte (telling its number) under its fields.
std::string Record(int number, const std::string& line, const std::string& name,
                   const std::string& message) {
  // The setters write over the filler, and bytes they do not touch keep it. Comparing whole tables
  // therefore also shows whether a record kept its unused bytes and its place: record 1 carries
  // 0xA1, record 2 carries 0xA2.
  formats::SemaphoreRecord record;
  for (size_t i = 0; i < kSemaphoreRecordSize; ++i)
    record.bytes[i] = static_cast<uint8_t>(0xA0 + number);
  formats::SetSemaphoreLine(record, line);
  formats::SetSemaphoreName(record, name);
  formats::SetSemaphoreMessage(record, message);
  // The length is passed explicitly, so zero bytes inside the record do not cut the string short.
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

// The number appears in the line, the name and the message, so any one of them shown on the screen
// tells which record was read.
std::string Numbered(int number) {
  return Record(number, std::to_string(number), "C:\\FD\\BUSY" + std::to_string(number) + ".~",
                "Mailer on line " + std::to_string(number));
}

// Records are numbered from 1 without gaps, so removing the last record of Table(10) must give
// exactly Table(9).
std::string Table(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += Numbered(n);
  return bytes;
}

// Counts n from 1, so record 2 starts one record size into the table. The table must hold n whole
// records, as the index is not checked.
formats::SemaphoreRecord RecordAt(const std::string& table, int n) {
  formats::SemaphoreRecord record;
  for (size_t i = 0; i < kSemaphoreRecordSize; ++i) {
    record.bytes[i] =
        static_cast<uint8_t>(table[static_cast<size_t>(n - 1) * kSemaphoreRecordSize + i]);
  }
  return record;
}

// RunToEnd suits checks of the file after the screen has closed, RunToWait checks of the screen
// while it is open. The editor resets its own state when it starts, so a second run within a test
// opens on the first record again, whatever the run before left pending.
class SemaphoreEditorTest : public EditorTest {
 protected:
  // The screen returns to the main menu after the keys.
  void RunToEnd(const std::string& keys) {
    EXPECT_FALSE(RunUntilWaiting(keys, SemaphoreEditor)) << "the screen waited for another key";
    EXPECT_FALSE(platform::KeyPressed()) << "keys left over";
  }
  // The screen waits for a key after these.
  void RunToWait(const std::string& keys) {
    // Closing the windows brings back what lay under them, so the fields and the counter can be
    // read only while the screen still waits.
    EXPECT_TRUE(RunUntilWaiting(keys, SemaphoreEditor)) << "the screen ended";
  }
  // Fifteen columns from 33 to 47, the width inside the counter box.
  static std::string Counter() { return ScreenText(kCounterAt.x, kCounterAt.y, 15); }
  // Reads the full width that is blanked for the value, 56 for name and message though their entry
  // fields are 40 wide, so leftovers of a longer value would show up.
  static std::string Shown(const ValuePlace& value) {
    return ScreenText(value.field.at.x, value.field.at.y, value.shownWidth);
  }
  static std::string ShownLine() { return Shown(kLine); }
  static std::string ShownName() { return Shown(kSemaphore); }
  static std::string ShownMessage() { return Shown(kMessage); }
  static std::string SaveQuestion() { return ScreenText(kSaveQuestionAt.x, kSaveQuestionAt.y, 38); }
  // The text must not be longer than the width, or the unsigned subtraction wraps round to a huge
  // count.
  static std::string Padded(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
  }
};

TEST_F(SemaphoreEditorTest, OpensOnRecordOneWithItsFields) {
  WriteBytes("SEMA.DAT", Table(3));
  // The editor starts at position 0 and pages forward once, which brings it to record 1.
  RunToWait("");
  EXPECT_EQ(Counter(), Padded("record: 1/3", 15));
  EXPECT_EQ(ShownLine(), "1  ");
  EXPECT_EQ(ShownName(), Padded("C:\\FD\\BUSY1.~", 56));
  EXPECT_EQ(ShownMessage(), Padded("Mailer on line 1", 56));
  // The frame with the rule at column 20 and the counter box.
  const int top = kRecordWindow.y;
  const int bottom = kRecordWindow.y + kRecordWindow.rows + 1;
  EXPECT_EQ(platform::ScreenChar(kRecordWindow.x, top), 0xDA);
  EXPECT_EQ(platform::ScreenChar(kRuleColumn, top), 0xC2);
  EXPECT_EQ(platform::ScreenChar(kRuleColumn, top + 2), 0xB3);
  EXPECT_EQ(platform::ScreenChar(kRuleColumn, bottom), 0xC1);
  EXPECT_EQ(platform::ScreenChar(kCounterBox.x, kCounterBox.y), 0xDA);
  EXPECT_EQ(platform::ScreenAttr(kRuleColumn, top), 9);
  EXPECT_EQ(ScreenText(kLegendAt.x, kLegendAt.y, 28), "ESC       = Back to Mainmenu");
  EXPECT_EQ(ScreenText(kLegendAt.x, kLegendAt.y + 4, 25), "DEL       = Delete Record");
  EXPECT_EQ(ScreenText(kMenuAt.x, kMenuAt.y, 16), " LINE           ");
  // Foreground 15 plus background 1 shifted up by four bits, which is 16: white on blue.
  EXPECT_EQ(platform::ScreenAttr(kMenuAt.x, kMenuAt.y), 15 + 16);  // LINE highlighted first
  const int x = kCounterAt.x, y = kCounterAt.y;
  EXPECT_EQ(platform::ScreenAttr(x, y), 15);      // "r" of "record: " white
  // "record: " takes eight cells, so the position starts at x + 8; it has one digit here, which
  // puts the slash at x + 9.
  EXPECT_EQ(platform::ScreenAttr(x + 8, y), 14);  // the position in yellow
  EXPECT_EQ(platform::ScreenAttr(x + 9, y), 11);  // "/" in light cyan
}

TEST_F(SemaphoreEditorTest, PagingBeepsAtBothEndsAndKeepsTheRecord) {
  WriteBytes("SEMA.DAT", Table(2));
  int tones = platform::ToneCount();
  // PAGE DOWN goes to the record before and PAGE UP to the next one. On record 1 there is none
  // before, so the key beeps and the position stays.
  RunToWait(kPageDown);
  EXPECT_EQ(platform::ToneCount(), tones + 1);
  EXPECT_EQ(Counter(), Padded("record: 1/2", 15));
  EXPECT_EQ(ShownMessage(), Padded("Mailer on line 1", 56));

  SetUp();
  WriteBytes("SEMA.DAT", Table(2));
  tones = platform::ToneCount();
  // The first PAGE UP reaches record 2. The second tries record 3, finds the end of the table,
  // steps the position back to 2 and beeps.
  RunToWait(kPageUp + kPageUp);
  EXPECT_EQ(platform::ToneCount(), tones + 1);
  EXPECT_EQ(Counter(), Padded("record: 2/2", 15));
  EXPECT_EQ(ShownMessage(), Padded("Mailer on line 2", 56));
  // Paging stores a record only if it is new or changed, so the file keeps its bytes.
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(2));
}

TEST_F(SemaphoreEditorTest, AllIsStoredInCapitals) {
  WriteBytes("SEMA.DAT", Table(2));
  // PAGE UP stores the changed record without asking, so the Escape after it has nothing pending
  // and needs no answer.
  RunToEnd(kEnter + Backspaces(1) + "all" + kEnter + kPageUp + kEscape);
  std::string expected = Record(1, "ALL", "C:\\FD\\BUSY1.~", "Mailer on line 1") + Numbered(2);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), expected);
}

TEST_F(SemaphoreEditorTest, LineValuesThatAreKeptAsTyped) {
  // These parse as whole numbers from 1 to 255 and are stored as typed, not in a normal form:
  // leading zeros, the upper limit, hexadecimal with "$" (10 here) and a leading blank.
  for (std::string typed : {"007", "255", "$A", " 9"}) {
    SetUp();
    WriteBytes("SEMA.DAT", Table(1));
    // Record 1 has the one-character line "1", so one Backspace empties the field. The change is
    // still pending on Escape, and "y" answers the question.
    RunToEnd(kEnter + Backspaces(1) + typed + kEnter + kEscape + "y");
    EXPECT_EQ(formats::SemaphoreLine(RecordAt(ReadBytes("SEMA.DAT"), 1)), typed) << typed;
  }
}

TEST_F(SemaphoreEditorTest, InvalidLinePutsThePreviousBackYetCountsAsAChange) {
  // Out of range at either end, a word other than ALL, nothing at all, a trailing blank and a
  // negative number.
  for (std::string typed : {"0", "256", "abc", "", "7 ", "-1"}) {
    SetUp();
    WriteBytes("SEMA.DAT", Table(2));
    // The change is noted by comparing the typed text with the old one before the range is
    // checked. The old line comes back, but the record stays marked as changed and Escape asks.
    RunToWait(kEnter + Backspaces(1) + typed + kEnter + kEscape);
    EXPECT_EQ(ShownLine(), "1  ") << '"' << typed << '"';
    EXPECT_EQ(SaveQuestion(), "This record is changed! SAVE ? (Y/N): ") << '"' << typed << '"';
    // The question is still open, so nothing has been written.
    EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(2));
  }
}

TEST_F(SemaphoreEditorTest, NewRecordKeepsItsEmptyLineForAnInvalidOne) {
  WriteBytes("SEMA.DAT", Table(1));
  // The line before the edit is the empty one of the new record, so that is what a rejected "abc"
  // falls back to; the record is then saved with no line.
  RunToEnd(kInsert + kEnter + "abc" + kEnter + kEscape + "Y");
  std::string table = ReadBytes("SEMA.DAT");
  ASSERT_EQ(table.size(), 2 * kSemaphoreRecordSize);
  EXPECT_EQ(formats::SemaphoreLine(RecordAt(table, 2)), "");
}

TEST_F(SemaphoreEditorTest, InsertOnRecordThreeOfFiveThenPageUp) {
  WriteBytes("SEMA.DAT", Table(5));
  RunToWait(kPageUp + kPageUp + kInsert);
  // A new record counts as one past the stored ones, in both position and total: 5 + 1 = 6.
  EXPECT_EQ(Counter(), Padded("record: 6/6", 15));
  EXPECT_EQ(ShownLine(), "   ");
  EXPECT_EQ(ShownName(), std::string(56, ' '));
  EXPECT_EQ(ShownMessage(), std::string(56, ' '));

  SetUp();
  WriteBytes("SEMA.DAT", Table(5));
  // INS puts the highlight back on LINE, so two steps down reach MESSAGE. The last PAGE UP appends
  // the new record and moves on from where INS was pressed, from record 3 to 4, not from the new
  // record 6.
  RunToWait(kPageUp + kPageUp + kInsert + kDown + kDown + kEnter + "Nachtmailer" + kEnter +
            kPageUp);
  EXPECT_EQ(Counter(), Padded("record: 4/6", 15));
  EXPECT_EQ(ShownMessage(), Padded("Mailer on line 4", 56));
  std::string table = ReadBytes("SEMA.DAT");
  ASSERT_EQ(table.size(), 6 * kSemaphoreRecordSize);
  // The new record goes to the end of the table, not between records 3 and 4.
  EXPECT_EQ(table.substr(0, 5 * kSemaphoreRecordSize), Table(5));
  formats::SemaphoreRecord added = RecordAt(table, 6);
  EXPECT_EQ(formats::SemaphoreLine(added), "");
  EXPECT_EQ(formats::SemaphoreName(added), "");
  EXPECT_EQ(formats::SemaphoreMessage(added), "Nachtmailer");
}

TEST_F(SemaphoreEditorTest, InsertThenEscapeAsksAndYesAppendsAnEmptyRecord) {
  WriteBytes("SEMA.DAT", Table(1));
  // A new record is pending from the moment of INS, so Escape asks even though no field was
  // edited.
  RunToWait(kInsert + kEscape);
  EXPECT_EQ(SaveQuestion(), "This record is changed! SAVE ? (Y/N): ");

  SetUp();
  WriteBytes("SEMA.DAT", Table(1));
  RunToEnd(kInsert + kEscape + "Y");
  std::string table = ReadBytes("SEMA.DAT");
  ASSERT_EQ(table.size(), 2 * kSemaphoreRecordSize);
  EXPECT_EQ(table.substr(0, kSemaphoreRecordSize), Numbered(1));
  formats::SemaphoreRecord added = RecordAt(table, 2);
  EXPECT_EQ(formats::SemaphoreLine(added), "");
  EXPECT_EQ(formats::SemaphoreName(added), "");
  EXPECT_EQ(formats::SemaphoreMessage(added), "");

  SetUp();
  WriteBytes("SEMA.DAT", Table(1));
  // Any answer other than Y or y drops the record.
  RunToEnd(kInsert + kEscape + "n");
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(1));
}

TEST_F(SemaphoreEditorTest, EscapeRestoresTheScreenUnderItsWindows) {
  WriteBytes("SEMA.DAT", Table(1));
  // Each row gets its own letter, from "b" on row 1 to "z" on row 25, so a row restored in the
  // wrong place would differ. The text stops one short of the 80 columns.
  for (int row = 1; row <= 25; ++row) {
    platform::CrtGotoXY(1, row);
    platform::CrtWrite(std::string(79, static_cast<char>('a' + row)));
  }
  // The key legend on rows 4 to 8 lies outside the windows; the main menu clears it.
  auto rowsOutsideLegend = [] {
    // Leaves out rows 4 to 8, the five lines of the key legend, which are drawn straight on the
    // screen and not in a window.
    std::string rows;
    for (int row = 1; row <= 25; ++row) {
      if (row < 4 || row > 8) rows += std::string(platform::ScreenRowText(row));
    }
    return rows;
  };
  std::string before = rowsOutsideLegend();
  // The edit makes Escape ask, so the question window is opened and closed over the record window
  // as well.
  RunToEnd(kEnter + Backspaces(1) + "2" + kEnter + kEscape + "y");
  EXPECT_EQ(rowsOutsideLegend(), before);
  EXPECT_EQ(textui::OpenWindowCount(), 0);
  EXPECT_EQ(formats::SemaphoreLine(RecordAt(ReadBytes("SEMA.DAT"), 1)), "2");
}

TEST_F(SemaphoreEditorTest, DeleteRecordTwoOfThree) {
  WriteBytes("SEMA.DAT", Table(3));
  RunToWait(kPageUp + kDelete);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Numbered(1) + Numbered(3));
  // After a deletion the editor goes to the first record, not to the one that moved up into the
  // gap.
  EXPECT_EQ(Counter(), Padded("record: 1/2", 15));
  EXPECT_EQ(ShownMessage(), Padded("Mailer on line 1", 56));
}

TEST_F(SemaphoreEditorTest, ShorterCounterLeavesNothingBehind) {
  WriteBytes("SEMA.DAT", Table(10));
  std::string keys;
  // Nine steps from record 1 reach record 10.
  for (int i = 0; i < 9; ++i) keys += kPageUp;
  RunToWait(keys);
  EXPECT_EQ(Counter(), Padded("record: 10/10", 15));
  SetUp();
  WriteBytes("SEMA.DAT", Table(10));
  RunToWait(keys + kDelete);
  // "record: 10/10" is 13 characters long and "record: 1/9" is 11, so the last two would stay on
  // the screen if the counter were not blanked first.
  EXPECT_EQ(Counter(), Padded("record: 1/9", 15));
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(9));
}

TEST_F(SemaphoreEditorTest, DeleteTheOnlyRecord) {
  WriteBytes("SEMA.DAT", Table(1));
  int tones = platform::ToneCount();
  // The deletion leaves no record to go to, so the move to the first record clears the fields,
  // sets the position to 0 and beeps once.
  RunToWait(kDelete);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), "");
  // The table is emptied but the file itself stays.
  EXPECT_TRUE(Exists("SEMA.DAT"));
  EXPECT_EQ(platform::ToneCount(), tones + 1);
  EXPECT_EQ(Counter(), Padded("record: 0/0", 15));
  EXPECT_EQ(ShownLine(), "   ");
  EXPECT_EQ(ShownName(), std::string(56, ' '));
  EXPECT_EQ(ShownMessage(), std::string(56, ' '));
}

TEST_F(SemaphoreEditorTest, CaseOnlyChangesAreNotStored) {
  WriteBytes("SEMA.DAT", Table(2));
  // The semaphore name typed again in lower case, then paged away and left.
  RunToEnd(kDown + kEnter + Backspaces(40) + "c:\\fd\\busy1.~" + kEnter + kPageUp + kEscape);
  // The lower-case name did reach the buffer, but it was not marked as a change, so PAGE UP read
  // record 2 over it without storing.
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(2));
}

TEST_F(SemaphoreEditorTest, CaseChangeGoesWithAnotherChangeOfTheRecord) {
  WriteBytes("SEMA.DAT", Table(2));
  // The name alone would be dropped. The "!" in the message marks the record as changed, and
  // storing writes the whole buffer, lower-case name included. After an edit the highlight stays
  // on its item, so one step down leads from the name to the message.
  RunToEnd(kDown + kEnter + Backspaces(40) + "c:\\fd\\busy1.~" + kEnter + kDown + kEnter + "!" +
           kEnter + kPageUp + kEscape);
  std::string expected = Record(1, "1", "c:\\fd\\busy1.~", "Mailer on line 1!") + Numbered(2);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), expected);
}

TEST_F(SemaphoreEditorTest, LongTextsAreKeptUntilEdited) {
  // 3 + 77 = 80 characters, and 75 for the message: both longer than the 40 that can be typed and
  // the 56 that are shown.
  std::string longName = "C:\\" + std::string(77, 'N');
  std::string longMessage(75, 'm');
  WriteBytes("SEMA.DAT", Record(1, "3", longName, longMessage));
  // Changing the line stores the record: the long texts go with it as they are.
  RunToEnd(kEnter + Backspaces(1) + "4" + kEnter + kEscape + "y");
  // Editing the line sets that field alone in the buffer, so the long texts are not cut to the
  // width of their entry fields.
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Record(1, "4", longName, longMessage));

  // Entering the field shows the text whole; one Backspace shortens it by one.
  SetUp();
  WriteBytes("SEMA.DAT", Record(1, "3", longName, longMessage));
  // The "x" finds the name already longer than the field and is not taken, so the name stays
  // whole. The Backspace in the message is the change that makes Escape ask.
  RunToEnd(kDown + kEnter + "x" + kEnter + kDown + kEnter + Backspaces(1) + kEnter + kEscape + "y");
  // The message is one shorter; the character cut off stays behind it in the record.
  std::string expected = Record(1, "3", longName, longMessage);
  // This byte holds the length of the message: 75 less one is 74. The other bytes are expected to
  // stay as they were.
  expected[85] = 74;
  EXPECT_EQ(ReadBytes("SEMA.DAT"), expected);
}

TEST_F(SemaphoreEditorTest, CursorKeysInAFieldLeaveTheRecord) {
  WriteBytes("SEMA.DAT", Table(2));
  // Left in each field; nothing counts as changed, so Escape does not ask.
  RunToEnd(kEnter + kLeft + kEnter + kDown + kEnter + kLeft + kEnter + kDown + kEnter + kLeft +
           kEnter + kPageUp + kEscape);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(2));
}

TEST_F(SemaphoreEditorTest, FieldsTakeAtMostFortyTypedCharacters) {
  WriteBytes("SEMA.DAT", Table(1));
  std::string typed(45, 'k');
  RunToEnd(kDown + kDown + kEnter + Backspaces(20) + typed + kEnter + kEscape + "y");
  EXPECT_EQ(formats::SemaphoreMessage(RecordAt(ReadBytes("SEMA.DAT"), 1)), std::string(40, 'k'));
}

TEST_F(SemaphoreEditorTest, EmptyTablePagingBeepsAndDeleteOnlyBeeps) {
  WriteBytes("SEMA.DAT", "");
  int tones = platform::ToneCount();
  // Opening already beeps, because the first move forward finds no record 1. The position falls
  // back to 0 each time, so PAGE UP fails in the same way, PAGE DOWN has nowhere to go and DEL has
  // nothing to remove.
  RunToWait(kPageUp + kPageDown + kDelete);
  EXPECT_EQ(platform::ToneCount(), tones + 4);  // opening, PAGE UP, PAGE DOWN, DEL
  EXPECT_EQ(Counter(), Padded("record: 0/0", 15));
  EXPECT_EQ(ReadBytes("SEMA.DAT"), "");
}

TEST_F(SemaphoreEditorTest, EditOnAnEmptyTableStartsANewRecord) {
  WriteBytes("SEMA.DAT", "");
  // The change has no stored record to replace, so the editor turns it into a new one. The counter
  // shows it as 0 + 1 while the file stays empty until it is stored.
  RunToWait(kDown + kDown + kEnter + "Mailer" + kEnter);
  EXPECT_EQ(Counter(), Padded("record: 1/1", 15));
  EXPECT_EQ(ReadBytes("SEMA.DAT"), "");

  SetUp();
  WriteBytes("SEMA.DAT", "");
  // PAGE UP appends the record and then moves from position 0 to 1, which now exists, so the
  // record just stored is read back.
  RunToWait(kDown + kDown + kEnter + "Mailer" + kEnter + kPageUp);
  EXPECT_EQ(Counter(), Padded("record: 1/1", 15));
  std::string table = ReadBytes("SEMA.DAT");
  ASSERT_EQ(table.size(), kSemaphoreRecordSize);
  EXPECT_EQ(formats::SemaphoreMessage(RecordAt(table, 1)), "Mailer");

  // Stored by PAGE DOWN, the new record is shown as record 1.
  SetUp();
  WriteBytes("SEMA.DAT", "");
  // PAGE DOWN stores the record as well. The position was 0 with one record now in the table, so
  // it is set to 1 and the record is read back.
  RunToWait(kEnter + "ALL" + kEnter + kPageDown);
  EXPECT_EQ(Counter(), Padded("record: 1/1", 15));
  EXPECT_EQ(ShownLine(), "ALL");
  table = ReadBytes("SEMA.DAT");
  ASSERT_EQ(table.size(), kSemaphoreRecordSize);
  EXPECT_EQ(formats::SemaphoreLine(RecordAt(table, 1)), "ALL");

  // In the same visit a further edit changes that record and adds none.
  SetUp();
  WriteBytes("SEMA.DAT", "");
  RunToEnd(kEnter + "ALL" + kEnter + kPageDown + kDown + kEnter + "BUSY.~" + kEnter + kEscape +
           "y");
  table = ReadBytes("SEMA.DAT");
  // The position must be 1 by now. If it were still 0, the second edit would count as a new record
  // and the table would hold two.
  ASSERT_EQ(table.size(), kSemaphoreRecordSize);
  EXPECT_EQ(formats::SemaphoreLine(RecordAt(table, 1)), "ALL");
  EXPECT_EQ(formats::SemaphoreName(RecordAt(table, 1)), "BUSY.~");
}

TEST_F(SemaphoreEditorTest, EnteringAFieldWithoutChangeOnAnEmptyTableStartsNothing) {
  WriteBytes("SEMA.DAT", "");
  // The two Enters open and accept the line unchanged, so no record is started and Escape ends the
  // screen without a question.
  RunToEnd(kEnter + kEnter + kEscape);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), "");
}

TEST_F(SemaphoreEditorTest, DeleteOnANewRecordDropsItAndShowsTheRecordBefore) {
  WriteBytes("SEMA.DAT", Table(2));
  // DEL on a new record clears its marks and reads record 2 again, the position INS left
  // untouched; the table is not written.
  RunToWait(kPageUp + kInsert + kDown + kDown + kEnter + "unsaved" + kEnter + kDelete);
  EXPECT_EQ(Counter(), Padded("record: 2/2", 15));
  EXPECT_EQ(ShownMessage(), Padded("Mailer on line 2", 56));
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(2));

  // Nothing is pending any more: Escape leaves without asking.
  SetUp();
  WriteBytes("SEMA.DAT", Table(2));
  // The script has no answer after Escape, so it would be left waiting if either the new or the
  // changed mark had survived.
  RunToEnd(kPageUp + kInsert + kDown + kDown + kEnter + "unsaved" + kEnter + kDelete + kEscape);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(2));
}

// A missing table is created empty when the screen opens, which then shows
// the empty table; an INS record stored lands in it as record 1.
TEST_F(SemaphoreEditorTest, MissingTableIsCreatedEmpty) {
  // The test writes no table first, so the file checked below comes from the screen.
  RunToWait("");
  EXPECT_TRUE(Exists("SEMA.DAT"));
  EXPECT_EQ(ReadBytes("SEMA.DAT"), "");
  EXPECT_EQ(Counter(), Padded("record: 0/0", 15));

  SetUp();
  // Removes the table the first run created, in case it is still there; removing a missing file
  // only returns false.
  std::filesystem::remove(File("SEMA.DAT"));
  RunToEnd(kInsert + kEnter + "ALL" + kEnter + kEscape + "y");
  std::string table = ReadBytes("SEMA.DAT");
  ASSERT_EQ(table.size(), kSemaphoreRecordSize);
  EXPECT_EQ(formats::SemaphoreLine(RecordAt(table, 1)), "ALL");
}

// A table in another letter case is the table; it is neither replaced nor
// joined by a second file.
TEST_F(SemaphoreEditorTest, TableInOtherLetterCaseIsUsedAsItIs) {
  WriteBytes("sema.dat", Table(2));
  RunToWait("");
  // Two records counted means the lower-case file was read, not a newly made empty one.
  EXPECT_EQ(Counter(), Padded("record: 1/2", 15));
  EXPECT_FALSE(Exists("SEMA.DAT"));
  EXPECT_EQ(ReadBytes("sema.dat"), Table(2));
}

// A table that is there but cannot be read is not replaced by an empty one:
// the screen ends with the access error and the file keeps its records.
TEST_F(SemaphoreEditorTest, UnreadableTableEndsWithRuntimeError5AndStays) {
  WriteBytes("SEMA.DAT", Table(2));
  std::filesystem::permissions(File("SEMA.DAT"), std::filesystem::perms::none);
  // Permission bits do not hold back a privileged user, so the screen has to run without
  // privileges for the denied access to happen.
  int code = test_support::RunUnprivileged(dir.path(), [] {
    int end = RunUntilEnd("", SemaphoreEditor);
    // An end that is not a run-time error is turned into 200, so an ordinary exit code of 5 could
    // not pass for the access error.
    return platform::EndingWithRunError() ? end : 200;
  });
  EXPECT_EQ(code, 5);
  // Gives the owner access again so that the bytes can be read for the comparison.
  std::filesystem::permissions(File("SEMA.DAT"), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes("SEMA.DAT"), Table(2));
}

// No directory to create it in: run-time error 3, as for every other file
// operation there.
TEST_F(SemaphoreEditorTest, MissingDirectoryEndsWithRuntimeError3) {
  programDirectory = dir.path() + "/gone/";
  // With no keys in the script, the error has to come while the screen is opening.
  EXPECT_EQ(RunUntilEnd("", SemaphoreEditor), 3);
  EXPECT_TRUE(platform::EndingWithRunError());
}

TEST_F(SemaphoreEditorTest, PartialRecordEndsWithRuntimeError100) {
  // Twenty bytes are less than a record, so the table ends in the middle of its third one.
  WriteBytes("SEMA.DAT", Table(2) + std::string(20, 'x'));
  EXPECT_EQ(RunUntilEnd("", SemaphoreEditor), 100);
  EXPECT_TRUE(platform::EndingWithRunError());
}

// The notice with the blank and the frame behind it: it fits its window.
std::string NoticeInFrame() { return std::string(kRecordGoneNotice) + "  \xB3"; }

// Two editors on one table. Editor A runs here; whenever it waits for a key
// with none left, the next step runs: editor B's whole session (its keys to
// Escape) in a child process of its own, then A goes on with its next keys.
// What A shows at each step is kept, so that a notice it waits on is seen.
struct EditorStep {
  std::string otherEditorKeys;  // empty: B does not run at this step
  std::string thenKeys;
};

class TwoEditorsTest : public SemaphoreEditorTest {
 protected:
  void SetUp() override {
    SemaphoreEditorTest::SetUp();
    // The steps come before the end of the keys (which ends A's run).
    platform::ResetWaitForTesting();
    steps.clear();
    nextStep = 0;
    inOtherEditor = false;
    otherEditorEnds.clear();
    noticesSeen.clear();
    platform::AddWaitSource({nullptr, NextStep, nullptr});
    platform::AddWaitSource({nullptr, []() -> bool { throw KeysRanOut{}; }, nullptr});
  }

  static bool NextStep() {
    if (inOtherEditor || nextStep >= steps.size()) return false;
    const EditorStep& step = steps[nextStep++];
    noticesSeen.push_back(
        ScreenText(kNoticeAt.x, kNoticeAt.y, static_cast<int>(NoticeInFrame().size())));
    if (!step.otherEditorKeys.empty()) otherEditorEnds.push_back(RunOtherEditor(step));
    platform::PushKeysForTesting(step.thenKeys);
    return true;
  }

  // B's session; 0 when it ran to its Escape with every key used.
  static int RunOtherEditor(const EditorStep& step) {
    pid_t pid = fork();
    if (pid == 0) {
      inOtherEditor = true;
      int code = 3;
      try {
        platform::PushKeysForTesting(step.otherEditorKeys);
        SemaphoreEditor();
        code = platform::KeyPressed() ? 4 : 0;
      } catch (const KeysRanOut&) {
        code = 1;
      } catch (...) {
        code = 2;
      }
      _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The messages of the table's records, in file order.
  std::vector<std::string> Messages() const {
    std::string table = ReadBytes("SEMA.DAT");
    std::vector<std::string> messages;
    for (size_t n = 1; n * kSemaphoreRecordSize <= table.size(); ++n)
      messages.push_back(formats::SemaphoreMessage(RecordAt(table, static_cast<int>(n))));
    EXPECT_EQ(table.size() % kSemaphoreRecordSize, 0u);
    return messages;
  }

  static inline std::vector<EditorStep> steps;
  static inline size_t nextStep = 0;
  static inline bool inOtherEditor = false;
  static inline std::vector<int> otherEditorEnds;
  static inline std::vector<std::string> noticesSeen;
};

std::string TypeMessage(const std::string& message) {
  return kDown + kDown + kEnter + Backspaces(40) + message + kEnter;
}

// B's sessions: record n deleted, or its message changed and stored, or a
// new record appended.
std::string OtherDeletes(int n) {
  std::string keys;
  for (int i = 1; i < n; ++i) keys += kPageUp;
  return keys + kDelete + kEscape;
}
std::string OtherStores(int n) {
  std::string keys;
  for (int i = 1; i < n; ++i) keys += kPageUp;
  return keys + TypeMessage("Anderer Text") + kEscape + "Y";
}
std::string OtherInserts() { return kInsert + TypeMessage("Neu von B") + kEscape + "Y"; }

struct Interleaving {
  const char* what;
  std::string otherEditorKeys;  // B, while A shows record 3 of 4 (or a new record)
  std::string editorKeys;       // then A
  bool refused;
  std::vector<std::string> messages;  // the table afterwards
  std::string counter;                // what A shows then
  std::string shownMessage;
};

TEST_F(TwoEditorsTest, EachEditorChangesTheRecordItShows) {
  const std::string m1 = "Mailer on line 1", m2 = "Mailer on line 2", m3 = "Mailer on line 3",
                    m4 = "Mailer on line 4";
  const Interleaving cases[] = {
      {"delete/delete, another record", OtherDeletes(1), kDelete, false, {m2, m4}, "1/2", m2},
      {"delete/delete, the same record", OtherDeletes(3), kDelete, true, {m1, m2, m4}, "3/3", m4},
      {"delete, then a store of a record behind it",
       OtherDeletes(1),
       TypeMessage("Mein Text") + kPageUp,
       false,
       {m2, "Mein Text", m4},
       "3/3",
       m4},
      {"delete, then a store of the deleted record",
       OtherDeletes(3),
       TypeMessage("Mein Text") + kPageUp,
       true,
       {m1, m2, m4},
       "3/3",
       m4},
      {"store, then a delete of the stored record",
       OtherStores(3),
       kDelete,
       true,
       {m1, m2, "Anderer Text", m4},
       "3/4",
       "Anderer Text"},
      {"store/store, the same record",
       OtherStores(3),
       TypeMessage("Mein Text") + kPageUp,
       true,
       {m1, m2, "Anderer Text", m4},
       "3/4",
       "Anderer Text"},
      {"store/store, other records",
       OtherStores(2),
       TypeMessage("Mein Text") + kPageUp,
       false,
       {m1, "Anderer Text", "Mein Text", m4},
       "4/4",
       m4},
      {"insert, then a delete",
       OtherDeletes(1),
       kInsert + TypeMessage("Neu von A") + kPageUp,
       false,
       {m2, m3, m4, "Neu von A"},
       "3/4",
       m4},
      {"delete, then an insert",
       OtherInserts(),
       kDelete,
       false,
       {m1, m2, m4, "Neu von B"},
       "1/4",
       m1},
      {"delete, then paging on", OtherDeletes(1), kPageUp, false, {m2, m3, m4}, "3/3", m4},
      {"delete, then paging back", OtherDeletes(1), kPageDown, false, {m2, m3, m4}, "1/3", m2},
      {"insert, then paging on",
       OtherInserts(),
       kPageUp,
       false,
       {m1, m2, m3, m4, "Neu von B"},
       "4/5",
       m4},
      {"the shown record deleted, then paging on",
       OtherDeletes(3),
       kPageUp,
       false,
       {m1, m2, m4},
       "3/3",
       m4},
  };
  for (const Interleaving& c : cases) {
    SetUp();
    WriteBytes("SEMA.DAT", Table(4));
    steps = {{c.otherEditorKeys, c.editorKeys}};
    if (c.refused) steps.push_back({"", " "});  // the key that closes the notice
    RunToWait(kPageUp + kPageUp);
    EXPECT_EQ(nextStep, steps.size()) << c.what;
    EXPECT_EQ(otherEditorEnds, std::vector<int>{0}) << c.what;
    EXPECT_EQ(Messages(), c.messages) << c.what;
    if (c.refused) {
      ASSERT_EQ(noticesSeen.size(), 2u) << c.what;
      EXPECT_EQ(noticesSeen[1], NoticeInFrame()) << c.what;
    }
    EXPECT_EQ(ScreenText(1, kNoticeAt.y, 80).find("Datensatz"), std::string::npos)
        << c.what << ": the notice is closed";
    EXPECT_EQ(Counter(), Padded("record: " + c.counter, 15)) << c.what;
    EXPECT_EQ(ShownMessage(), Padded(c.shownMessage, 56)) << c.what;
  }
}

// The other editor empties the table: paging shows it empty.
TEST_F(TwoEditorsTest, PagingOnATableTheOtherEmptied) {
  WriteBytes("SEMA.DAT", Table(2));
  steps = {{kDelete + kDelete + kEscape, kPageDown}};
  RunToWait(kPageUp);
  EXPECT_EQ(otherEditorEnds, std::vector<int>{0});
  EXPECT_EQ(ReadBytes("SEMA.DAT"), "");
  EXPECT_EQ(Counter(), Padded("record: 0/0", 15));
  EXPECT_EQ(ShownMessage(), std::string(56, ' '));
}

// A refused store leaves nothing pending: Escape afterwards asks nothing,
// and the other editor's record stays as it stored it.
TEST_F(TwoEditorsTest, RefusedStoreOnEscapeEndsTheScreen) {
  WriteBytes("SEMA.DAT", Table(4));
  steps = {{OtherStores(3), TypeMessage("Mein Text") + kEscape + "Y"}, {"", " "}};
  RunToEnd(kPageUp + kPageUp);
  ASSERT_EQ(noticesSeen.size(), 2u);
  EXPECT_EQ(noticesSeen[1], NoticeInFrame());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Mailer on line 1", "Mailer on line 2",
                                                  "Anderer Text", "Mailer on line 4"}));
  EXPECT_EQ(textui::OpenWindowCount(), 0);
}

}  // namespace
}  // namespace config_editor
