// What the who-is-online screen shows for its lines, as data: the page's
// slots filled from USERON.BBS, MORV.CFG and SEMA.DAT, and the row of each
// line that both the screen's drawing and the export take.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "door_core/file_failure.h"
#include "formats/config_record.h"
#include "formats/useron_record.h"
#include "who_online/who_page.h"

namespace who_online {

// One line as the screen shows it.
struct WhoRow {
  int line = 0;
  bool online = false;  // a user is shown on the line
  std::string name;     // the user's name, or the alias under /HANDLE
  std::string location;
  uint16_t rate = 0;           // connect rate; 0 for a local user
  std::string rateText;        // the rate, or localText for a local user while localTextOn
  bool activityShown = false;  // on an empty line always; for a user while activity texts are on
  std::string activityText;    // the activity or semaphore text, or noUserText
};

// The activity text a record's code selects while activity texts are on:
// codes 0..7 a text of the configuration, 255 the record's own text;
// nothing for any other code.
std::optional<std::string> ActivityTextOf(const formats::ConfigRecord& config,
                                          const formats::UserOnRecord& record);

// Fills the page's slots for the lines from firstLine: USERON.BBS read
// afresh (empty names and names on the ExclusionList left out), the
// semaphore lookup, noUserText for empty lines. Gives back the failure of
// reading USERON.BBS or SEMA.DAT.
door::FileFailure FillWhoPage(int firstLine);

// The row of a line of the filled page.
WhoRow RowOfLine(const WhoPage& page, int line);

// Calls visit with the row of every line 1 to N (the configured number of
// lines), the page state filled afresh page by page as the screen fills it,
// so that each semaphore record applies to the pages it applies to there.
door::FileFailure ForEachWhoRow(const std::function<void(const WhoRow& row)>& visit);

}  // namespace who_online
