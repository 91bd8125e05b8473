// Reading DORINFO1.DEF, searching SBBS's DORINFO?.DEF files, and rewriting
// the caller's DORINFO file with the minutes left: the eleven lines replace
// the file in one step, so the BBS never finds it missing or half written.
#include "session/dorinfo.h"

#include <string>
#include <vector>

#include "formats/dorinfo_file.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/file_run_error.h"
#include "platform/text_file.h"
#include "session/session_info.h"
#include "session/session_startup_local.h"
#include "session/utility.h"
#include "text/text_utility.h"

namespace session {
namespace {

// Reads the next line; a read error ends the program.
std::string ReadLineOrFail(platform::TextReader& reader) {
  // The result is checked after each line, so a caller never goes on with text from a failed read.
  std::string line;
  int result = platform::TextReadLine(reader, &line);
  if (result != 0) platform::RunFileError(result, reader.file.hostPath);
  return line;
}

// Every reader opened for reading at start-up ends here, and so does the one in RewriteDorInfo()
// once its lines are read.
void CloseOrFail(platform::TextReader& reader) {
  int result = platform::TextCloseRead(reader);
  if (result != 0) platform::RunFileError(result, reader.file.hostPath);
}

// Lines 1 to 4 (the COM port from line 4); then, when wanted, lines 5 to 8
// with the caller's name from 7 and 8.
uint8_t ReadComPort(platform::TextReader& reader, std::string* callerName) {
  std::string line;
  for (int i = 1; i <= formats::kDorInfoComPortLine; ++i) line = ReadLineOrFail(reader);
  uint8_t comPort = formats::DorInfoComPort(line);
  if (callerName != nullptr) {
    std::string first;
    std::string last;
    for (int i = formats::kDorInfoComPortLine + 1; i <= formats::kDorInfoLastNameLine; ++i) {
      line = ReadLineOrFail(reader);
      if (i == formats::kDorInfoFirstNameLine) first = line;
      if (i == formats::kDorInfoLastNameLine) last = line;
    }
    *callerName = formats::DorInfoCallerName(first, last);
  }
  return comPort;
}

void ReadDorInfo1(SessionInfo& info) {
  platform::TextReader reader;
  const std::string inLinePath = info.linePath + formats::kDorInfo1Name;
  const std::string inSystemPath = info.systemPath + formats::kDorInfo1Name;
  const int here = platform::TextOpenRead(inLinePath, &reader);
  int there = 0;
  // The second open runs only when the first failed, and both error codes are kept so that the
  // message can give the reason for each place.
  if (here != 0 && (there = platform::TextOpenRead(inSystemPath, &reader)) != 0) {
    StartupFailureWritten(
        {std::string(kMessageMark) + "Fehler: Konnte DORINFO1.DEF nirgends finden!"},
        NotFoundReason(formats::kDorInfo1Name, {{inLinePath, here}, {inSystemPath, there}},
                       "the BBS leaves it beside EXITINFO.BBS"));
  }
  info.comPort = ReadComPort(reader, nullptr);
  CloseOrFail(reader);
}

void SearchSbbsDorInfo(SessionInfo& info) {
  std::vector<std::string> names;
  // A failed search counts as an empty one, so it ends in the "no such file" message below.
  if (platform::DosFindAll(info.systemPath + formats::kDorInfoPattern, &names) != 0) names.clear();
  // Only this side is upper-cased here; the comparison in the loop is exact.
  std::string wanted = text::UpperCase(info.userName);
  for (const std::string& name : names) {
    platform::TextReader reader;
    // A file that does not open is passed over, but a read error in an opened one ends the
    // program.
    if (platform::TextOpenRead(info.systemPath + name, &reader) != 0) continue;
    std::string callerName;
    // Each file read overwrites comPort. The value lasts only for the matching file, because the
    // function then returns, and without a match the program ends.
    info.comPort = ReadComPort(reader, &callerName);
    CloseOrFail(reader);
    if (callerName != wanted) continue;
    // The line number comes from the file's name, and RewriteDorInfo() builds the name from it
    // again on exit.
    info.nodeNumber = formats::DorInfoLineNumber(name);
    // Port 0 marks a local caller. The flag is only ever set here, so a local session already
    // recognised by baud rate 0 stays local.
    if (info.comPort == 0) info.localSession = true;
    return;
  }
  StartupFailure(
      {std::string(kMessageMark) + "Fehler: Keine " + info.systemPath + "DORINFO?.DEF gefunden !"},
      {platform::HostPathOf(info.systemPath + formats::kDorInfoPattern),
       names.empty() ? "no such file"
                     : "none of the " + std::to_string(names.size()) + " files names the caller " +
                           wanted + " on its lines 7 and 8"});
}

}  // namespace

// Must run after ReadDropFile(), which supplies the paths and the user name used here.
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
      // Only the copy in the line directory is rewritten; the system path, the second place tried
      // when reading, is not tried here.
      base = info.linePath + formats::DorInfoStem(1);
      break;
    case kBbsSbbs:
      base = info.systemPath + formats::DorInfoStem(info.nodeNumber);
      break;
    default:
      return;
  }
  std::string definition = base + ".DEF";
  platform::TextReader reader;
  if (platform::TextOpenRead(definition, &reader) != 0) return;

  std::vector<std::string> lines;
  // Only the lines to be kept are read; the old minutes line after them is left unread, as a new
  // one takes its place.
  for (int i = 0; i < formats::kDorInfoCarriedLines; ++i) {
    std::string line;
    int result = platform::TextReadLine(reader, &line);
    if (result != 0) {
      (void)platform::TextCloseRead(reader);  // the read's error is the one reported
      platform::RunFileError(result, definition);
    }
    lines.push_back(line);
  }
  // The reader is closed before the file under the same name is replaced.
  CloseOrFail(reader);

  std::string contents;
  // The new text is complete in memory before the disk is touched, so a failure up to here leaves
  // the old file as it was.
  for (const std::string& line : formats::DorInfoRewrite(lines, info.timeLeftMinutes)) {
    contents += line + "\r\n";
  }
  int result = platform::DosReplaceFile(definition, contents);
  if (result != 0) {
    platform::RunFileError(result, definition, "the caller's minutes left were not written back");
  }
}

}  // namespace session
