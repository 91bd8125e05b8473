// The demo BBS's content that is the same on every kind: the door's own
// files (ten lines, a semaphore table whose busy files lie in <root>/SEM,
// which the demo maps as drive C:), and the BBS name, users online and
// recent calls that the door reads through RA.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_bbs.h"
#include "formats/config_record.h"
#include "formats/semaphore_table.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"

namespace demo_bbs {

using namespace test_support;

namespace {

constexpr int16_t kDemoLines = 10;  // two pages of the who-is-online screen

struct DemoSemaphore {
  const char* line;
  const char* semaphore;
  const char* message;
};

// In file order: the pattern serves every line with a busy file (line3.bsy
// is there, in lower case as an emulator may show it); the record for line
// 9 applies on the second page; the one for all lines applies once
// SHUTDOWN.SEM is created.
constexpr DemoSemaphore kSemaphores[] = {
    {"", "C:\\SEM\\LINE~.BSY", "Receiving mail (mailer session)"},
    {"9", "C:\\SEM\\CHAT9.SEM", "In chat with the sysop"},
    {"ALL", "C:\\SEM\\SHUTDOWN.SEM", "System goes down for maintenance at 23:00"},
};

Bytes SemaphoreTable() {
  Bytes table;
  for (const DemoSemaphore& entry : kSemaphores) {
    formats::SemaphoreRecord record;
    formats::SetSemaphoreLine(record, entry.line);
    formats::SetSemaphoreName(record, entry.semaphore);
    formats::SetSemaphoreMessage(record, entry.message);
    table.insert(table.end(), record.bytes.begin(), record.bytes.end());
  }
  return table;
}

}  // namespace

void WriteDoorDirectory(const std::string& door) {
  formats::ConfigRecord config = formats::DefaultConfigRecord();
  formats::SetNumberOfLines(config, kDemoLines);
  int error = formats::WriteConfigFile(door + "/MORV.CFG", config);
  if (error != 0)
    throw std::runtime_error("cannot write MORV.CFG (DOS error " + std::to_string(error) + ")");
  WriteFile(door, "SEMA.DAT", SemaphoreTable());
  std::filesystem::create_directories(door + "/SEM");
  WriteFile(door + "/SEM", "line3.bsy", {});
  WriteFile(door + "/SEM", "CHAT9.SEM", {});
  WriteTextFile(door, "MV_BNAME.CTL",
                "; Users that no list of MORV shows, one name a line, exact case.\r\n"
                "; Lines starting with a semicolon are comments.\r\n"
                "Sysop Test Account\r\n");
}

void WriteDoorBbsFiles(const std::string& raDirectory, size_t configRaSize,
                       const std::string& logFile, uint16_t callerRate) {
  ConfigRaFields config;
  config.bbsName = kDemoBbsName;
  config.sysopName = kDemoSysopName;
  config.logFile = logFile;
  config.userFilesDirectory = raDirectory + "/";
  config.size = configRaSize;
  WriteConfigRa(raDirectory, config);

  // Line 1 is the demo caller, line 5 carries an activity text of its own,
  // line 6 holds a user the exclusion list hides, line 9 is on page two.
  std::vector<UserOnFields> online = {
      {.userName = kDemoCallerName,
       .alias = kDemoCallerAlias,
       .line = 1,
       .baudRate = callerRate,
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
      {.userName = "Sysop Test Account",
       .alias = "Tester",
       .line = 6,
       .baudRate = 0,
       .location = "Harbour",
       .activityCode = 0,
       .activityText = ""},
      {.userName = "Lucia Fenwright",
       .alias = "Quill",
       .line = 9,
       .baudRate = 19200,
       .location = "Marrow Bay",
       .activityCode = 4,
       .activityText = ""},
      {.userName = "Piet van Halder",
       .alias = "Windmill",
       .line = 10,
       .baudRate = 28800,
       .location = "Oosterveld",
       .activityCode = 6,
       .activityText = ""},
  };
  WriteUserOnBbs(raDirectory, online);

  // Today's calls in the order the BBS wrote them: the first began last night
  // and ended after midnight, one is hidden (flag bit 0), one is the excluded
  // test account; fourteen are shown, so the list has two pages.
  std::vector<LastCallFields> calls = {
      {2, "Wanda Nachtigall", "Night Heron", "Fernmoor", 9600, 57, "23:41", "00:18", 0},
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
      {2, "Yusuf Demirel", "Lighthouse", "Kestrel Point", 14400, 1, "22:40", "23:05", 0},
      {1, "Aino Kettunen", "Frostbyte", "Saimaa Shores", 19200, 26, "23:12", "23:37", 0},
  };
  WriteLastCallBbs(raDirectory, calls);
}

}  // namespace demo_bbs
