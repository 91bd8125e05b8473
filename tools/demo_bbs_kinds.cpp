// The five kinds of demo BBS: each kind's system and line directories with
// its configuration, user and drop files, built from field values.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "demo_bbs.h"
#include "support/bbs_files.h"

namespace demo_bbs {
namespace {

namespace fs = std::filesystem;
using namespace test_support;

// Under ProBoard, SBBS and EzyCom the door still reads the BBS name from
// RA's CONFIG.RA. That file must not have either RemoteAccess size, or the
// BBS would be taken for RemoteAccess (RA is looked at before SBBS and EZY).
constexpr size_t kNameOnlyConfigRaSize = 4096;

constexpr uint16_t kUserRecord = 2;  // the caller's record in the user file
constexpr size_t kUserRecords = 4;

// A remote demo caller's connect rate, on COM1; the local one has rate 0
// on COM0.
constexpr uint16_t kRemoteRate = 19200;

// DORINFO1.DEF / DORINFO<n>.DEF of the demo caller, at the local console or
// remote.
DorInfoFields CallerDorInfo(bool remote) {
  DorInfoFields dorInfo;
  dorInfo.bbsName = "HARBOUR LIGHTS BBS";
  dorInfo.sysopFirstName = "SAM";
  dorInfo.sysopLastName = "SYSOP";
  dorInfo.comLine = remote ? "COM1" : "COM0";
  dorInfo.baudLine = std::to_string(remote ? kRemoteRate : 0) + " BAUD,N,8,1";
  dorInfo.firstName = "MARA";
  dorInfo.lastName = "LINDQVIST";
  dorInfo.location = "KALLBY";
  dorInfo.minutesLine = std::to_string(kDemoCallerMinutesLeft);
  dorInfo.lineCount = 11;
  return dorInfo;
}

ExitInfoBbsFields CallerExitInfo(bool remote) {
  ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = remote ? kRemoteRate : 0;  // 0: a caller at the local console
  exitInfo.userName = kDemoCallerName;
  exitInfo.userAlias = kDemoCallerAlias;
  exitInfo.lastCallTime = "19:40";
  exitInfo.lastCallDate = "06-02-95";
  exitInfo.dateFormat = 1;
  exitInfo.timeLeftMinutes = kDemoCallerMinutesLeft;
  return exitInfo;
}

ExitInfoShortFields CallerShortExitInfo(bool remote) {
  ExitInfoShortFields exitInfo;
  exitInfo.baudRate = remote ? kRemoteRate : 0;
  exitInfo.userName = kDemoCallerName;
  exitInfo.timeLeftMinutes = kDemoCallerMinutesLeft;
  exitInfo.userRecord = kUserRecord;
  return exitInfo;
}

// A word for the shell: as it is when it holds nothing the shell would
// interpret, else in single quotes.
std::string ShellWord(const std::string& text) {
  bool plain = !text.empty();
  for (char c : text) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
    plain = plain && safe;
  }
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string MakeDirectory(const std::string& path) {
  fs::create_directories(path);
  return path;
}

void LayOutRemoteAccess(DemoLayout& layout, bool version111, bool remote) {
  const std::string& system = layout.systemDirectory;
  layout.logFile = system + "/RA.LOG";
  WriteDoorBbsFiles(system, version111 ? kConfigRa111Size : kConfigRa2Size, layout.logFile,
                    remote ? kRemoteRate : 0);
  if (version111) {
    WriteUsersXiBbs(system, kUserRecords);
    WriteExitInfoRa111(layout.lineDirectory, CallerShortExitInfo(remote));
  } else {
    WriteExitInfoBbs(layout.lineDirectory, CallerExitInfo(remote));
  }
  WriteDorInfo(layout.lineDirectory, "DORINFO1.DEF", CallerDorInfo(remote));
  layout.environment = {{"RA", system}};
  layout.exitInfoFile = layout.lineDirectory + "/EXITINFO.BBS";
  layout.dorInfoFile = layout.lineDirectory + "/DORINFO1.DEF";
}

void LayOutProBoard(DemoLayout& layout, const std::string& ra, bool remote) {
  const std::string& system = layout.systemDirectory;
  layout.logFile = system + "/PROBOARD.LOG";
  WriteDoorBbsFiles(ra, kNameOnlyConfigRaSize, layout.logFile, remote ? kRemoteRate : 0);
  WriteConfigPro(system, {.sysopName = kDemoSysopName});
  WriteModemPro(system, {.comPort = 1});  // DORINFO1.DEF's COM port replaces it
  WriteExitInfoBbs(layout.lineDirectory, CallerExitInfo(remote));
  WriteDorInfo(layout.lineDirectory, "DORINFO1.DEF", CallerDorInfo(remote));
  layout.environment = {{"PROBOARD", system}, {"RA", ra}};
  layout.exitInfoFile = layout.lineDirectory + "/EXITINFO.BBS";
  layout.dorInfoFile = layout.lineDirectory + "/DORINFO1.DEF";
}

void LayOutSbbs(DemoLayout& layout, const std::string& ra, bool remote) {
  const std::string& system = layout.systemDirectory;
  layout.logFile = layout.lineDirectory + "/SBBS.LOG";
  WriteDoorBbsFiles(ra, kNameOnlyConfigRaSize, layout.logFile, remote ? kRemoteRate : 0);
  WriteSUsersBbs(system, kUserRecords);
  WriteConfigBbs(system, {.sysopName = kDemoSysopName});
  // SBBS keeps one DORINFO<n>.DEF per line in its system directory; the door
  // finds the caller's by the name in it.
  WriteDorInfo(system, "DORINFO1.DEF", CallerDorInfo(remote));
  DorInfoFields otherLine = CallerDorInfo(false);
  otherLine.comLine = "COM2";
  otherLine.baudLine = "14400 BAUD,N,8,1";
  otherLine.firstName = "OLAF";
  otherLine.lastName = "BRENNECKE";
  otherLine.location = "NORDHAVEN";
  otherLine.minutesLine = "30";
  WriteDorInfo(system, "DORINFO2.DEF", otherLine);
  WriteExitInfoSbbs(layout.lineDirectory, CallerShortExitInfo(remote));
  layout.environment = {{"SBBS", system}, {"RA", ra}};
  layout.exitInfoFile = layout.lineDirectory + "/EXITINFO.BBS";
  layout.dorInfoFile = system + "/DORINFO1.DEF";
}

void LayOutEzyCom(DemoLayout& layout, const std::string& ra, bool remote) {
  const std::string& system = layout.systemDirectory;
  const std::string logs = MakeDirectory(system + "/LOGS");
  layout.logFile = logs + "/EZY1.LOG";
  WriteDoorBbsFiles(ra, kNameOnlyConfigRaSize, layout.logFile, remote ? kRemoteRate : 0);
  WriteMessagesEzy(system);
  WriteConstantEzy(system, {.sysopName = kDemoSysopName});
  WriteConfigEzy(system, "CONFIG.EZY", {.logDirectory = logs});
  ExitInfoEzyFields exitInfo;
  // 0: at the local console (only the rate decides for EzyCom)
  exitInfo.baudRate = remote ? kRemoteRate : 0;
  exitInfo.comPort = 1;
  exitInfo.userName = kDemoCallerName;
  exitInfo.userAlias = kDemoCallerAlias;
  exitInfo.timeLeftMinutes = kDemoCallerMinutesLeft;
  WriteExitInfoEzy(system, 1, exitInfo);
  layout.environment = {{"EZY", system}, {"RA", ra}};
  layout.doorOptions = {"/N=1"};
  layout.exitInfoFile = system + "/EXITINFO.1";
}

}  // namespace

const DemoKindName kDemoKinds[5] = {
    {DemoKind::kRemoteAccess2, "ra2", "RemoteAccess 2.0x"},
    {DemoKind::kRemoteAccess111, "ra111", "RemoteAccess 1.11"},
    {DemoKind::kProBoard, "proboard", "ProBoard 2.0x"},
    {DemoKind::kSbbs, "sbbs", "SBBS 1.17-3"},
    {DemoKind::kEzyCom, "ezycom", "EzyCom 1.02"},
};

std::optional<DemoKind> DemoKindFromOption(std::string_view option) {
  for (const DemoKindName& name : kDemoKinds) {
    if (name.option == option) return name.kind;
  }
  return std::nullopt;
}

const DemoKindName& DemoKindNameOf(DemoKind kind) {
  for (const DemoKindName& name : kDemoKinds) {
    if (name.kind == kind) return name;
  }
  return kDemoKinds[0];
}

bool LayOutDemoBbs(DemoKind kind, const std::string& root, bool remote, DemoLayout* layout,
                   std::string* error) {
  try {
    fs::path rootPath = fs::absolute(root).lexically_normal();
    if (!rootPath.has_filename()) rootPath = rootPath.parent_path();  // a trailing separator
    DemoLayout result;
    result.kind = kind;
    result.doorDirectory = MakeDirectory(rootPath.string());
    WriteDoorDirectory(result.doorDirectory);
    const std::string ra = MakeDirectory(result.doorDirectory + "/RA");
    switch (kind) {
      case DemoKind::kRemoteAccess2:
      case DemoKind::kRemoteAccess111:
        result.systemDirectory = ra;
        result.lineDirectory = MakeDirectory(ra + "/LINE1");
        LayOutRemoteAccess(result, kind == DemoKind::kRemoteAccess111, remote);
        break;
      case DemoKind::kProBoard:
        result.systemDirectory = MakeDirectory(result.doorDirectory + "/PB");
        result.lineDirectory = MakeDirectory(result.systemDirectory + "/LINE1");
        LayOutProBoard(result, ra, remote);
        break;
      case DemoKind::kSbbs:
        result.systemDirectory = MakeDirectory(result.doorDirectory + "/SBBS");
        result.lineDirectory = MakeDirectory(result.systemDirectory + "/LINE1");
        LayOutSbbs(result, ra, remote);
        break;
      case DemoKind::kEzyCom:
        // EzyCom's drop file is read from the system directory and written
        // back to the door's working directory: the node runs its doors there.
        result.systemDirectory = MakeDirectory(result.doorDirectory + "/EZY");
        result.lineDirectory = result.systemDirectory;
        LayOutEzyCom(result, ra, remote);
        break;
    }
    // The semaphore table names its busy files on drive C:, as a DOS mailer would.
    result.environment.emplace_back("MORV_DRIVE_C", result.doorDirectory);
    // A remote caller's connection on standard input and output, as a Linux
    // BBS (or a listener such as socat or inetd) hands it to the door.
    if (remote) result.environment.emplace_back("MORV_COM1", "stdio");
    *layout = std::move(result);
    return true;
  } catch (const std::exception& failure) {
    *error = failure.what();
    return false;
  }
}

std::string DoorCommand(const DemoLayout& layout, const std::vector<std::string>& options) {
  std::string command = "cd " + ShellWord(layout.lineDirectory) + " &&";
  for (const auto& [name, value] : layout.environment)
    command += " " + name + "=" + ShellWord(value);
  command += " " + ShellWord(layout.doorDirectory + "/morv");
  for (const std::string& option : layout.doorOptions) command += " " + ShellWord(option);
  for (const std::string& option : options) command += " " + ShellWord(option);
  return command;
}

std::string DoorScript(const DemoLayout& layout) {
  std::string script = "#!/bin/sh\n# Starts MORV on this demo BBS (" +
                       std::string(DemoKindNameOf(layout.kind).description) +
                       ") as the BBS would: from the line directory, with the BBS's\n"
                       "# environment. The arguments are the door's options.\n";
  script += "cd " + ShellWord(layout.lineDirectory) + " || exit 1\n";
  for (const auto& [name, value] : layout.environment)
    script += name + "=" + ShellWord(value) + "; export " + name + "\n";
  script += "exec " + ShellWord(layout.doorDirectory + "/morv");
  for (const std::string& option : layout.doorOptions) script += " " + ShellWord(option);
  return script + " \"$@\"\n";
}

}  // namespace demo_bbs
