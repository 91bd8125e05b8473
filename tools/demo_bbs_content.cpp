// The demo BBS's content that is the same on every kind: the door's own
// files, and the BBS name, users online and recent calls that the door reads
// through RA.
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_bbs.h"
#include "formats/config_record.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"

namespace demo_bbs {

using namespace test_support;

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

void WriteDoorBbsFiles(const std::string& raDirectory, size_t configRaSize,
                       const std::string& logFile) {
  ConfigRaFields config;
  config.bbsName = kDemoBbsName;
  config.sysopName = kDemoSysopName;
  config.logFile = logFile;
  config.userFilesDirectory = raDirectory + "/";
  config.size = configRaSize;
  WriteConfigRa(raDirectory, config);

  std::vector<UserOnFields> online = {
      {.userName = kDemoCallerName,
       .alias = kDemoCallerAlias,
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
  WriteUserOnBbs(raDirectory, online);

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
  WriteLastCallBbs(raDirectory, calls);
}

}  // namespace demo_bbs
