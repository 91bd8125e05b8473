// demo_bbs: lays out a small RemoteAccess 2.0x BBS in a directory, so that
// the door can be tried without a BBS: the door's own files beside where the
// programs go, the BBS system directory with its configuration, list of
// users online and recent calls, and the drop files of line 1.
//
//   <dir>/             MORV.CFG (defaults), SEMA.DAT (empty), MV_BNAME.CTL
//   <dir>/RA/          CONFIG.RA, USERON.BBS, LASTCALL.BBS; RA.LOG is the log
//   <dir>/RA/LINE1/    EXITINFO.BBS, DORINFO1.DEF of a local caller
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "formats/config_record.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

constexpr const char* kBbsName = "Harbour Lights BBS";
constexpr const char* kSysopName = "Sam Sysop";
constexpr const char* kCallerName = "Mara Lindqvist";
constexpr const char* kCallerAlias = "Moonraker";
constexpr uint16_t kCallerMinutesLeft = 47;

void WriteSystemDirectory(const std::string& system) {
  ConfigRaFields config;
  config.bbsName = kBbsName;
  config.sysopName = kSysopName;
  config.logFile = system + "/RA.LOG";
  config.size = kConfigRa2Size;
  WriteConfigRa(system, config);

  std::vector<UserOnFields> online = {
      {.userName = kCallerName,
       .alias = kCallerAlias,
       .line = 1,
       .baudRate = 0,
       .location = "Kallby",
       .activityCode = 3,
       .activityText = ""},
      {.userName = "Olaf Brennecke",
       .alias = "Cap'n O",
       .line = 2,
       .baudRate = 14400,
       .location = "Nordhaven",
       .activityCode = 2,
       .activityText = ""},
      {.userName = "Ines Albarran",
       .alias = "Sparrow",
       .line = 3,
       .baudRate = 2400,
       .location = "Puerto Lindo",
       .activityCode = 1,
       .activityText = ""},
      {.userName = "",
       .alias = "",
       .line = 4,
       .baudRate = 0,
       .location = "",
       .activityCode = 0,
       .activityText = ""},
      {.userName = "Tomasz Wierzba",
       .alias = "Dr. Modem",
       .line = 5,
       .baudRate = 9600,
       .location = "Stary Brod",
       .activityCode = 255,
       .activityText = "QWK-Mail"},
  };
  WriteUserOnBbs(system, online);

  std::vector<LastCallFields> calls = {
      {1, "Olaf Brennecke", "Cap'n O", "Nordhaven", 14400, 212, "00:12", "00:47", 0},
      {2, "Greta Holmwood", "Tinker", "Elmsby", 2400, 38, "06:05", "06:21", 0},
      {1, "Ines Albarran", "Sparrow", "Puerto Lindo", 2400, 77, "07:30", "07:58", 0},
      {3, "Bertil Oxenstam", "Oxo", "Lake Varne", 9600, 1, "08:14", "08:40", 0},
      {2, "Sysop Test Account", "Tester", "Harbour", 0, 5, "09:00", "09:02", 0},
      {1, "Tomasz Wierzba", "Dr. Modem", "Stary Brod", 9600, 403, "10:45", "11:30", 0},
      {3, "Lucia Fenwright", "Quill", "Marrow Bay", 19200, 12, "12:20", "12:41", 0},
      {2, "Olaf Brennecke", "Cap'n O", "Nordhaven", 14400, 213, "13:02", "13:10", 1},
      {1, "Hamid Castellane", "Nightowl", "Old Fenning", 2400, 1, "15:17", "15:49", 0},
      {3, "Greta Holmwood", "Tinker", "Elmsby", 2400, 39, "17:33", "18:05", 0},
      {2, "Piet van Halder", "Windmill", "Oosterveld", 28800, 12345, "19:48", "20:30", 0},
      {1, "Ines Albarran", "Sparrow", "Puerto Lindo", 2400, 78, "21:06", "21:40", 0},
      {3, "Rosalind Achterberg", "Roz", "Calder Mills", 4800, 3, "22:15", "22:51", 0},
  };
  WriteLastCallBbs(system, calls);
}

void WriteLineDirectory(const std::string& line) {
  ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;  // a caller at the local console
  exitInfo.userName = kCallerName;
  exitInfo.userAlias = kCallerAlias;
  exitInfo.lastCallTime = "19:40";
  exitInfo.lastCallDate = "06-02-95";
  exitInfo.dateFormat = 1;
  exitInfo.timeLeftMinutes = kCallerMinutesLeft;
  WriteExitInfoBbs(line, exitInfo);

  DorInfoFields dorInfo;
  dorInfo.bbsName = "HARBOUR LIGHTS BBS";
  dorInfo.sysopFirstName = "SAM";
  dorInfo.sysopLastName = "SYSOP";
  dorInfo.comLine = "COM0";
  dorInfo.baudLine = "0 BAUD,N,8,1";
  dorInfo.firstName = "MARA";
  dorInfo.lastName = "LINDQVIST";
  dorInfo.location = "KALLBY";
  dorInfo.minutesLine = std::to_string(kCallerMinutesLeft);
  dorInfo.lineCount = 11;
  WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
}

void WriteDoorDirectory(const std::string& door) {
  int error = formats::WriteConfigFile(door + "/MORV.CFG", formats::DefaultConfigRecord());
  if (error != 0)
    throw std::runtime_error("cannot write MORV.CFG (DOS error " + std::to_string(error) + ")");
  WriteFile(door, "SEMA.DAT", {});
  WriteTextFile(door, "MV_BNAME.CTL",
                "; Users that no list of MORV shows, one name a line, exact case.\r\n"
                "; Lines starting with a semicolon are comments.\r\n"
                "Sysop Test Account\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_bbs <directory>\n");
    return 2;
  }
  try {
    fs::path root = fs::absolute(argv[1]).lexically_normal();
    if (!root.has_filename()) root = root.parent_path();  // a trailing separator
    const std::string door = root.string();
    const std::string system = (root / "RA").string();
    const std::string line = (root / "RA" / "LINE1").string();
    fs::create_directories(line);
    WriteDoorDirectory(door);
    WriteSystemDirectory(system);
    WriteLineDirectory(line);
    std::printf("Demo BBS \"%s\" (RemoteAccess 2.0x) laid out:\n", kBbsName);
    std::printf("  door directory    %s  (put morv and morvset here)\n", door.c_str());
    std::printf("  system directory  %s  (RA=%s)\n", system.c_str(), system.c_str());
    std::printf("  line directory    %s  (start the door from here)\n", line.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo_bbs: %s\n", error.what());
    return 1;
  }
}
