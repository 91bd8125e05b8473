// The semaphore table screen: one record of SEMA.DAT at a time with its
// line, semaphore file and message; paging, changing, inserting and
// deleting records, every stored change written to the file at once.
#pragma once

namespace config_editor {

// Shown when a store or delete is refused because the record on the screen
// was changed or removed by another editor meanwhile.
inline constexpr const char* kRecordGoneNotice = "\xFE Datensatz anderswo ge\x84ndert/gel\x94scht!";

// Runs until Escape (asking whether to save a changed or new record), then
// closes its windows. A failed file operation ends the program with its
// run-time error.
void SemaphoreEditor();

}  // namespace config_editor
