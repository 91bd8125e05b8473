// Drawing the who-is-online screen: its head, and a page of up to seven
// lines filled afresh from USERON.BBS, MORV.CFG and SEMA.DAT (who_rows.h).
#pragma once

#include <string>

#include "who_online/who_rows.h"

namespace who_online {

// "Who is online at " + BbsName.
std::string WhoTitle();

// The banner, the title centred and
// underlined, the column line and a rule.
void ShowWhoHeader();

// The head, the filled page, the rule and the key help; starts the redraw
// timer.
void DrawWhoPage(int firstLine);

// The screen row of a page row's first line (1..7: rows 8, 10, ... 20).
int ScreenRowOf(int pageRow);

}  // namespace who_online
