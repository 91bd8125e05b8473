// Reading CONFIG.RA, CONFIG.PRO, MODEM.PRO, USERSXI.BBS, SUSERS.BBS,
// CONFIG.BBS, CONSTANT.EZY and the EzyCom configuration. Each is opened
// read-only and read with one read of its exact size; a short file gives
// DOS error 100.
//
//   CONFIG.RA     995 user-file directory (1.11), 1374 sysop, 1410 log file
//   CONFIG.PRO    81 sysop (36 characters, zero-terminated)
//   MODEM.PRO     2 COM port
//   CONFIG.BBS    766 sysop
//   CONSTANT.EZY  50 sysop
//   CONFIG.EZY    86 log directory
#include "session/bbs_config.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/byte_fields.h"
#include "platform/dos_file.h"
#include "session/session_info.h"
#include "session/session_startup_local.h"
#include "session/utility.h"

namespace session {
namespace {

using platform::GetPascalString;

constexpr size_t kConfigRaUserDirectory = 995;
constexpr size_t kConfigRaSysop = 1374;
constexpr size_t kConfigRaLogFile = 1410;
constexpr size_t kWholeText = 255;

std::string Mark() { return std::string(kMessageMark); }

// Opens the first of the names that can be opened; false when none can.
bool OpenFirst(std::initializer_list<std::string> names, platform::DosFile* file,
               std::string* opened = nullptr) {
  for (const std::string& name : names) {
    if (platform::DosOpen(name, platform::kOpenReadOnly, file) == 0) {
      if (opened != nullptr) *opened = name;
      return true;
    }
  }
  return false;
}

// Reads size bytes from the file's position and closes it; 0 or the error.
int ReadAndClose(platform::DosFile& file, std::vector<uint8_t>* block, size_t size) {
  block->assign(size, 0);
  return platform::DosReadAndClose(file, block->data(), size);
}

// Reads record number `record` of a file of fixed-size records.
int ReadRecordAndClose(platform::DosFile& file, uint16_t record, size_t recordSize,
                       std::vector<uint8_t>* block) {
  int result =
      platform::DosSeek(file, static_cast<int64_t>(record) * static_cast<int64_t>(recordSize));
  if (result != 0) {
    platform::DosClose(file);
    return result;
  }
  return ReadAndClose(file, block, recordSize);
}

void ReadRemoteAccess(SessionInfo& info, size_t configSize) {
  platform::DosFile file;
  if (!OpenFirst({info.linePath + "CONFIG.RA", info.systemPath + "CONFIG.RA"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.RA nicht gefunden!"});
  }
  std::vector<uint8_t> config;
  int result = ReadAndClose(file, &config, configSize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG.RA !"});
  info.logFile = GetPascalString(config.data(), kConfigRaLogFile, kWholeText);
  info.sysopName = GetPascalString(config.data(), kConfigRaSysop, 35);
  if (info.bbsKind != kBbsRemoteAccess111) return;

  std::string userDirectory = GetPascalString(config.data(), kConfigRaUserDirectory, kWholeText);
  AddBackslash(userDirectory);
  std::string usersXi = userDirectory + "USERSXI.BBS";
  if (platform::DosOpen(usersXi, platform::kOpenReadOnly, &file) != 0) {
    StartupFailure({Mark() + "Fehler: " + usersXi + " nicht gefunden!"});
  }
  std::vector<uint8_t> record;
  result = ReadRecordAndClose(file, info.userRecord, kUsersXiRecordSize, &record);
  if (result != 0)
    StartupFailure(
        {Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + usersXi + " !"});
}

void ReadProBoard(SessionInfo& info) {
  platform::DosFile file;
  if (!OpenFirst({info.linePath + "CONFIG.PRO", info.systemPath + "CONFIG.PRO"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.PRO nicht gefunden!"});
  }
  std::vector<uint8_t> block;
  int result = ReadAndClose(file, &block, kConfigProSize);
  if (result != 0) {
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + info.linePath +
                    "CONFIG.PRO !"});
  }
  info.logFile = info.systemPath + "PROBOARD.LOG";
  info.sysopName = platform::GetZeroTerminated(block.data(), 81, 36);

  std::string directory;
  if (platform::DosOpen(info.linePath + "MODEM.PRO", platform::kOpenReadOnly, &file) == 0) {
    directory = info.linePath;
  } else if (platform::DosOpen(info.systemPath + "MODEM.PRO", platform::kOpenReadOnly, &file) ==
             0) {
    directory = info.systemPath;
  } else {
    StartupFailure({Mark() + "Fehler: Konnte MODEM.PRO nirgends finden!"});
  }
  result = ReadAndClose(file, &block, kModemProSize);
  if (result != 0) {
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + directory +
                    "MODEM.PRO !"});
  }
  info.comPort = platform::GetU8(block.data(), 2);
}

void ReadSbbs(SessionInfo& info) {
  platform::DosFile file;
  int result = platform::DosOpen(info.systemPath + "SUSERS.BBS", platform::kOpenReadOnly, &file);
  if (result != 0) {
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) +
                    ") beim \x99"
                    "ffnen von " +
                    info.systemPath + "SUSERS.BBS"});
  }
  std::vector<uint8_t> block;
  result = ReadRecordAndClose(file, info.userRecord, kSUsersRecordSize, &block);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von SUSERS.BBS !"});

  if (!OpenFirst({info.linePath + "CONFIG.BBS", info.systemPath + "CONFIG.BBS"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.BBS nicht gefunden!"});
  }
  result = ReadAndClose(file, &block, kConfigBbsSize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG.BBS !"});
  info.sysopName = GetPascalString(block.data(), 766, kWholeText);
  info.logFile = info.linePath + "SBBS.LOG";
}

void ReadEzyCom(SessionInfo& info) {
  platform::DosFile file;
  if (!OpenFirst({info.linePath + "CONSTANT.EZY", info.systemPath + "CONSTANT.EZY"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONSTANT.EZY nicht gefunden!"});
  }
  std::vector<uint8_t> block;
  int result = ReadAndClose(file, &block, kConstantEzySize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONSTANT.EZY !"});
  info.sysopName = GetPascalString(block.data(), 50, kWholeText);

  std::string line = std::to_string(info.nodeNumber);
  if (!OpenFirst({info.linePath + "CONFIG." + line, info.systemPath + "CONFIG." + line,
                  info.linePath + "CONFIG.EZY", info.systemPath + "CONFIG.EZY"},
                 &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.EZY nicht gefunden!"});
  }
  result = ReadAndClose(file, &block, kConfigEzySize);
  if (result != 0) {
    StartupFailure(
        {Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG." + line + " !"});
  }
  std::string logDirectory = GetPascalString(block.data(), 86, kWholeText);
  AddBackslash(logDirectory);
  if (info.nodeNumber == 0) info.nodeNumber = 1;
  info.logFile = logDirectory + "EZY" + std::to_string(info.nodeNumber) + ".LOG";
}

}  // namespace

void ReadBbsConfiguration() {
  SessionInfo& info = Info();
  switch (info.bbsKind) {
    case kBbsProBoard:
      ReadProBoard(info);
      break;
    case kBbsRemoteAccess2:
    case kBbsRemoteAccess111:  // CONFIG.RA is read at the size that identified the version
      ReadRemoteAccess(info, static_cast<size_t>(BbsKind(info.bbsKind).identifyingSize));
      break;
    case kBbsSbbs:
      ReadSbbs(info);
      break;
    case kBbsEzyCom:
      ReadEzyCom(info);
      break;
    default:
      break;
  }
}

}  // namespace session
