// The SessionInfo record and the table of supported BBS kinds.
#include "session/session_info.h"

namespace session {
namespace {

const BbsKindEntry kBbsKinds[kBbsKindCount + 1] = {
    {"", "", "", 0},
    {"PROBOARD", "ProBoard 2.0x", "CONFIG.PRO", 2000},
    {"RA", "RemoteAccess 2.0x", "CONFIG.RA", 6331},
    {"RA", "RemoteAccess 1.11", "CONFIG.RA", 3186},
    {"SBBS", "SBBS 1.17-3", "CONFIG.BBS", 9711},
    {"EZY", "EzyCom 1.02", "MESSAGES.EZY", 181248},
};

SessionInfo info;

}  // namespace

const BbsKindEntry& BbsKind(uint8_t number) {
  return kBbsKinds[number <= kBbsKindCount ? number : 0];
}

formats::ExitInfoKind ExitInfoKindOf(uint8_t bbsKind) {
  switch (bbsKind) {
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
void ResetSessionInfoForTesting() { info = SessionInfo{}; }

}  // namespace session
