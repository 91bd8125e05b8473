// Reading DORINFO1.DEF, searching SBBS's DORINFO?.DEF files, and rewriting
// the caller's DORINFO file with the minutes left: the eleven lines go into
// the .TMP file beside it, which is then renamed over the .DEF, so the BBS
// never finds the file missing or half written.
#include "session/dorinfo.h"

#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/exit_chain.h"
#include "platform/text_file.h"
#include "session/session_info.h"
#include "session/session_startup_local.h"
#include "session/utility.h"
#include "text/whole_number.h"

namespace session {
namespace {

constexpr int kCarriedLines = 10;

// Reads the next line; a read error ends the program.
std::string ReadLineOrFail(platform::TextReader& reader) {
  std::string line;
  int result = platform::TextReadLine(reader, &line);
  if (result != 0) platform::RunError(result);
  return line;
}

void CloseOrFail(platform::TextReader& reader) {
  int result = platform::TextCloseRead(reader);
  if (result != 0) platform::RunError(result);
}

// Lines 1 to 4 (the COM port from line 4); then, when wanted, lines 5 to 8
// with the caller's name from 7 and 8.
uint8_t ReadComPort(platform::TextReader& reader, std::string* callerName) {
  std::string line;
  for (int i = 1; i <= 4; ++i) line = ReadLineOrFail(reader);
  uint8_t comPort = DorInfoComPort(line);
  if (callerName != nullptr) {
    ReadLineOrFail(reader);
    ReadLineOrFail(reader);
    std::string first = ReadLineOrFail(reader);
    std::string last = ReadLineOrFail(reader);
    *callerName = first + " " + last;
  }
  return comPort;
}

void ReadDorInfo1(SessionInfo& info) {
  platform::TextReader reader;
  if (platform::TextOpenRead(info.linePath + "DORINFO1.DEF", &reader) != 0 &&
      platform::TextOpenRead(info.systemPath + "DORINFO1.DEF", &reader) != 0) {
    StartupFailureWritten(
        {std::string(kMessageMark) + "Fehler: Konnte DORINFO1.DEF nirgends finden!"});
  }
  info.comPort = ReadComPort(reader, nullptr);
  CloseOrFail(reader);
}

void SearchSbbsDorInfo(SessionInfo& info) {
  std::vector<std::string> names;
  if (platform::DosFindAll(info.systemPath + "DORINFO?.DEF", &names) != 0) names.clear();
  std::string wanted = UpperCase(info.userName);
  for (const std::string& name : names) {
    platform::TextReader reader;
    if (platform::TextOpenRead(info.systemPath + name, &reader) != 0) continue;
    std::string callerName;
    info.comPort = ReadComPort(reader, &callerName);
    CloseOrFail(reader);
    if (callerName != wanted) continue;
    info.nodeNumber = static_cast<uint8_t>(name.size() > 7 ? name[7] - 48 : 0);
    if (info.comPort == 0) info.localSession = true;
    return;
  }
  StartupFailure(
      {std::string(kMessageMark) + "Fehler: Keine " + info.systemPath + "DORINFO?.DEF gefunden !"});
}

// Ends the program with the error after taking away the temporary file.
[[noreturn]] void FailRewrite(int result, const std::string& temporary) {
  (void)platform::DosDelete(temporary);  // the rewrite's error is the one reported
  platform::RunError(result);
}

}  // namespace

uint8_t DorInfoComPort(std::string_view line4) {
  return text::DecimalByte(line4.size() > 3 ? line4.substr(3) : std::string_view());
}

void ReadDorInfo() {
  SessionInfo& info = Info();
  switch (info.bbsKind) {
    case kBbsProBoard:
    case kBbsRemoteAccess2:
    case kBbsRemoteAccess111:
      ReadDorInfo1(info);
      break;
    case kBbsSbbs:
      SearchSbbsDorInfo(info);
      break;
    default:
      break;
  }
}

void RewriteDorInfo() {
  const SessionInfo& info = Info();
  std::string base;
  switch (info.bbsKind) {
    case kBbsProBoard:
    case kBbsRemoteAccess2:
    case kBbsRemoteAccess111:
      base = info.linePath + "DORINFO1";
      break;
    case kBbsSbbs:
      base = info.systemPath + "DORINFO" + static_cast<char>(48 + info.nodeNumber);
      break;
    default:
      return;
  }
  std::string definition = base + ".DEF";
  std::string temporary = base + ".TMP";
  platform::TextReader reader;
  if (platform::TextOpenRead(definition, &reader) != 0) return;

  std::vector<std::string> lines;
  for (int i = 0; i < kCarriedLines; ++i) {
    std::string line;
    int result = platform::TextReadLine(reader, &line);
    if (result != 0) {
      (void)platform::TextCloseRead(reader);  // the read's error is the one reported
      platform::RunError(result);
    }
    lines.push_back(line);
  }
  CloseOrFail(reader);

  platform::TextWriter writer;
  int result = platform::TextCreate(temporary, &writer);
  if (result != 0) platform::RunError(result);
  for (const std::string& line : lines) {
    if (result == 0) result = platform::TextWriteLine(writer, line);
  }
  if (result == 0) result = platform::TextWriteLine(writer, std::to_string(info.timeLeftMinutes));
  int closed = platform::TextCloseWrite(writer);
  if (result == 0) result = closed;
  if (result == 0) result = platform::DosRenameOver(temporary, definition);
  if (result != 0) FailRewrite(result, temporary);
}

}  // namespace session
