// The start-up of the door in its fixed order, the reading of CONFIG.RA for
// the BBS name, the usage text and the farewell.
#include "door/door_startup.h"

#include <vector>

#include "caller_lists/archive_save.h"
#include "door/option_dispatch.h"
#include "door_core/banner.h"
#include "door_core/bbs_name.h"
#include "door_core/class_coloured.h"
#include "door_core/door_config.h"
#include "door_core/door_state.h"
#include "door_core/exclusion_list.h"
#include "formats/config_ra_record.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "platform/host_notice.h"
#include "session/session_init.h"
#include "session/session_output.h"
#include "session/session_startup.h"
#include "session/useron_activity.h"
#include "session/utility.h"

namespace door {
namespace {

// Takes the door from start-up to exit, with State() carrying the directories, the handle mode and
// the BBS name from step to step. RunDoor sets programDirectory before ReadConfig and raDirectory
// before ReadBbsName, because each read builds its path from that field. A run without parameters
// or with /SAVE alone halts before SessionStartup; any other goes through the option dispatch to
// Farewell. When CONFIG.RA cannot be opened or read, FailConfigRa writes the error line first and
// then a reason for the host.
constexpr const char* kUsageText[] = {
    "",
    "Please start MORV only with following parameters:",
    "",
    "          /TODAY          Display list of todays caller",
    "          /WHO            Display list of \"who is online\"",
    "          /SAVE           Save last caller list",
    "    *     /CALLER_LAST    Display list of callers since last logon",
    "    *     /CALLER_NEW     Display list of new users since last logon",
    "    *     /CALLER_DATE    Display list of callers since a special date",
    "",
    "         *  : Need the MORV.DAT created by /SAVE !",
    "",
    "and optional you can set the parameter /HANDLE. Then all usernames",
    "are converted in their aliases!",
    "",
    "",
};

constexpr uint16_t kFarewellDelayMs = 100;

// For the person at the host: the file and its cause, and that RA decides
// where CONFIG.RA is read also when another BBS kind started the door,
// which the error line does not tell.
void GiveConfigRaReason(int error, bool reading) {
  constexpr std::string_view kEveryKind =
      "the door reads the BBS name from CONFIG.RA in the directory that RA names, under every "
      "BBS kind";
  // The value as it was set: raDirectory has been through AddBackslash and would no longer do as
  // the name of a file in the test below.
  const std::string ra = platform::GetEnv("RA");
  const std::string name = State().raDirectory + "CONFIG.RA";
  std::string cause = reading ? platform::FileFailureCause(error, platform::HostPathOf(name),
                                                           formats::kConfigRaSharedSize)
                              : platform::DosErrorCause(error);
  platform::DosFile file;
  // After a read failure RA is not tested for being a file, because CONFIG.RA was already opened
  // through it.
  if (ra.empty()) {
    cause += "; RA is not set";
  } else if (!reading && !platform::DriveIsUnmapped(ra) &&
             platform::DosOpen(ra, platform::kOpenReadOnly, &file) == 0) {
    (void)platform::DosClose(file);  // only asked whether it is a file
    // Replaces the cause instead of adding to it: with RA=C:\RA.EXE the door looked for
    // C:\RA.EXE\CONFIG.RA, and the DOS error for that path would not tell that RA itself is the
    // mistake.
    cause = "RA=" + ra + " names a file, not a directory";
  }
  platform::HostReason(platform::HostPathOf(name), cause + "; " + std::string(kEveryKind));
}

[[noreturn]] void FailConfigRa(int error, std::string_view action) {
  const std::string message = "Error (" + session::TwoDigits(error) + ") " + std::string(action) +
                              " " + State().raDirectory + "CONFIG.RA !";
  WriteClassColoured(message);
  session::SessionWriteLine();
  // The action word also serves as the stage flag, so ReadBbsName must pass exactly "reading"; any
  // other spelling would be explained as a failed opening.
  GiveConfigRaReason(error, action == "reading");
  platform::Halt(0);
}

void ShowRaEnvironment() {
  session::SessionWriteLine();
  WriteClassColoured("RA-Environment ...........: ");
  State().raDirectory = platform::GetEnv("RA");
  session::AddBackslash(State().raDirectory);
  WriteClassColoured(State().raDirectory);
  session::SessionWriteLine();
}

[[noreturn]] void Farewell() {
  session::SessionClearScreen();
  session::SessionWriteLine();
  WriteClassColoured("Back to BBS ...");
  session::SessionDelay(kFarewellDelayMs);
  platform::Halt(0);
}

}  // namespace

void WriteUsageText() {
  for (const char* line : kUsageText) {
    WriteClassColoured(line);
    session::SessionWriteLine();
  }
}

void ReadBbsName() {
  const FileFailure failure = ReadBbsNameFrom(State().raDirectory, &State().bbsName);
  if (!failure) return;
  // FailConfigRa does not return, so of the three stages only a failed close gets as far as
  // RunFileError.
  if (failure.stage == FileStage::kOpening) FailConfigRa(failure.error, "opening");
  if (failure.stage == FileStage::kReading) FailConfigRa(failure.error, "reading");
  platform::RunFileError(failure.error, failure.fileName);
}

void RunDoor() {
  const std::vector<std::string>& parameters = platform::Parameters();

  State().programDirectory = session::GetProgramDirectory();
  ReadConfig();
  // Taken from the whole command line ahead of the dispatch, so that in "/TODAY /HANDLE" the mode
  // is already set when the first option's screen runs.
  State().handleMode = ScanHandleMode(parameters);

  ShowBanner();
  ShowRaEnvironment();
  WriteClassColoured("Reading CONFIG.RA ........: ");
  ReadBbsName();
  WriteClassColoured("Ok!");
  session::SessionWriteLine();
  session::SessionWriteLine();

  // Only an empty command line counts: a lone /HANDLE or an unknown word goes on, opens the
  // session, selects no screen and ends in Farewell.
  if (parameters.empty()) {
    WriteUsageText();
    platform::Halt(0);
  }
  // "/SAVE /TODAY" is no save run; it opens the session, and the dispatch then skips /SAVE and
  // performs /TODAY.
  if (IsSaveRun(parameters)) {
    // The archive run, without opening the caller's line.
    caller_lists::SaveNewCalls();
    platform::Halt(0);
  }

  session::SessionStartup();
  session::SetOnlineActivity("MORV");
  LoadExclusionList(State().programDirectory + "MV_BNAME.CTL");
  DispatchOptions(parameters);
  ReleaseExclusionList();
  Farewell();
}

}  // namespace door
