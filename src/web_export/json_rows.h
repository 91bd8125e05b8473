// The JSON object of each list's row, one line each, its fields in a fixed
// order under the names morv(1) documents:
//   today:   name line baud local logOn logOff timesCalled location
//   archive: name line baud local date logOn logOff timesCalled location
//   who:     line online name location baud local activity
#pragma once

#include <string>

#include "caller_lists/caller_row.h"
#include "who_online/who_rows.h"

namespace web_export {

std::string JsonOfTodayRow(const caller_lists::CallerRow& row);
std::string JsonOfArchivedRow(const caller_lists::CallerRow& row);
std::string JsonOfWhoRow(const who_online::WhoRow& row);

}  // namespace web_export
