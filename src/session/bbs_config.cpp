// Reading CONFIG.RA, CONFIG.PRO, MODEM.PRO, USERSXI.BBS, SUSERS.BBS,
// CONFIG.BBS, CONSTANT.EZY and the EzyCom configuration: where each is
// looked for, and the messages when one is missing or short. Each is opened
// read-only and read with one read of its exact size; a short file gives DOS
// error 100. The records and their fields are in src/formats.
#include "session/bbs_config.h"

#include <initializer_list>
#include <string>

#include "formats/config_bbs_record.h"
#include "formats/config_ezy_record.h"
#include "formats/config_pro_record.h"
#include "formats/config_ra_record.h"
#include "formats/constant_ezy_record.h"
#include "formats/modem_pro_record.h"
#include "formats/user_file_records.h"
#include "platform/dos_file.h"
#include "session/session_info.h"
#include "session/session_startup_local.h"
#include "session/utility.h"

namespace session {
namespace {

// Reads the configuration files of the BBS kind already found and copies the fields the door needs
// into SessionInfo. ReadBbsConfiguration chooses one reader by kind; the reader opens its files in
// order of preference, reads a whole record from each and hands a failure to StartupFailure. The
// readers count on that call not returning, since they go on to use the file or record without
// another check. The line path, system path, user record and node number must be set before, and
// both paths must end in a separator because file names are appended directly.
std::string Mark() { return std::string(kMessageMark); }

// Opens the first of the names that can be opened; false when none can.
bool OpenFirst(std::initializer_list<std::string> names, platform::DosFile* file,
               std::string* opened = nullptr) {
  // The order of the list is the order of preference. Any open error moves on to the next name,
  // not just a missing file, while a file that opens but is too short is not passed over later.
  for (const std::string& name : names) {
    if (platform::DosOpen(name, platform::kOpenReadOnly, file) == 0) {
      if (opened != nullptr) *opened = name;
      return true;
    }
  }
  return false;
}

// Reads the whole record from the file's position and closes the file; 0 or
// the error.
template <typename Record>
int ReadAndClose(platform::DosFile& file, Record* record) {
  // The size comes from the record type's own byte array, so the type passed in decides how much
  // the file must hold.
  return platform::DosReadAndClose(file, record->bytes.data(), record->bytes.size());
}

// Reads record number `record` of a file of fixed-size records (the record
// only has to be there: nothing of it is kept).
int ReadUserRecordAndClose(platform::DosFile& file, uint16_t record, size_t recordSize) {
  // Records count from 0: with 253 bytes each, record 100 starts at byte 25300 and the file must
  // reach 25553.
  int result = platform::DosSeek(file, formats::UserRecordPosition(record, recordSize));
  if (result != 0) {
    (void)platform::DosClose(file);  // the seek's error is the one given
    return result;
  }
  // The buffer exists so that the full record has to be read; a file ending inside it gives an
  // error instead of passing.
  std::string block(recordSize, '\0');
  return platform::DosReadAndClose(file, block.data(), block.size());
}

// Both RemoteAccess versions share one record type, and configSize tells how many bytes of it the
// file must supply. It must not exceed the record's buffer.
void ReadRemoteAccess(SessionInfo& info, size_t configSize) {
  platform::DosFile file;
  if (!OpenFirst({info.linePath + "CONFIG.RA", info.systemPath + "CONFIG.RA"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.RA nicht gefunden!"});
  }
  formats::ConfigRaRecord config;
  int result = platform::DosReadAndClose(file, config.bytes.data(), configSize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG.RA !"});
  info.logFile = formats::ConfigRaLogFile(config);
  info.sysopName = formats::ConfigRaSysopName(config);
  if (info.bbsKind != kBbsRemoteAccess111) return;

  std::string userDirectory = formats::ConfigRaUserFilesDirectory(config);
  // This has to come before the file name is appended. An empty directory becomes the root, so the
  // file is then looked for as /USERSXI.BBS.
  AddBackslash(userDirectory);
  std::string usersXi = userDirectory + "USERSXI.BBS";
  // The file variable can be used again here because the read above has closed it.
  if (platform::DosOpen(usersXi, platform::kOpenReadOnly, &file) != 0) {
    StartupFailure({Mark() + "Fehler: " + usersXi + " nicht gefunden!"});
  }
  result = ReadUserRecordAndClose(file, info.userRecord, formats::kUsersXiRecordSize);
  if (result != 0)
    StartupFailure(
        {Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + usersXi + " !"});
}

void ReadProBoard(SessionInfo& info) {
  platform::DosFile file;
  if (!OpenFirst({info.linePath + "CONFIG.PRO", info.systemPath + "CONFIG.PRO"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.PRO nicht gefunden!"});
  }
  formats::ConfigProRecord config;
  int result = ReadAndClose(file, &config);
  if (result != 0) {
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + info.linePath +
                    "CONFIG.PRO !"});
  }
  info.logFile = info.systemPath + "PROBOARD.LOG";
  info.sysopName = formats::ConfigProSysopName(config);

  std::string directory;
  // The two places are tried one by one instead of through OpenFirst, because the message for a
  // short file names the directory it was found in.
  if (platform::DosOpen(info.linePath + "MODEM.PRO", platform::kOpenReadOnly, &file) == 0) {
    directory = info.linePath;
  } else if (platform::DosOpen(info.systemPath + "MODEM.PRO", platform::kOpenReadOnly, &file) ==
             0) {
    directory = info.systemPath;
  } else {
    StartupFailure({Mark() + "Fehler: Konnte MODEM.PRO nirgends finden!"});
  }
  formats::ModemProRecord modem;
  result = ReadAndClose(file, &modem);
  if (result != 0) {
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + directory +
                    "MODEM.PRO !"});
  }
  info.comPort = formats::ModemProComPort(modem);
}

void ReadSbbs(SessionInfo& info) {
  platform::DosFile file;
  // The user file is checked before CONFIG.BBS, so when both are missing this is the message
  // shown. It has one place only, the system path, and its message carries the DOS error number.
  int result = platform::DosOpen(info.systemPath + "SUSERS.BBS", platform::kOpenReadOnly, &file);
  if (result != 0) {
    // Byte 99h is the capital O umlaut in code page 437. The literal is split after it because a
    // hex escape takes in all hex digits that follow, and the next letter, f, is one.
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) +
                    ") beim \x99"
                    "ffnen von " +
                    info.systemPath + "SUSERS.BBS"});
  }
  result = ReadUserRecordAndClose(file, info.userRecord, formats::kSUsersRecordSize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von SUSERS.BBS !"});

  if (!OpenFirst({info.linePath + "CONFIG.BBS", info.systemPath + "CONFIG.BBS"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.BBS nicht gefunden!"});
  }
  formats::ConfigBbsRecord config;
  result = ReadAndClose(file, &config);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG.BBS !"});
  info.sysopName = formats::ConfigBbsSysopName(config);
  // The log's name is fixed and it lies in the line path, unlike ProBoard's, which lies in the
  // system path.
  info.logFile = info.linePath + "SBBS.LOG";
}

void ReadEzyCom(SessionInfo& info) {
  platform::DosFile file;
  if (!OpenFirst({info.linePath + "CONSTANT.EZY", info.systemPath + "CONSTANT.EZY"}, &file)) {
    StartupFailure({Mark() + "Fehler: CONSTANT.EZY nicht gefunden!"});
  }
  formats::ConstantEzyRecord constants;
  int result = ReadAndClose(file, &constants);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONSTANT.EZY !"});
  info.sysopName = formats::ConstantEzySysopName(constants);

  std::string line = std::to_string(info.nodeNumber);
  // Both names with the line number come before either general one: CONFIG.2 in the system path
  // wins over CONFIG.EZY in the line path.
  if (!OpenFirst({info.linePath + "CONFIG." + line, info.systemPath + "CONFIG." + line,
                  info.linePath + "CONFIG.EZY", info.systemPath + "CONFIG.EZY"},
                 &file)) {
    StartupFailure({Mark() + "Fehler: CONFIG.EZY nicht gefunden!"});
  }
  formats::ConfigEzyRecord config;
  result = ReadAndClose(file, &config);
  if (result != 0) {
    StartupFailure(
        {Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG." + line + " !"});
  }
  std::string logDirectory = formats::ConfigEzyLogDirectory(config);
  AddBackslash(logDirectory);
  if (info.nodeNumber == 0) info.nodeNumber = 1;
  info.logFile = logDirectory + "EZY" + std::to_string(info.nodeNumber) + ".LOG";
}

}  // namespace

// A kind without a reader, such as none found, reads nothing and leaves the session information as
// it was.
void ReadBbsConfiguration() {
  SessionInfo& info = Info();
  switch (info.bbsKind) {
    case kBbsProBoard:
      ReadProBoard(info);
      break;
    case kBbsRemoteAccess2:
      ReadRemoteAccess(info, formats::kConfigRa2Size);
      break;
    case kBbsRemoteAccess111:
      ReadRemoteAccess(info, formats::kConfigRa111Size);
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
