// The semaphore table editor over the table operations of SEMA.DAT.
//
// A record is shown unchanged, changed, or new (started with INS, not yet
// stored). Paging away stores a changed or new record without asking;
// Escape asks. On an empty table a changed field starts a new record, as
// INS would, and DEL only beeps; DEL on a new record drops it and shows the
// record shown before.
//
// Another editor may change the table at the same time. A store or a delete
// is for the record the sysop sees: the one whose bytes are those read, the
// nearest to the shown position when several are, looked up and changed in
// one hold of the writers' lock. When it is gone (removed or changed by the
// other editor) the change is refused with a notice, and the table is shown
// afresh from the file.
#include "config_editor/semaphore_editor.h"

#include <string>

#include "config_editor/editor_files.h"
#include "config_editor/screen_layout.h"
#include "formats/semaphore_table.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "platform/keyboard.h"
#include "platform/pc_colour.h"
#include "platform/speaker.h"
#include "platform/state_reset.h"
#include "text/text_utility.h"
#include "text/whole_number.h"
#include "textui/class_colour_writer.h"
#include "textui/fields.h"
#include "textui/menu.h"
#include "textui/windows.h"

namespace config_editor {
namespace {

using formats::SemaphoreRecord;
namespace layout = semaphore_screen_layout;

struct EditorState {
  SemaphoreRecord buffer;
  SemaphoreRecord shown;  // the record at currentRecord as read from the file
  int recordCount = 0;
  int currentRecord = 0;  // 0 on an empty table
  bool isNew = false;
  bool isChanged = false;
  int lastField = 1;
};

EditorState state;

void Beep() { platform::Tone(1500, 50); }

// A failed file operation ends the program with its error.
void Check(int rc) {
  if (rc != 0) platform::RunFileError(rc, SemaphoreTableName());
}

int CountRecords() {
  int count = 0;
  Check(formats::CountSemaphoreRecords(SemaphoreTableName(), &count));
  return count;
}

// Reads record n into the buffer; false when the table ends before it (the
// buffer then holds the last record there is).
bool ReadRecord(int n) {
  bool endOfFile = false;
  Check(formats::ReadSemaphoreRecord(SemaphoreTableName(), n, &state.buffer, &endOfFile));
  state.shown = state.buffer;
  return !endOfFile;
}

void ClearBuffer() {
  formats::SetSemaphoreLine(state.buffer, "");
  formats::SetSemaphoreName(state.buffer, "");
  formats::SetSemaphoreMessage(state.buffer, "");
}

// No record to show (the table is empty): the fields and the record as read both empty.
void ShowNoRecord() {
  ClearBuffer();
  state.shown = state.buffer;
}

// The record shown is no longer in the table: the notice, until a key, then
// the table as the file holds it now, at the same position where it still
// reaches that far.
void RefuseChange() {
  textui::OpenWindow(layout::kNoticeWindow, kPlainWindow);
  platform::CrtGotoXY(layout::kNoticeAt.x, layout::kNoticeAt.y);
  textui::WriteClassColoured(kRecordGoneNotice);
  (void)platform::ReadKey();
  textui::CloseWindow(true);
  state.isNew = false;
  state.isChanged = false;
  state.recordCount = CountRecords();
  if (state.currentRecord > state.recordCount) state.currentRecord = state.recordCount;
  if (state.currentRecord == 0 && state.recordCount > 0) state.currentRecord = 1;
  if (state.currentRecord == 0) {
    ShowNoRecord();
  } else {
    ReadRecord(state.currentRecord);
  }
}

// Appends a new record, or replaces the shown one wherever it is now; false
// when the shown one is gone and the change was refused.
bool StoreRecord() {
  formats::SemaphoreChange change;
  if (state.isNew) {
    Check(formats::AppendSemaphoreRecord(SemaphoreTableName(), state.buffer, &change));
  } else {
    Check(formats::ReplaceShownSemaphoreRecord(SemaphoreTableName(), state.shown,
                                               state.currentRecord, state.buffer, &change));
    if (change.position == 0) {
      RefuseChange();
      return false;
    }
    state.currentRecord = change.position;
    state.shown = state.buffer;
  }
  state.recordCount = change.count;
  state.isNew = false;
  state.isChanged = false;
  return true;
}

bool StorePendingChanges() {
  if (state.isChanged || state.isNew) return StoreRecord();
  return true;
}

// Paging goes on from where the shown record stands now, which another
// editor's changes may have moved, or from its position when it is gone; the
// count is the file's.
void FollowShownRecord() {
  if (state.currentRecord < 1) return;
  formats::SemaphoreChange now;
  Check(formats::FindSemaphoreRecord(SemaphoreTableName(), state.shown, state.currentRecord, &now));
  state.recordCount = now.count;
  if (now.position != 0) state.currentRecord = now.position;
  if (state.currentRecord > state.recordCount) state.currentRecord = state.recordCount;
  if (state.currentRecord == 0) {  // the other editor emptied the table
    ShowNoRecord();
  }
}

void NextRecord() {
  if (!StorePendingChanges()) return;
  FollowShownRecord();
  ++state.currentRecord;
  if (!ReadRecord(state.currentRecord)) {
    --state.currentRecord;
    Beep();
  }
  state.isChanged = false;
}

void PreviousRecord() {
  bool storingNew = state.isNew;
  if (!StorePendingChanges()) return;
  FollowShownRecord();
  if (state.currentRecord <= 1) {
    // At the start of the table. A new record just stored is read back; on
    // an empty table it has become record 1.
    if (state.currentRecord == 0 && state.recordCount > 0) state.currentRecord = 1;
    if (storingNew && state.currentRecord == 1) ReadRecord(1);
    Beep();
    return;
  }
  --state.currentRecord;
  ReadRecord(state.currentRecord);
  state.isChanged = false;
}

void FirstRecord() {
  if (!StorePendingChanges()) return;
  state.currentRecord = 1;
  if (state.recordCount == 0) {
    state.currentRecord = 0;
    ShowNoRecord();
    Beep();
  } else {
    ReadRecord(1);
    state.isChanged = false;
  }
}

void NewRecord() {
  state.isNew = true;
  ClearBuffer();
}

void DeleteRecord() {
  if (state.isNew) {
    // Drop the unsaved record; the stored one shown before stays.
    state.isNew = false;
    state.isChanged = false;
    if (state.currentRecord >= 1) {
      ReadRecord(state.currentRecord);
    } else {
      ShowNoRecord();
    }
    return;
  }
  if (state.currentRecord == 0) {
    Beep();  // nothing to delete
    return;
  }
  formats::SemaphoreChange change;
  Check(formats::RemoveShownSemaphoreRecord(SemaphoreTableName(), state.shown, state.currentRecord,
                                            &change));
  if (change.position == 0) {
    RefuseChange();
    return;
  }
  state.isChanged = false;
  state.recordCount = change.count;
  FirstRecord();
}

// The three fields, one item each, with the record keys.
const textui::Menu& FieldMenu() {
  static const textui::Menu menu{
      .at = layout::kMenuAt,
      .colours = kMenuColours,
      .items = {{" LINE           ", ""}, {" SEMAPHORE      ", ""}, {" MESSAGE        ", ""}},
      .recordKeysOn = true};
  return menu;
}

void DrawScreen() {
  const textui::WindowPlace& window = layout::kRecordWindow;
  textui::OpenWindow(window, kZoomingWindow);
  textui::OpenWindow(layout::kCounterBox, kZoomingWindow);
  const char* keys[] = {"ESC       = Back to Mainmenu", "PAGE UP   = Next Record  ",
                        "PAGE DOWN = Record Before", "INS       = New Record ",
                        "DEL       = Delete Record"};
  for (int i = 0; i < 5; ++i) {
    platform::CrtGotoXY(layout::kLegendAt.x, layout::kLegendAt.y + i);
    textui::WriteClassColoured(keys[i]);
  }
  // A rule between the items and the values, from the top to the bottom edge of the frame.
  platform::CrtTextColor(platform::kLightBlue);
  const int bottom = window.y + window.rows + 1;
  for (int row = window.y; row <= bottom; ++row) {
    platform::CrtGotoXY(layout::kRuleColumn, row);
    platform::CrtWrite(row == window.y ? "\xC2" : row == bottom ? "\xC1" : "\xB3");
  }
}

void ShowCounter() {
  const textui::ScreenPosition& at = layout::kCounterAt;
  platform::CrtTextBackground(platform::kBlack);
  // Blank up to the box's frame, so a shorter counter leaves nothing behind.
  platform::CrtGotoXY(at.x, at.y);
  platform::CrtWrite(text::RepeatChar(' ', 16));
  platform::CrtGotoXY(at.x, at.y);
  textui::WriteClassColoured("record: ");
  int shown = state.isNew ? state.recordCount + 1 : state.currentRecord;
  int total = state.isNew ? state.recordCount + 1 : state.recordCount;
  platform::CrtTextColor(platform::kYellow);
  platform::CrtWrite(std::to_string(shown));
  platform::CrtTextColor(platform::kLightCyan);
  platform::CrtWrite("/");
  platform::CrtTextColor(platform::kYellow);
  platform::CrtWrite(std::to_string(total));
}

void ShowFields() {
  for (const layout::ValuePlace* value : {&layout::kLine, &layout::kSemaphore, &layout::kMessage}) {
    platform::CrtGotoXY(value->field.at.x, value->field.at.y);
    platform::CrtWrite(text::RepeatChar(' ', value->shownWidth));
  }
  const struct {
    const layout::ValuePlace& place;
    std::string text;
  } values[] = {{layout::kLine, formats::SemaphoreLine(state.buffer)},
                {layout::kSemaphore, formats::SemaphoreName(state.buffer)},
                {layout::kMessage, formats::SemaphoreMessage(state.buffer)}};
  for (const auto& value : values) {
    platform::CrtGotoXY(value.place.field.at.x, value.place.field.at.y);
    textui::WriteClassColoured(value.text);
  }
}

// A change of letter case alone does not count as a change.
void NoteChange(const std::string& before, const std::string& after) {
  if (text::UpperCase(before) != text::UpperCase(after)) state.isChanged = true;
}

std::string EditText(const layout::ValuePlace& place, const std::string& text) {
  return textui::TextField(place.field, kEntryStyle, text);
}

void EditLine() {
  std::string previous = formats::SemaphoreLine(state.buffer);
  std::string line = EditText(layout::kLine, previous).substr(0, formats::kSemaphoreLineMax);
  NoteChange(previous, line);
  int32_t number = 0;
  if (text::ParseWholeNumber(line, &number)) {
    if (number > 255 || number < 1) line = previous;
  } else if (text::UpperCase(line) == "ALL") {
    line = "ALL";
  } else {
    line = previous;
  }
  formats::SetSemaphoreLine(state.buffer, line);
}

void EditName() {
  std::string previous = formats::SemaphoreName(state.buffer);
  std::string name = EditText(layout::kSemaphore, previous).substr(0, formats::kSemaphoreNameMax);
  NoteChange(previous, name);
  formats::SetSemaphoreName(state.buffer, name);
}

void EditMessage() {
  std::string previous = formats::SemaphoreMessage(state.buffer);
  std::string message =
      EditText(layout::kMessage, previous).substr(0, formats::kSemaphoreMessageMax);
  NoteChange(previous, message);
  formats::SetSemaphoreMessage(state.buffer, message);
}

void AskToSave() {
  textui::OpenWindow(layout::kSaveQuestionWindow, kPlainWindow);
  platform::CrtGotoXY(layout::kSaveQuestionAt.x, layout::kSaveQuestionAt.y);
  textui::WriteClassColoured("This record is changed! SAVE ? (Y/N): ");
  uint8_t key = platform::ReadKey();
  if (key == 'Y' || key == 'y') (void)StoreRecord();
  textui::CloseWindow(true);
}

}  // namespace

void SemaphoreEditor() {
  state = EditorState{};
  DrawScreen();
  Check(CreateSemaphoreTableIfMissing());
  state.recordCount = CountRecords();
  state.currentRecord = 0;
  NextRecord();
  for (;;) {
    ShowCounter();
    ShowFields();
    int choice = textui::MenuSelect(FieldMenu(), state.lastField);
    if (choice == textui::kMenuEscape) {
      if (state.isNew || state.isChanged) AskToSave();
      break;
    }
    switch (choice) {
      case 1:
        EditLine();
        break;
      case 2:
        EditName();
        break;
      case 3:
        EditMessage();
        break;
      case textui::kMenuPageUp:
        NextRecord();
        break;
      case textui::kMenuPageDown:
        PreviousRecord();
        break;
      case textui::kMenuInsert:
        NewRecord();
        break;
      case textui::kMenuDelete:
        DeleteRecord();
        break;
      default:
        break;
    }
    // A change on an empty table has no record to replace: it starts a new one.
    if (state.isChanged && state.currentRecord == 0) state.isNew = true;
    state.lastField = choice >= 1 && choice <= 3 ? choice : 1;
  }
  textui::CloseWindow(true);
  textui::CloseWindow(true);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { state = EditorState{}; });

}  // namespace

}  // namespace config_editor
