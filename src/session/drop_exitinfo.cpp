// Finding, reading and writing back the EXITINFO drop files.
//
// EzyCom line 0: the configuration step later counts the line as 1 (for its
// log file), but the drop file is written back under the number it was read
// under (EXITINFO.0), so that no other line's drop file is ever replaced.
#include "session/drop_exitinfo.h"

#include <string>
#include <string_view>
#include <vector>

#include "formats/exit_info_record.h"
#include "platform/dos_file.h"
#include "platform/dos_whole_file.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "platform/state_reset.h"
#include "session/session_info.h"
#include "session/session_startup_local.h"
#include "session/utility.h"
#include "text/text_utility.h"
#include "text/whole_number.h"

namespace session {
namespace {

const char kCallViaMenuType7[] =
    "    Bitte das Door NUR direkt \x81"
    "ber Menu-Typ 7 aufrufen!";

constexpr std::string_view kStartInTheLineDirectory =
    "the BBS starts the door in the line's directory, where it leaves the drop files; the "
    "system directory is the one its environment variable names";

uint8_t dropFileNode = 0;  // EzyCom: the line number EXITINFO.<n> was read under

std::string CurrentDirectoryWithSeparator() {
  std::string directory = platform::CurrentDirectory();
  AddBackslash(directory);
  return directory;
}

// Reads the opened drop file whole into the block of the kind.
int ReadBlockAndClose(platform::DosFile& file, formats::ExitInfoKind kind,
                      formats::ExitInfoBlock* block) {
  *block = formats::NewExitInfoBlock(kind);
  return platform::DosReadAndClose(file, block->bytes.data(), block->bytes.size());
}

// The caller's fields that every layout gives.
void TakeCallerFields(SessionInfo& info) {
  const formats::ExitInfoBlock& block = info.exitInfo;
  info.baudRate = formats::ExitInfoBaudRate(block);
  info.localSession = info.baudRate == 0;
  info.userName = formats::ExitInfoUserName(block);
  info.userAlias = formats::ExitInfoUserAlias(block);
  info.timeLeftMinutes = formats::ExitInfoTimeLeft(block);
}

// EXITINFO.BBS: the current directory first, then the system path.
void ReadExitInfoBbs(SessionInfo& info) {
  platform::DosFile file;
  std::vector<OpenAttempt> tried;
  if (!OpenFirst({"EXITINFO.BBS", info.systemPath + "EXITINFO.BBS"}, &file, &tried)) {
    // The line path is not known yet; the message names the directory that
    // was searched first, the current one.
    std::string notFound = std::string(kMessageMark) +
                           "Fehler: Die EXITINFO.BBS wurde nicht im Line-Pfad " +
                           CurrentDirectoryWithSeparator() + " gefunden!";
    StartupFailure({notFound, "", kCallViaMenuType7},
                   NotFoundReason("EXITINFO.BBS", tried, kStartInTheLineDirectory));
  }
  if (tried.empty()) info.linePath = CurrentDirectoryWithSeparator();
  const formats::ExitInfoKind kind = ExitInfoKindOf(info.bbsKind);
  int result = ReadBlockAndClose(file, kind, &info.exitInfo);
  if (result != 0) {
    StartupFailure({std::string(kMessageMark) + "Fehler (" + TwoDigits(result) +
                    ") beim Lesen von EXITINFO.BBS !"},
                   ReadReason(result, file.hostPath, info.exitInfo.bytes.size()));
  }
  TakeCallerFields(info);
  info.userRecord = formats::ExitInfoUserRecord(info.exitInfo);
}

// EzyCom's EXITINFO.<n>, from the system path; the line path is the current
// directory.
void ReadExitInfoEzy(SessionInfo& info) {
  uint8_t node = 0;
  if (!FindNodeParameter(&node)) {
    StartupFailure({"", std::string(kMessageMark) + "Parameter /N=<Nodenummer> nicht gesetzt!"},
                   {"/N=<line>",
                    "not given; under EzyCom the door reads the drop file "
                    "EXITINFO.<line> of the line that /N= names"});
  }
  info.nodeNumber = node;
  dropFileNode = node;
  std::string name = info.systemPath + "EXITINFO." + std::to_string(node);
  platform::DosFile file;
  const int opened = platform::DosOpen(name, platform::kOpenReadOnly, &file);
  if (opened != 0) {
    StartupFailure({std::string(kMessageMark) + "Fehler: Die Datei " + name + " nicht gefunden!",
                    "", kCallViaMenuType7},
                   NotFoundReason("EXITINFO." + std::to_string(node), {{name, opened}},
                                  "EzyCom leaves the drop file of line " + std::to_string(node) +
                                      " in its system directory (EZY)"));
  }
  info.linePath = CurrentDirectoryWithSeparator();
  int result = ReadBlockAndClose(file, formats::ExitInfoKind::kEzyCom, &info.exitInfo);
  if (result != 0) {
    StartupFailure({std::string(kMessageMark) + "Fehler (" + TwoDigits(result) +
                    ") beim Lesen von " + name + " !"},
                   ReadReason(result, file.hostPath, info.exitInfo.bytes.size()));
  }
  TakeCallerFields(info);
  info.comPort = formats::ExitInfoComPort(info.exitInfo);
}

}  // namespace

bool FindNodeParameter(uint8_t* node) {
  bool found = false;
  for (const std::string& parameter : platform::Parameters()) {
    std::string rest = text::UpperCase(parameter);
    if (rest.empty()) continue;
    rest.erase(0, 1);
    if (rest.rfind("N=", 0) != 0) continue;
    *node = text::DecimalByte(std::string_view(rest).substr(2));
    found = true;
  }
  return found;
}

void ReadDropFile() {
  SessionInfo& info = Info();
  if (info.bbsKind == kBbsEzyCom) {
    ReadExitInfoEzy(info);
  } else {
    ReadExitInfoBbs(info);
  }
}

std::string DropFileWriteBackName() {
  const SessionInfo& info = Info();
  if (info.bbsKind == kBbsEzyCom) return info.linePath + "EXITINFO." + std::to_string(dropFileNode);
  return info.linePath + "EXITINFO.BBS";
}

void WriteBackDropFile() {
  SessionInfo& info = Info();
  formats::ExitInfoBlock& block = info.exitInfo;
  if (!formats::ExitInfoIsWhole(block)) return;  // nothing was read
  formats::SetExitInfoTimeLeft(block, info.timeLeftMinutes);
  std::string contents(block.bytes.begin(), block.bytes.end());
  block = {};
  int result = platform::DosReplaceFile(DropFileWriteBackName(), contents);
  if (result != 0) {
    platform::RunFileError(result, DropFileWriteBackName(),
                           "the caller's minutes left were not written back");
  }
}

void ResetDropFileState() { dropFileNode = 0; }

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetDropFileState);

}  // namespace

}  // namespace session
