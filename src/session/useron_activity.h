// SetOnlineActivity: the caller's activity in the BBS's list of users online.
#pragma once

#include <string_view>

namespace session {

// Writes text as the caller's activity into the caller's USERON.BBS record.
void SetOnlineActivity(std::string_view text);

}  // namespace session
