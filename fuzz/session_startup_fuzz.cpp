// The session layer's readers of the BBS's files, run as the door runs them:
// a complete BBS of one kind is built, one of its files is replaced by the
// input (its first byte chooses which), and SessionInit and SessionStartup
// read them all. A session that opens is ended again, so the drop files are
// written back too: the EXITINFO file keeps its size and every byte but the
// minutes, and the DORINFO file its first ten lines.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/exit_info_record.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/serial_line.h"
#include "session/session_info.h"
#include "session/session_init.h"
#include "session/session_startup.h"
#include "support/bbs_files.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace {

namespace ts = test_support;

enum class Bbs { kProBoard, kRa2, kRa111, kSbbs, kEzyCom };
enum class Place { kSystem, kLine };

struct Case {
  Bbs bbs;
  Place place;
  const char* file;  // the one file the input replaces
};

constexpr Case kCases[] = {
    {Bbs::kProBoard, Place::kLine, "EXITINFO.BBS"},
    {Bbs::kProBoard, Place::kSystem, "CONFIG.PRO"},
    {Bbs::kProBoard, Place::kLine, "MODEM.PRO"},
    {Bbs::kProBoard, Place::kLine, "DORINFO1.DEF"},
    {Bbs::kRa2, Place::kLine, "EXITINFO.BBS"},
    {Bbs::kRa2, Place::kSystem, "CONFIG.RA"},
    {Bbs::kRa2, Place::kLine, "DORINFO1.DEF"},
    {Bbs::kRa111, Place::kLine, "EXITINFO.BBS"},
    {Bbs::kRa111, Place::kSystem, "CONFIG.RA"},
    {Bbs::kRa111, Place::kSystem, "users/USERSXI.BBS"},
    {Bbs::kSbbs, Place::kLine, "EXITINFO.BBS"},
    {Bbs::kSbbs, Place::kSystem, "CONFIG.BBS"},
    {Bbs::kSbbs, Place::kSystem, "SUSERS.BBS"},
    {Bbs::kSbbs, Place::kSystem, "DORINFO2.DEF"},
    {Bbs::kEzyCom, Place::kSystem, "EXITINFO.3"},
    {Bbs::kEzyCom, Place::kSystem, "CONSTANT.EZY"},
    {Bbs::kEzyCom, Place::kSystem, "CONFIG.3"},
};
constexpr size_t kCaseCount = sizeof kCases / sizeof kCases[0];

std::string sys;
std::string line;

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  sys = fuzz::ScratchDirectory() + "sys";
  line = fuzz::ScratchDirectory() + "line";
  // Ports other than COM1 lead nowhere, so no real serial device is opened.
  for (int n = 0; n <= 255; ++n) {
    if (n != 1) setenv(("MORV_COM" + std::to_string(n)).c_str(), "/nonexistent/morv-line", 1);
  }
}

// A complete BBS of the kind, as the start-up tests build it.
void BuildBbs(Bbs bbs) {
  std::filesystem::remove_all(sys);
  std::filesystem::remove_all(line);
  std::filesystem::create_directories(sys + "/users");
  std::filesystem::create_directories(line);
  for (const char* name : {"PROBOARD", "RA", "SBBS", "EZY"}) unsetenv(name);
  std::vector<std::string> parameters = {"/WHO"};
  ts::ConfigRaFields config;
  config.logFile = sys + "/RA.LOG";
  switch (bbs) {
    case Bbs::kProBoard:
      setenv("PROBOARD", sys.c_str(), 1);
      ts::WriteConfigPro(sys, {});
      ts::WriteExitInfoBbs(line, {});
      ts::WriteModemPro(line, {1});
      ts::WriteDorInfo(line, "DORINFO1.DEF", {});
      break;
    case Bbs::kRa2:
      setenv("RA", sys.c_str(), 1);
      ts::WriteConfigRa(sys, config);
      ts::WriteExitInfoBbs(line, {});
      ts::WriteDorInfo(line, "DORINFO1.DEF", {});
      break;
    case Bbs::kRa111:
      setenv("RA", sys.c_str(), 1);
      config.size = ts::kConfigRa111Size;
      config.userFilesDirectory = sys + "/users";
      ts::WriteConfigRa(sys, config);
      ts::WriteUsersXiBbs(sys + "/users", 1);
      ts::WriteExitInfoRa111(line, {});
      ts::WriteDorInfo(line, "DORINFO1.DEF", {});
      break;
    case Bbs::kSbbs: {
      setenv("SBBS", sys.c_str(), 1);
      ts::WriteConfigBbs(sys, {});
      ts::WriteSUsersBbs(sys, 1);
      ts::WriteExitInfoSbbs(line, {});
      ts::DorInfoFields other;
      other.firstName = "MARY";
      other.lastName = "MILLER";
      ts::WriteDorInfo(sys, "DORINFO1.DEF", other);
      ts::WriteDorInfo(sys, "DORINFO2.DEF", {});
      break;
    }
    case Bbs::kEzyCom: {
      setenv("EZY", sys.c_str(), 1);
      ts::WriteMessagesEzy(sys);
      ts::WriteExitInfoEzy(sys, 3, {});
      ts::WriteConstantEzy(sys, {});
      ts::ConfigEzyFields ezy;
      ezy.logDirectory = sys + "/logs";
      ts::WriteConfigEzy(sys, "CONFIG.3", ezy);
      parameters.push_back("/N=3");
      break;
    }
  }
  platform::SetParametersForTesting(parameters);
}

// The drop files a session writes back, with their contents before the run.
struct DropFiles {
  size_t layoutSize = 0;
  std::string exitInfoPath;  // read at start-up
  std::string exitInfo;
  std::string exitInfoWrittenPath;  // written back on exit (EzyCom: in the line directory)
  std::string dorInfoPath;
  std::string dorInfo;
};

DropFiles FindDropFiles(Bbs bbs) {
  DropFiles files;
  constexpr size_t kSizes[] = {formats::kExitInfoSize, formats::kExitInfoSize,
                               formats::kExitInfoRa111Size, formats::kExitInfoSbbsSize,
                               formats::kExitInfoEzySize};
  files.layoutSize = kSizes[static_cast<int>(bbs)];
  files.exitInfoPath = bbs == Bbs::kEzyCom ? sys + "/EXITINFO.3" : line + "/EXITINFO.BBS";
  files.exitInfoWrittenPath = bbs == Bbs::kEzyCom ? line + "/EXITINFO.3" : files.exitInfoPath;
  if (bbs == Bbs::kSbbs) files.dorInfoPath = sys + "/DORINFO2.DEF";
  if (bbs != Bbs::kSbbs && bbs != Bbs::kEzyCom) files.dorInfoPath = line + "/DORINFO1.DEF";
  files.exitInfo = ts::ReadBytes(files.exitInfoPath);
  if (!files.dorInfoPath.empty()) files.dorInfo = ts::ReadBytes(files.dorInfoPath);
  return files;
}

// The first lines of a text file as a line read gives them: at most 255
// characters each, the rest of a longer line skipped; a shorter file gives
// empty lines.
std::vector<std::string> FirstLines(const std::string& text, size_t count) {
  std::vector<std::string> lines = ts::SplitLines(text);
  lines.resize(count);
  for (std::string& each : lines) {
    if (each.size() > 255) each.resize(255);
  }
  return lines;
}

// After the run: each drop file is either as it was or written back whole
// (the layout's block with only the minutes changed; DORINFO with its first
// ten lines), never missing or half written.
void RequireDropFilesSound(const DropFiles& before) {
  std::string exitInfo = ts::ReadBytes(before.exitInfoWrittenPath);
  bool untouched = before.exitInfoWrittenPath == before.exitInfoPath
                       ? exitInfo == before.exitInfo
                       : !ts::PathExists(before.exitInfoWrittenPath);
  if (!untouched) {
    // The block of the layout's size is written back; a longer file is cut
    // to it, as the layout is all the door reads and writes.
    fuzz::Require(exitInfo.size() == before.layoutSize, "EXITINFO written back at another size");
    size_t changed = 0;
    for (size_t i = 0; i < exitInfo.size(); ++i) changed += exitInfo[i] != before.exitInfo[i];
    fuzz::Require(changed <= 2, "EXITINFO changed beyond the minutes");
  }
  if (before.dorInfoPath.empty()) return;
  std::string dorInfo = ts::ReadBytes(before.dorInfoPath);
  fuzz::Require(ts::PathExists(before.dorInfoPath), "DORINFO missing after the run");
  if (dorInfo == before.dorInfo) return;
  fuzz::Require(ts::SplitLines(dorInfo).size() == 11, "DORINFO rewritten without eleven lines");
  if (FirstLines(dorInfo, 10) != FirstLines(before.dorInfo, 10)) {
    std::fprintf(stderr, "DORINFO before:\n");
    std::fwrite(before.dorInfo.data(), 1, before.dorInfo.size(), stderr);
    std::fprintf(stderr, "\nafter:\n");
    std::fwrite(dorInfo.data(), 1, dorInfo.size(), stderr);
    std::fprintf(stderr, "\n");
    fuzz::Require(false, "DORINFO lines 1 to 10 changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Prepare();
  const Case& chosen = kCases[data[0] % kCaseCount];
  ts::ResetProcessState();
  static platform::FakeClock clock;
  clock.now.year = 1994;
  clock.now.month = 3;
  clock.now.day = 5;
  clock.Set(10, 0, 0);
  platform::SetClockForTesting(&clock);
  fuzz::CatchProgramEnds();

  BuildBbs(chosen.bbs);
  std::string directory = chosen.place == Place::kSystem ? sys : line;
  ts::WriteFile(directory, chosen.file, ts::Bytes(data + 1, data + size));
  fuzz::Require(chdir(line.c_str()) == 0, "chdir to the line directory");

  int fds[2];
  fuzz::Require(socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0, "socketpair");
  setenv("MORV_COM1", ("fd:" + std::to_string(fds[0])).c_str(), 1);
  DropFiles before = FindDropFiles(chosen.bbs);

  int end = fuzz::RunToEnd([] {
    session::SessionInit();
    session::SessionStartup();
  });
  if (end == -1) {
    fuzz::Require(session::Info().sessionActive, "start-up returned without a session");
    end = fuzz::RunToEnd([] { platform::Halt(0); });
    fuzz::Require(end == 0, "the end of a session that opened failed");
  }
  RequireDropFilesSound(before);
  if (platform::LineIsOpen()) platform::LineClose();
  close(fds[0]);
  close(fds[1]);
  return 0;
}
