// SessionStartup: turns the running door into a door session. Detects the
// BBS, reads the drop file, the BBS configuration and the DORINFO file in
// the order of the BBS kind, opens the caller's line and prepares both
// screens. Every failure shows its message locally and ends with code 0.
#include "session/session_startup.h"

#include <string>

#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/host_notice.h"
#include "session/bbs_config.h"
#include "session/bbs_detect.h"
#include "session/dorinfo.h"
#include "session/drop_exitinfo.h"
#include "session/fossil.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_output.h"
#include "session/session_startup_local.h"
#include "session/session_startup_texts.h"
#include "session/session_status.h"

namespace session {
namespace {

// Fills the shared session record in one fixed sequence and halts with a notice where a step
// cannot succeed. The kind found from the environment is stored first, the three readers then add
// their data, and only after that is it settled whether the caller is local or needs a port.
// sessionActive is raised after the port is open, so an earlier end gives SessionShutdown nothing
// to release or write back.
constexpr int32_t kLineRate = 38400;
const char kResetString[] = "\x1B[0;37;40m\x1B[2J\x1B[1;1H";

void ShowBanner() {
  LocalClearScreen();
  BannerText banner = Banner();
  LocalColour(15);
  LocalWriteLine(banner.firstLine);
  LocalColour(10);
  LocalWriteLine(banner.secondStart + std::string(kSessionVersion) + banner.secondEnd);
  LocalColour(15);
  LocalWriteLine(banner.thirdLine);
  LocalWriteLine();
  SessionDelay(100);
  LocalColour(7);
}

[[noreturn]] void ShowNoBbsNotice() {
  LocalColour(7);
  for (const auto& group : NoBbsNotice()) {
    for (const std::string& line : group) LocalWriteLine(line);
    LocalWriteLine();
  }
  platform::HostReason("no supported BBS found", NoBbsFoundCause());
  platform::Halt(0);
}

// The result needs 32 bits: 23:59:59 gives 82800 + 3540 + 59 = 86399.
int32_t SecondsSinceMidnight() {
  platform::DateTime now = platform::Now();
  return static_cast<int32_t>(now.hour) * 3600 + static_cast<int32_t>(now.minute) * 60 + now.second;
}

void OpenLine(const SessionInfo& info) {
  if (!FossilOpen(info.comPort)) {
    StartupFailure(
        {std::string(kMessageMark) + "Fehler: Fossil-Treiber nicht gefunden oder nicht f\x81r COM" +
         std::to_string(info.comPort) + " aktiviert!"},
        {});  // the line's own reason names MORV_COM<n> and the cause
  }
  FossilSetLine(info.comPort, kLineRate, 8, 'N', 1);
}

void ShowTestReport(const SessionInfo& info) {
  LocalWriteLine();
  LocalWriteLine("Infos about the detected parameters:");
  LocalWriteLine();
  LocalWriteLine("System-Path                       : " + info.systemPath);
  LocalWriteLine("Line-Path (where EXITINFO.BBS is) : " + info.linePath);
  LocalWriteLine();
  LocalWriteLine("User                              : " + info.userName);
  LocalWriteLine("SysOp                             : " + info.sysopName);
  LocalWriteLine();
  LocalWriteLine();
  SessionDelay(2000);
}

}  // namespace

void SessionStartup() {
  SessionInfo& info = Info();
  uint8_t kind = kBbsNone;
  std::string systemPath;
  FindBbsByEnvironment(&kind, &systemPath);

  ShowBanner();
  if (kind == kBbsNone) ShowNoBbsNotice();
  info.bbsKind = kind;
  info.systemPath = systemPath;
  LocalWriteLine(DetectionLine(BbsKind(kind).description));

  // DORINFO comes last because its COM port replaces one read earlier: with 3 from MODEM.PRO and
  // COM4 in DORINFO1.DEF, the session uses 4.
  ReadDropFile();
  ReadBbsConfiguration();
  ReadDorInfo();

  info.startSeconds = SecondsSinceMidnight();
  // Port 0 makes the session local, but for EzyCom it stays remote and fails in OpenLine as COM0.
  // The flag is only raised here, so a session already local stays so.
  if (info.comPort == 0 && info.bbsKind != kBbsEzyCom) info.localSession = true;
  if (!info.localSession) OpenLine(info);
  // This must precede the first output to the caller: if the carrier is lost there, the exit
  // handler still writes the drop files back.
  info.sessionActive = true;

  SessionUpdateStatus(true);
  SessionClearScreen();
  SessionSendRaw(kResetString);

  OutputState& output = Output();
  // The tracked state is set to what the reset string leaves on the caller's terminal.
  output.currentForeground = 7;
  output.currentBackground = 0;
  output.blinkBit = 0;
  output.cursorColumn = 1;
  output.cursorRow = 1;

  if (TestMode()) {
    ShowTestReport(info);
    // The report was the sysop's alone: the caller's cursor is still at 1,1.
    output.cursorColumn = 1;
    output.cursorRow = 1;
    platform::CrtGotoXY(1, 1);
  }
}

}  // namespace session
