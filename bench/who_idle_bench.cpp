// What the who-is-online screen costs while its caller sits idle: the real
// door runs /WHO for a caller on a socket, on a small BBS built here, and is
// left alone for N seconds (default 30; first argument), which takes in the
// redraw every 20 seconds. Prints the door's CPU time over the idle span
// (the goal is 0.0%; a door that busy-waits uses 100% of a core), the
// redraws seen, and the door's peak memory.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "formats/config_record.h"
#include "formats/semaphore_table.h"
#include "support/bbs_files.h"
#include "support/child_process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace {

namespace ts = test_support;

const std::string kHelp = "move to least/next page";

// utime + stime of a process in seconds, from /proc/<pid>/stat; -1 when gone.
double CpuSecondsOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The fields behind the command name in parentheses: state is field 3,
  // utime field 14 and stime field 15.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  if (fields.size() < 13) return -1;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

// A line of /proc/<pid>/status ("VmHWM", "VmRSS"), in kB; -1 when missing.
long StatusKb(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
}

// How often the piece stands in the text as the caller's screen shows it
// (without the colour sequences between its characters).
size_t Count(const std::string& bytes, const std::string& piece) {
  return ts::Occurrences(ts::WithoutAnsi(bytes), piece);
}

void LayOutBbs(const std::string& root) {
  const std::string system = root + "/RA";
  const std::string line = system + "/LINE1";
  std::filesystem::create_directories(line);
  std::filesystem::copy_file(MORV_BUILD_DIR "/morv", root + "/morv");
  formats::ConfigRecord config = formats::DefaultConfigRecord();
  formats::SetNumberOfLines(config, 25);
  if (formats::WriteConfigFile(root + "/MORV.CFG", config) != 0) std::exit(1);
  formats::SemaphoreRecord record;
  formats::SetSemaphoreLine(record, "");
  formats::SetSemaphoreName(record, root + "/SEM/LINE~.BSY");
  formats::SetSemaphoreMessage(record, "Mailer session");
  ts::WriteBytes(root + "/SEMA.DAT",
                 std::string(reinterpret_cast<const char*>(record.bytes.data()), 161));
  std::filesystem::create_directories(root + "/SEM");
  ts::WriteBytes(root + "/SEM/LINE4.BSY", "");

  ts::ConfigRaFields configRa;
  configRa.bbsName = "Bench BBS";
  configRa.logFile = system + "/RA.LOG";
  ts::WriteConfigRa(system, configRa);
  std::vector<ts::UserOnFields> online;
  for (int n = 1; n <= 7; ++n) {
    ts::UserOnFields user;
    user.userName = "Bench User " + std::to_string(n);
    user.alias = "Bench" + std::to_string(n);
    user.line = static_cast<uint8_t>(n);
    online.push_back(user);
  }
  online[0].userName = "Idle Caller";
  ts::WriteUserOnBbs(system, online);
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.userName = "Idle Caller";
  exitInfo.timeLeftMinutes = 600;
  ts::WriteExitInfoBbs(line, exitInfo);
  ts::DorInfoFields dorInfo;
  dorInfo.minutesLine = "600";
  ts::WriteDorInfo(line, "DORINFO1.DEF", dorInfo);
}

}  // namespace

int main(int argc, char** argv) {
  int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
  if (idleSeconds < 1) idleSeconds = 1;

  ts::TempDir root;
  LayOutBbs(root.path());
  int caller = -1;
  int childEnd = -1;
  if (!ts::OpenSocketPair(&caller, &childEnd)) return 1;
  ts::ChildOptions options;
  options.program = root.path() + "/morv";
  options.arguments = {"/WHO"};
  options.workingDirectory = root.path() + "/RA/LINE1";
  options.environment = {{"RA", root.path() + "/RA"}, {"MORV_COM1", "fd:7"}};
  options.inheritedFds = {{childEnd, 7}};
  ts::ChildProcess door;
  if (!ts::StartChild(options, &door)) {
    std::perror("morv");
    return 1;
  }
  close(childEnd);

  std::string received;
  if (!ts::ReadUntil(
          caller, &received, [](const std::string& bytes) { return Count(bytes, kHelp) > 0; },
          60000)) {
    std::fprintf(stderr, "the screen did not appear\n");
    return 1;
  }
  // The caller's side takes whatever the door sends while the screen idles.
  std::mutex receivedLock;
  std::atomic<bool> idle{true};
  std::thread reader([&] {
    while (idle) {
      std::string more;
      ts::ReadUntil(
          caller, &more, [](const std::string&) { return false; }, 200);
      std::lock_guard<std::mutex> hold(receivedLock);
      received += more;
    }
  });

  const size_t drawingsBefore = Count(received, kHelp);
  const double cpuBefore = CpuSecondsOf(door.pid);
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  const double cpu = CpuSecondsOf(door.pid) - cpuBefore;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const long peakKb = StatusKb(door.pid, "VmHWM");
  const long residentKb = StatusKb(door.pid, "VmRSS");
  idle = false;
  reader.join();
  const size_t redraws = Count(received, kHelp) - drawingsBefore;

  ts::WriteAll(caller, "\x1b");
  const int code = ts::WaitChild(door, 60000);
  close(caller);

  std::printf("/WHO idle with a caller on a socket: %d s requested\n", idleSeconds);
  std::printf("wall time:  %.3f s\n", wall);
  std::printf("cpu time:   %.3f s (%.2f%% of the wall time; goal 0.0%%)\n", cpu,
              wall > 0 ? 100.0 * cpu / wall : 0.0);
  std::printf("redraws:    %zu (one every 20 s)\n", redraws);
  std::printf("peak memory (VmHWM): %ld kB, resident at the end (VmRSS): %ld kB\n", peakKb,
              residentKb);
  std::printf("door's exit code after Escape: %d\n", code);
  return code == 0 ? 0 : 1;
}
