// The door's screens with outside data: /WHO over USERON.BBS, SEMA.DAT or
// MORV.CFG, /TODAY over LASTCALL.BBS, /SAVE over LASTCALL.BBS or MORV.DAT, and
// the three archive queries over MORV.DAT.
// The input's first byte chooses the screen and the file, the next two give
// the length of the file's bytes, and the rest are the caller's keys, sent on
// a socket line before the caller hangs up. Every run ends as the program
// may (the screen returns, or the lost carrier ends it with code 0, or a file
// failure the screen reports ends it with its DOS error), and /SAVE leaves
// MORV.DAT whole records only, the old ones unchanged in front.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "caller_lists/archive_queries.h"
#include "caller_lists/archive_save.h"
#include "caller_lists/today_list.h"
#include "door_core/door_config.h"
#include "door_core/door_state.h"
#include "formats/archive_record.h"
#include "formats/config_record.h"
#include "formats/exit_info_record.h"
#include "formats/last_call_record.h"
#include "formats/semaphore_table.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/serial_line.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_status.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"
#include "support/process_state.h"
#include "support/temp_dir.h"
#include "who_online/who_screen.h"

namespace {

namespace ts = test_support;

enum class Screen { kWho, kToday, kSave, kCallerLast, kCallerNew, kCallerDate };

struct Case {
  Screen screen;
  bool inRaDirectory;  // else the door's own directory
  const char* file;
  int dataError;  // a run-time error the screen may end with on bad data, 0 for none
};

constexpr Case kCases[] = {
    {Screen::kWho, true, "USERON.BBS", 0},    {Screen::kWho, false, "SEMA.DAT", 100},
    {Screen::kWho, false, "MORV.CFG", 100},   {Screen::kToday, true, "LASTCALL.BBS", 0},
    {Screen::kSave, true, "LASTCALL.BBS", 0}, {Screen::kSave, false, "MORV.DAT", 0},
};
constexpr size_t kCaseCount = sizeof kCases / sizeof kCases[0];

std::string doorDir;
std::string raDir;

// A small BBS in which every screen has something to show.
void BuildFiles() {
  std::filesystem::remove_all(doorDir);
  std::filesystem::remove_all(raDir);
  std::filesystem::create_directories(doorDir);
  std::filesystem::create_directories(raDir);
  formats::ConfigRecord config = formats::DefaultConfigRecord();
  formats::SetNumberOfLines(config, 9);
  fuzz::Require(formats::WriteConfigFile(doorDir + "MORV.CFG", config) == 0, "MORV.CFG");

  formats::SemaphoreRecord busy;
  formats::SetSemaphoreLine(busy, "2");
  formats::SetSemaphoreName(busy, raDir + "BUSY2.SEM");
  formats::SetSemaphoreMessage(busy, "Mailer busy");
  ts::WriteBytes(doorDir + "SEMA.DAT", std::string(busy.bytes.begin(), busy.bytes.end()));
  ts::WriteBytes(raDir + "BUSY2.SEM", "");

  ts::WriteConfigRa(raDir, {});  // so that /SAVE finds RemoteAccess there
  std::vector<ts::UserOnFields> users(3);
  users[0].userName = "John Smith";
  users[0].line = 1;
  users[1].userName = "Mary Miller";
  users[1].line = 2;
  users[2].userName = "Sam Sysop";
  users[2].line = 8;
  users[2].activityCode = 255;
  users[2].activityText = "Upgrading";
  ts::WriteUserOnBbs(raDir, users);

  std::vector<ts::LastCallFields> calls(3);
  calls[1].userName = "Mary Miller";
  calls[1].timesCalled = 12;
  calls[2].userName = "Hidden Harry";
  calls[2].flags = 1;
  ts::WriteLastCallBbs(raDir, calls);

  std::string archive;
  ts::Bytes last = ts::LastCallBbs({calls[0]});
  formats::ArchiveRecord record =
      formats::MakeArchiveRecord(formats::DecodeLastCall(last.data()), formats::CallDate{4, 3, 94});
  archive.append(record.bytes.begin(), record.bytes.end());
  ts::WriteBytes(doorDir + "MORV.DAT", archive);
}

// Opens a remote session on a socket line: the door's end is COM1, the
// caller's end is returned.
int OpenRemoteSession(int* lineEnd) {
  int fds[2];
  fuzz::Require(socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0, "socketpair");
  setenv("MORV_COM1", ("fd:" + std::to_string(fds[0])).c_str(), 1);
  fuzz::Require(session::FossilOpen(1), "the line cannot be opened");
  session::SessionInfo& info = session::Info();
  info.userName = "John Smith";
  info.userAlias = "Johnny";
  info.comPort = 1;
  info.baudRate = 38400;
  info.timeLeftMinutes = 30;
  info.sessionActive = true;
  info.logFile = raDir + "RA.LOG";
  // The drop file gives the previous call that /CALLER_LAST and /CALLER_NEW
  // list from.
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.lastCallDate = "03-04-94";
  exitInfo.lastCallTime = "10:00";
  ts::Bytes block = ts::ExitInfoBbs(exitInfo);
  info.exitInfo = {formats::ExitInfoKind::kRemoteAccess2,
                   std::vector<uint8_t>(block.begin(), block.end())};
  *lineEnd = fds[0];
  return fds[1];
}

void SendAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t sent = write(fd, data, size);
    fuzz::Require(sent > 0, "the caller's keys cannot be sent");
    data += sent;
    size -= static_cast<size_t>(sent);
  }
}

// Whole records only, the old whole records unchanged in front.
void RequireArchiveSound(const std::string& before) {
  std::string after = ts::ReadBytes(doorDir + "MORV.DAT");
  size_t oldWhole = before.size() / formats::kArchiveRecordSize * formats::kArchiveRecordSize;
  if (after == before) return;
  fuzz::Require(after.size() % formats::kArchiveRecordSize == 0, "MORV.DAT holds a partial record");
  fuzz::Require(after.compare(0, oldWhole, before, 0, oldWhole) == 0,
                "MORV.DAT's old records changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Case& chosen = kCases[data[0] % kCaseCount];
  size_t fileSize = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  const uint8_t* file = data + 3;
  const uint8_t* keys = file + fileSize;
  size_t keyCount = size - 3 - fileSize;

  ts::ResetProcessState();
  static platform::FakeClock clock;
  clock.now.year = 1994;
  clock.now.month = 3;
  clock.now.day = 5;
  clock.Set(12, 0, 0);
  platform::SetClockForTesting(&clock);
  doorDir = fuzz::ScratchDirectory() + "door/";
  raDir = fuzz::ScratchDirectory() + "ra/";
  BuildFiles();
  ts::WriteBytes((chosen.inRaDirectory ? raDir : doorDir) + chosen.file,
                 std::string(reinterpret_cast<const char*>(file), fileSize));
  setenv("RA", raDir.c_str(), 1);
  door::State().programDirectory = doorDir;
  door::State().raDirectory = raDir;
  door::State().bbsName = "Lantern Point BBS";
  std::string archiveBefore = ts::ReadBytes(doorDir + "MORV.DAT");

  int end = ts::EndCodeOf([] { door::ReadConfig(); });
  if (end != ts::kProgramWentOn) {
    fuzz::Require(end == chosen.dataError, "reading MORV.CFG ended unexpectedly");
    return 0;
  }

  if (chosen.screen == Screen::kSave) {
    end = ts::EndCodeOf([] { caller_lists::SaveNewCalls(); });
    if (end != ts::kProgramWentOn) std::fprintf(stderr, "/SAVE ended with %d\n", end);
    fuzz::Require(end == ts::kProgramWentOn, "/SAVE ended the program");
    RequireArchiveSound(archiveBefore);
    ts::ResetProcessState();
    return 0;
  }

  int lineEnd = -1;
  int caller = OpenRemoteSession(&lineEnd);
  // The caller's terminal takes whatever the door sends.
  std::thread reader([caller] {
    char buffer[4096];
    while (read(caller, buffer, sizeof buffer) > 0) {
    }
  });
  SendAll(caller, keys, keyCount);
  shutdown(caller, SHUT_WR);

  end = ts::EndCodeOf([&] {
    switch (chosen.screen) {
      case Screen::kWho:
        who_online::WhoIsOnline();
        break;
      case Screen::kToday:
        caller_lists::ShowTodayList();
        break;
      case Screen::kCallerLast:
        caller_lists::ShowCallersSinceLastCall();
        break;
      case Screen::kCallerNew:
        caller_lists::ShowNewCallersSinceLastCall();
        break;
      case Screen::kCallerDate:
        caller_lists::ShowCallersSinceTypedDate();
        break;
      case Screen::kSave:
        break;
    }
  });
  fuzz::Require(end == ts::kProgramWentOn || end == 0 || end == chosen.dataError,
                "the screen ended with an unexpected code");
  if (end == 0 && session::Info().timeLeftMinutes > 0) {
    fuzz::Require(ts::ReadBytes(raDir + "RA.LOG").find("Carrier lost") != std::string::npos,
                  "the hang-up was not logged");
  }
  ts::ResetProcessState();  // gives the line up; the descriptor stays the harness's
  close(lineEnd);
  reader.join();
  close(caller);
  return 0;
}
