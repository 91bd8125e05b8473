// The SessionInfo record and the table of supported BBS kinds.
#include "session/session_info.h"

#include "formats/config_bbs_record.h"
#include "formats/config_pro_record.h"
#include "formats/config_ra_record.h"
#include "platform/state_reset.h"

namespace session {
namespace {

// MESSAGES.EZY is only measured: its size identifies EzyCom 1.02.
constexpr int32_t kMessagesEzySize = 181248;

// Row order must follow the kBbs numbers, since BbsKind() indexes by them. Both RA rows name the
// same variable and file, so only the size can tell them apart.
const BbsKindEntry kBbsKinds[kBbsKindCount + 1] = {
    {"", "", "", 0},
    {"PROBOARD", "ProBoard 2.0x", "CONFIG.PRO", formats::kConfigProSize},
    {"RA", "RemoteAccess 2.0x", "CONFIG.RA", formats::kConfigRa2Size},
    {"RA", "RemoteAccess 1.11", "CONFIG.RA", formats::kConfigRa111Size},
    {"SBBS", "SBBS 1.17-3", "CONFIG.BBS", formats::kConfigBbsSize},
    {"EZY", "EzyCom 1.02", "MESSAGES.EZY", kMessagesEzySize},
};

SessionInfo info;

}  // namespace

const BbsKindEntry& BbsKind(uint8_t number) {
  // Numbers above 5 fall back to the empty entry 0, so 6 or 255 never reads past the table.
  return kBbsKinds[number <= kBbsKindCount ? number : 0];
}

formats::ExitInfoKind ExitInfoKindOf(uint8_t bbsKind) {
  switch (bbsKind) {
    // ProBoard shares the RemoteAccess 2 drop-file layout.
    case kBbsProBoard:
    case kBbsRemoteAccess2:
      return formats::ExitInfoKind::kRemoteAccess2;
    case kBbsRemoteAccess111:
      return formats::ExitInfoKind::kRemoteAccess111;
    case kBbsSbbs:
      return formats::ExitInfoKind::kSbbs;
    case kBbsEzyCom:
      return formats::ExitInfoKind::kEzyCom;
    default:
      return formats::ExitInfoKind::kNone;
  }
}

SessionInfo& Info() { return info; }
namespace {

// Never read: it exists so that its initializer registers the reset before main. The reset assigns
// in place, so references obtained from Info() stay valid.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { info = SessionInfo{}; });

}  // namespace

}  // namespace session
