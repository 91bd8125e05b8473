// Finding, reading and writing back the EXITINFO drop files.
//
// EzyCom line 0: the configuration step later counts the line as 1 (for its
// log file), but the drop file is written back under the number it was read
// under (EXITINFO.0), so that no other line's drop file is ever replaced.
#include "session/drop_exitinfo.h"

#include <vector>

#include "platform/byte_fields.h"
#include "platform/dos_file.h"
#include "platform/dos_whole_file.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "session/bbs_decimal.h"
#include "session/session_info.h"
#include "session/session_startup_local.h"
#include "session/utility.h"

namespace session {
namespace {

using platform::GetPascalString;
using platform::GetU16;
using platform::GetU8;

constexpr size_t kNameLength = 35;
const char kCallViaMenuType7[] =
    "    Bitte das Door NUR direkt \x81"
    "ber Menu-Typ 7 aufrufen!";

uint8_t dropFileNode = 0;  // EzyCom: the line number EXITINFO.<n> was read under

std::string CurrentDirectoryWithSeparator() {
  std::string directory = platform::CurrentDirectory();
  AddBackslash(directory);
  return directory;
}

std::vector<uint8_t>& BlockOfKind(SessionInfo& info) {
  switch (info.bbsKind) {
    case kBbsRemoteAccess111:
      return info.exitInfoRa111;
    case kBbsSbbs:
      return info.exitInfoSbbs;
    case kBbsEzyCom:
      return info.exitInfoEzy;
    default:
      return info.exitInfo;
  }
}

size_t SizeOfKind(uint8_t kind) {
  switch (kind) {
    case kBbsRemoteAccess111:
      return kExitInfoRa111Size;
    case kBbsSbbs:
      return kExitInfoSbbsSize;
    case kBbsEzyCom:
      return kExitInfoEzySize;
    default:
      return kExitInfoSize;
  }
}

size_t MinutesOffsetOfKind(uint8_t kind) {
  switch (kind) {
    case kBbsRemoteAccess111:
    case kBbsSbbs:
      return kExitInfoShortMinutesOffset;
    case kBbsEzyCom:
      return kExitInfoEzyMinutesOffset;
    default:
      return kExitInfoMinutesOffset;
  }
}

// EXITINFO.BBS: the current directory first, then the system path.
void ReadExitInfoBbs(SessionInfo& info) {
  platform::DosFile file;
  if (platform::DosOpen("EXITINFO.BBS", platform::kOpenReadOnly, &file) == 0) {
    info.linePath = CurrentDirectoryWithSeparator();
  } else if (platform::DosOpen(info.systemPath + "EXITINFO.BBS", platform::kOpenReadOnly, &file) !=
             0) {
    // The line path is not known yet; the message names the directory that
    // was searched first, the current one.
    std::string notFound = std::string(kMessageMark) +
                           "Fehler: Die EXITINFO.BBS wurde nicht im Line-Pfad " +
                           CurrentDirectoryWithSeparator() + " gefunden!";
    StartupFailure({notFound, "", kCallViaMenuType7});
  }
  std::vector<uint8_t>& block = BlockOfKind(info);
  block.assign(SizeOfKind(info.bbsKind), 0);
  int result = platform::DosReadAndClose(file, block.data(), block.size());
  if (result != 0) {
    StartupFailure({std::string(kMessageMark) + "Fehler (" + TwoDigits(result) +
                    ") beim Lesen von EXITINFO.BBS !"});
  }
  const uint8_t* bytes = block.data();
  info.baudRate = GetU16(bytes, 0);
  info.localSession = info.baudRate == 0;
  info.userName = GetPascalString(bytes, 241, kNameLength);
  if (info.bbsKind == kBbsRemoteAccess111 || info.bbsKind == kBbsSbbs) {
    info.userRecord = GetU16(bytes, 445);
    info.userAlias = info.userName;
    info.timeLeftMinutes = GetU16(bytes, kExitInfoShortMinutesOffset);
  } else {
    info.userAlias = GetPascalString(bytes, 507, kNameLength);
    info.timeLeftMinutes = GetU16(bytes, kExitInfoMinutesOffset);
  }
}

// EzyCom's EXITINFO.<n>, from the system path; the line path is the current
// directory.
void ReadExitInfoEzy(SessionInfo& info) {
  uint8_t node = 0;
  if (!FindNodeParameter(&node)) {
    StartupFailure({"", std::string(kMessageMark) + "Parameter /N=<Nodenummer> nicht gesetzt!"});
  }
  info.nodeNumber = node;
  dropFileNode = node;
  std::string name = info.systemPath + "EXITINFO." + std::to_string(node);
  platform::DosFile file;
  if (platform::DosOpen(name, platform::kOpenReadOnly, &file) != 0) {
    StartupFailure({std::string(kMessageMark) + "Fehler: Die Datei " + name + " nicht gefunden!",
                    "", kCallViaMenuType7});
  }
  info.linePath = CurrentDirectoryWithSeparator();
  info.exitInfoEzy.assign(kExitInfoEzySize, 0);
  int result = platform::DosReadAndClose(file, info.exitInfoEzy.data(), info.exitInfoEzy.size());
  if (result != 0) {
    StartupFailure({std::string(kMessageMark) + "Fehler (" + TwoDigits(result) +
                    ") beim Lesen von " + name + " !"});
  }
  const uint8_t* bytes = info.exitInfoEzy.data();
  info.baudRate = GetU16(bytes, 0);
  info.localSession = info.baudRate == 0;
  info.comPort = GetU8(bytes, 4);
  info.userName = GetPascalString(bytes, 9, kNameLength);
  info.userAlias = GetPascalString(bytes, 45, kNameLength);
  info.timeLeftMinutes = GetU16(bytes, kExitInfoEzyMinutesOffset);
}

}  // namespace

bool FindNodeParameter(uint8_t* node) {
  bool found = false;
  for (const std::string& parameter : platform::Parameters()) {
    std::string rest = UpperCase(parameter);
    if (rest.empty()) continue;
    rest.erase(0, 1);
    if (rest.rfind("N=", 0) != 0) continue;
    *node = DecimalByte(std::string_view(rest).substr(2));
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
  std::vector<uint8_t>& block = BlockOfKind(info);
  if (block.size() != SizeOfKind(info.bbsKind)) return;  // nothing was read
  platform::PutU16(block.data(), MinutesOffsetOfKind(info.bbsKind), info.timeLeftMinutes);
  std::string contents(block.begin(), block.end());
  block.clear();
  block.shrink_to_fit();
  int result = platform::DosReplaceFile(DropFileWriteBackName(), contents);
  if (result != 0) platform::RunError(result);
}

void ResetDropFileState() { dropFileNode = 0; }

}  // namespace session
