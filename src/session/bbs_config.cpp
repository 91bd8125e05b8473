// Reading CONFIG.RA, CONFIG.PRO, MODEM.PRO, USERSXI.BBS, SUSERS.BBS,
// CONFIG.BBS, CONSTANT.EZY and the EzyCom configuration: where each is
// looked for, and the messages when one is missing or short. Each is opened
// read-only and read with one read of its exact size; a short file gives DOS
// error 100. The records and their fields are in src/formats.
#include "session/bbs_config.h"

#include <string>
#include <vector>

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

// Made a std::string so that + can join the literals and paths that follow it in the messages.
std::string Mark() { return std::string(kMessageMark); }

// Reads the whole record from the file's position and closes the file; 0 or
// the error.
template <typename Record>
int ReadAndClose(platform::DosFile& file, Record* record) {
  // The length comes from the record's own byte array, so Record must have a bytes member of
  // exactly the file record's size. CONFIG.RA is not read through here, because its length depends
  // on the kind of BBS.
  return platform::DosReadAndClose(file, record->bytes.data(), record->bytes.size());
}

// Reads record number `record` of a file of fixed-size records (the record
// only has to be there: nothing of it is kept).
int ReadUserRecordAndClose(platform::DosFile& file, uint16_t record, size_t recordSize) {
  // The record number is turned into a byte position first. The file is closed on both ways out:
  // here by hand when the seek fails, otherwise by DosReadAndClose, so callers must not close it
  // again.
  int result = platform::DosSeek(file, formats::UserRecordPosition(record, recordSize));
  if (result != 0) {
    (void)platform::DosClose(file);  // the seek's error is the one given
    return result;
  }
  // The block only gives the read somewhere to put recordSize bytes and is dropped on return. What
  // counts is whether a full record could be read.
  std::string block(recordSize, '\0');
  return platform::DosReadAndClose(file, block.data(), block.size());
}

// Serves both RemoteAccess kinds. configSize is the number of bytes to read and must not be larger
// than ConfigRaRecord's array, as the read goes straight into it.
void ReadRemoteAccess(SessionInfo& info, size_t configSize) {
  platform::DosFile file;
  std::vector<OpenAttempt> tried;
  // The order is the precedence: a CONFIG.RA in the line path is taken before the one in the
  // system path. The steps after this block need an open file, so they count on StartupFailure not
  // returning.
  if (!OpenFirst({info.linePath + "CONFIG.RA", info.systemPath + "CONFIG.RA"}, &file, &tried)) {
    StartupFailure({Mark() + "Fehler: CONFIG.RA nicht gefunden!"},
                   NotFoundReason("CONFIG.RA", tried));
  }
  formats::ConfigRaRecord config;
  int result = platform::DosReadAndClose(file, config.bytes.data(), configSize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG.RA !"},
                   ReadReason(result, file.hostPath, configSize));
  info.logFile = formats::ConfigRaLogFile(config);
  info.sysopName = formats::ConfigRaSysopName(config);
  // Only kBbsRemoteAccess111 goes on to check the user file; for kBbsRemoteAccess2 the log file
  // and sysop name are all that is taken.
  if (info.bbsKind != kBbsRemoteAccess111) return;

  std::string userDirectory = formats::ConfigRaUserFilesDirectory(config);
  AddBackslash(userDirectory);
  std::string usersXi = userDirectory + "USERSXI.BBS";
  // There is no second place to look, since the directory comes from the configuration just read.
  // file can be used again because the read above closed it.
  result = platform::DosOpen(usersXi, platform::kOpenReadOnly, &file);
  if (result != 0) {
    StartupFailure({Mark() + "Fehler: " + usersXi + " nicht gefunden!"},
                   NotFoundReason("USERSXI.BBS", {{usersXi, result}},
                                  "its directory is the user-file directory in CONFIG.RA"));
  }
  result = ReadUserRecordAndClose(file, info.userRecord, formats::kUsersXiRecordSize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + usersXi + " !"},
                   UserRecordReason(result, usersXi, info.userRecord, formats::kUsersXiRecordSize));
}

// Takes the sysop name from CONFIG.PRO and the port from MODEM.PRO. The log name is not read from
// either: it is fixed as PROBOARD.LOG in the system path.
void ReadProBoard(SessionInfo& info) {
  platform::DosFile file;
  std::vector<OpenAttempt> tried;
  if (!OpenFirst({info.linePath + "CONFIG.PRO", info.systemPath + "CONFIG.PRO"}, &file, &tried)) {
    StartupFailure({Mark() + "Fehler: CONFIG.PRO nicht gefunden!"},
                   NotFoundReason("CONFIG.PRO", tried));
  }
  formats::ConfigProRecord config;
  int result = ReadAndClose(file, &config);
  if (result != 0) {
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + info.linePath +
                    "CONFIG.PRO !"},
                   ReadReason(result, file.hostPath, config.bytes.size()));
  }
  info.logFile = info.systemPath + "PROBOARD.LOG";
  info.sysopName = formats::ConfigProSysopName(config);

  // A list of its own, not tried again: whether it is empty decides below which directory the
  // message names, and a failed attempt for CONFIG.PRO left in it would give the wrong one.
  std::vector<OpenAttempt> modemTried;
  if (!OpenFirst({info.linePath + "MODEM.PRO", info.systemPath + "MODEM.PRO"}, &file,
                 &modemTried)) {
    StartupFailure({Mark() + "Fehler: Konnte MODEM.PRO nirgends finden!"},
                   NotFoundReason("MODEM.PRO", modemTried));
  }
  // The line path's file unless its open failed.
  const std::string& directory = modemTried.empty() ? info.linePath : info.systemPath;
  formats::ModemProRecord modem;
  result = ReadAndClose(file, &modem);
  if (result != 0) {
    StartupFailure(
        {Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von " + directory + "MODEM.PRO !"},
        ReadReason(result, file.hostPath, modem.bytes.size()));
  }
  info.comPort = formats::ModemProComPort(modem);
}

// The user's record is checked before CONFIG.BBS is looked for, so when both are bad the user
// file's error is reported. SUSERS.BBS is tried in the system path alone.
void ReadSbbs(SessionInfo& info) {
  platform::DosFile file;
  int result = platform::DosOpen(info.systemPath + "SUSERS.BBS", platform::kOpenReadOnly, &file);
  const std::string users = info.systemPath + "SUSERS.BBS";
  if (result != 0) {
    // The literal is split after \x99 because a hex escape takes in every hex digit that follows,
    // and the two f's of "ffnen" would become part of it.
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) +
                    ") beim \x99"
                    "ffnen von " +
                    users},
                   NotFoundReason("SUSERS.BBS", {{users, result}}));
  }
  result = ReadUserRecordAndClose(file, info.userRecord, formats::kSUsersRecordSize);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von SUSERS.BBS !"},
                   UserRecordReason(result, users, info.userRecord, formats::kSUsersRecordSize));

  std::vector<OpenAttempt> tried;
  if (!OpenFirst({info.linePath + "CONFIG.BBS", info.systemPath + "CONFIG.BBS"}, &file, &tried)) {
    StartupFailure({Mark() + "Fehler: CONFIG.BBS nicht gefunden!"},
                   NotFoundReason("CONFIG.BBS", tried));
  }
  formats::ConfigBbsRecord config;
  result = ReadAndClose(file, &config);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG.BBS !"},
                   ReadReason(result, file.hostPath, config.bytes.size()));
  info.sysopName = formats::ConfigBbsSysopName(config);
  // The log belongs to the line path here, unlike ProBoard's, which is in the system path.
  info.logFile = info.linePath + "SBBS.LOG";
}

void ReadEzyCom(SessionInfo& info) {
  platform::DosFile file;
  std::vector<OpenAttempt> tried;
  if (!OpenFirst({info.linePath + "CONSTANT.EZY", info.systemPath + "CONSTANT.EZY"}, &file,
                 &tried)) {
    StartupFailure({Mark() + "Fehler: CONSTANT.EZY nicht gefunden!"},
                   NotFoundReason("CONSTANT.EZY", tried));
  }
  formats::ConstantEzyRecord constants;
  int result = ReadAndClose(file, &constants);
  if (result != 0)
    StartupFailure({Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONSTANT.EZY !"},
                   ReadReason(result, file.hostPath, constants.bytes.size()));
  info.sysopName = formats::ConstantEzySysopName(constants);

  // Taken before a node number of 0 is changed to 1 further down. Node 0 therefore looks for
  // CONFIG.0 but logs to EZY1.LOG, while node 3 uses CONFIG.3 and EZY3.LOG.
  std::string line = std::to_string(info.nodeNumber);
  // Drops failed attempts for CONSTANT.EZY, which would otherwise be listed in the reason given
  // for the next file.
  tried.clear();
  // The node's own file wins over the general one even across directories: CONFIG.3 in the system
  // path is taken before CONFIG.EZY in the line path.
  if (!OpenFirst({info.linePath + "CONFIG." + line, info.systemPath + "CONFIG." + line,
                  info.linePath + "CONFIG.EZY", info.systemPath + "CONFIG.EZY"},
                 &file, &tried)) {
    StartupFailure({Mark() + "Fehler: CONFIG.EZY nicht gefunden!"},
                   NotFoundReason("CONFIG." + line + " or CONFIG.EZY", tried));
  }
  formats::ConfigEzyRecord config;
  result = ReadAndClose(file, &config);
  if (result != 0) {
    StartupFailure(
        {Mark() + "Fehler (" + TwoDigits(result) + ") beim Lesen von CONFIG." + line + " !"},
        ReadReason(result, file.hostPath, config.bytes.size()));
  }
  std::string logDirectory = formats::ConfigEzyLogDirectory(config);
  AddBackslash(logDirectory);
  // This changes the shared session info, not a copy, so later users of Info() see node 1 as well.
  // It must come before the log name is built.
  if (info.nodeNumber == 0) info.nodeNumber = 1;
  info.logFile = logDirectory + "EZY" + std::to_string(info.nodeNumber) + ".LOG";
}

}  // namespace

// The BBS kind, both paths, the node number and the user record must be in Info() before this
// call, as the readers build file names and positions from them. The log file and sysop name are
// filled in, for ProBoard the port too.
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
    // A kind without a case is no error: nothing is read and Info() stays as it was.
    default:
      break;
  }
}

}  // namespace session
