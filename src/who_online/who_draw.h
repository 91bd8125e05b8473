// Drawing the who-is-online screen: its head, and a page of up to seven
// lines filled afresh from USERON.BBS, MORV.CFG and SEMA.DAT.
#pragma once

#include <optional>
#include <string>

#include "formats/config_record.h"
#include "formats/useron_record.h"

namespace who_online {

// The banner, the title "Who is online at " + BbsName centred and
// underlined, the column line and a rule.
void ShowWhoHeader();

// The activity text a record's code selects while activity texts are on:
// codes 0..7 a text of the configuration, 255 the record's own text;
// nothing for any other code.
std::optional<std::string> ActivityTextOf(const formats::ConfigRecord& config,
                                          const formats::UserOnRecord& record);

// Fills the page's slots for the lines from firstLine (USERON.BBS read
// afresh, the semaphore lookup, noUserText for empty lines). A USERON.BBS
// that cannot be read ends the program with the DOS error.
void FillWhoPage(int firstLine);

// The head, the filled page, the rule and the key help; starts the redraw
// timer.
void DrawWhoPage(int firstLine);

// The screen row of a page row's first line (1..7: rows 8, 10, ... 20).
int ScreenRowOf(int pageRow);

}  // namespace who_online
