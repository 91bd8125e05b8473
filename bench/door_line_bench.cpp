// The door's figures on the caller's line, each beside its peer measured in
// the same run: write calls and bytes per screen (under strace, when it is
// there), start-up to the first byte against cat of the same bytes, an
// archive query over 1,000,000 records against cat of MORV.DAT, /SAVE time
// against the archive's size, /SAVE over a sparse LASTCALL.BBS of 2 GiB with
// its peak memory, and the peak memory of morv and morvset against that of
// cat. The real programs of this build run on a BBS built here, with
// the caller on a socket.
//
//   door_line_bench [archive records, default 1000000]
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/archive_record.h"
#include "formats/config_record.h"
#include "formats/last_call_record.h"
#include "formats/semaphore_table.h"
#include "support/bbs_files.h"
#include "support/child_process.h"
#include "support/last_call_file.h"
#include "support/pty_pair.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace {

namespace ts = test_support;
using Clock = std::chrono::steady_clock;

std::string root;
std::string raDir;
std::string lineDir;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The text as the caller's screen shows it: without the colour sequences that
// stand between the characters of class-coloured texts.
std::string Plain(const std::string& bytes) { return ts::WithoutAnsi(bytes); }

std::string Records(const std::vector<ts::LastCallFields>& calls) {
  ts::Bytes bytes = ts::LastCallBbs(calls);
  return std::string(bytes.begin(), bytes.end());
}

// The first bytes (whole records), then count archive records of calls on
// 1 January 1995, then those behind them (dated 2 January 1995 and later).
void WriteArchive(size_t count, const std::vector<ts::LastCallFields>& recent,
                  const std::string& first = "") {
  std::ofstream out(root + "/MORV.DAT", std::ios::binary | std::ios::trunc);
  out.write(first.data(), static_cast<std::streamsize>(first.size()));
  ts::LastCallFields fields;
  fields.userName = "Archived Caller";
  std::string call = Records({fields});
  formats::ArchiveRecord record = formats::MakeArchiveRecord(
      formats::DecodeLastCall(reinterpret_cast<const uint8_t*>(call.data())), {1, 1, 95});
  std::string block;
  for (int i = 0; i < 4096; ++i) block.append(record.bytes.begin(), record.bytes.end());
  size_t left = count;
  while (left > 0) {
    size_t now = left < 4096 ? left : 4096;
    out.write(block.data(), static_cast<std::streamsize>(now * formats::kArchiveRecordSize));
    left -= now;
  }
  std::string calls = Records(recent);
  for (size_t at = 0; at < calls.size(); at += formats::kLastCallRecordSize) {
    formats::ArchiveRecord later = formats::MakeArchiveRecord(
        formats::DecodeLastCall(reinterpret_cast<const uint8_t*>(calls.data()) + at), {2, 1, 95});
    out.write(reinterpret_cast<const char*>(later.bytes.data()), formats::kArchiveRecordSize);
  }
  out.close();
  // On the disk before anything is timed: an append that syncs the file
  // would otherwise pay for writing out the whole fresh archive.
  sync();
}

std::vector<ts::LastCallFields> Calls(int count) {
  std::vector<ts::LastCallFields> calls;
  for (int n = 1; n <= count; ++n) {
    ts::LastCallFields call;
    call.line = static_cast<uint8_t>(n % 8 + 1);
    call.userName = "Caller Number " + std::to_string(n);
    call.userAlias = "Number" + std::to_string(n);
    call.location = "Town " + std::to_string(n);
    call.timesCalled = n % 5 + 1;
    call.logOnTime = "10:" + std::string(n % 60 < 10 ? "0" : "") + std::to_string(n % 60);
    call.logOffTime = "11:00";
    calls.push_back(call);
  }
  return calls;
}

// A RemoteAccess 2.0x BBS with a caller on COM1, who called last on
// 1 January 1995 at 23:59 (so /CALLER_LAST lists only the calls behind the
// archive's bulk), thirty calls today and eight users online.
void LayOutBbs() {
  raDir = root + "/RA";
  lineDir = raDir + "/LINE1";
  std::filesystem::create_directories(lineDir);
  std::filesystem::copy_file(MORV_BUILD_DIR "/morv", root + "/morv");
  std::filesystem::copy_file(MORV_BUILD_DIR "/morvset", root + "/morvset");
  formats::ConfigRecord config = formats::DefaultConfigRecord();
  formats::SetNumberOfLines(config, 8);
  if (formats::WriteConfigFile(root + "/MORV.CFG", config) != 0) std::exit(1);
  ts::WriteBytes(root + "/SEMA.DAT", "");
  ts::ConfigRaFields configRa;
  configRa.bbsName = "Bench BBS";
  configRa.logFile = raDir + "/RA.LOG";
  ts::WriteConfigRa(raDir, configRa);
  std::vector<ts::UserOnFields> online;
  for (int n = 1; n <= 8; ++n) {
    ts::UserOnFields user;
    user.userName = n == 1 ? "Bench Caller" : "Online User " + std::to_string(n);
    user.alias = "Online" + std::to_string(n);
    user.line = static_cast<uint8_t>(n);
    online.push_back(user);
  }
  ts::WriteUserOnBbs(raDir, online);
  ts::WriteLastCallBbs(raDir, Calls(30));
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.userName = "Bench Caller";
  exitInfo.baudRate = 38400;
  exitInfo.timeLeftMinutes = 600;
  exitInfo.lastCallDate = "01-01-95";
  exitInfo.lastCallTime = "23:59";
  ts::WriteExitInfoBbs(lineDir, exitInfo);
  ts::DorInfoFields dorInfo;
  dorInfo.comLine = "COM1";
  dorInfo.minutesLine = "600";
  ts::WriteDorInfo(lineDir, "DORINFO1.DEF", dorInfo);
  WriteArchive(0, Calls(30));
}

struct Run {
  int code = -1;
  double firstByteSeconds = -1;  // from the start to the caller's first byte
  double wallSeconds = 0;        // from the start to the end
  double markSeconds = -1;       // from the start to the awaited text
  long peakKb = 0;               // ru_maxrss of the child
  std::string received;          // what the caller got
};

// Waits for the child's end with its resources; kills it after timeoutMs.
void Reap(ts::ChildProcess& child, int timeoutMs, Run* run) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  rusage usage = {};
  for (;;) {
    pid_t done = wait4(child.pid, &status, WNOHANG, &usage);
    if (done == child.pid) break;
    if (Clock::now() > deadline) kill(child.pid, SIGKILL);
    usleep(2000);
  }
  run->code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run->peakKb = usage.ru_maxrss;
}

// A key the caller sends once the text has stood on the line that many
// times (as the caller's screen shows it).
struct Step {
  std::string awaited;
  size_t occurrence;
  std::string key;
};

size_t Occurrences(const std::string& bytes, const std::string& piece) {
  const std::string text = Plain(bytes);
  size_t seen = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++seen;
  return seen;
}

constexpr const char* kContinue = "to continue <<<<<";
constexpr const char* kWhoHelp = "move to least/next page";
constexpr const char* kFarewell = "Back to BBS ...";

// Starts the program with the caller's end of a socket as descriptor 7 (the
// door's COM1) or as standard output (placeAsStdout), and plays the steps.
// mark (when given) is awaited after them and its time noted; the caller
// then hangs up unless the program ends by itself within a few seconds.
Run RunOnLine(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<Step>& steps, const std::string& mark = "",
              bool placeAsStdout = false) {
  Run run;
  int caller = -1;
  int childEnd = -1;
  if (!ts::OpenSocketPair(&caller, &childEnd)) std::exit(1);
  ts::ChildOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingDirectory = lineDir;
  options.environment = {{"RA", raDir}, {"MORV_COM1", "fd:7"}};
  options.inheritedFds = {{childEnd, placeAsStdout ? 1 : 7}};
  ts::ChildProcess child;
  auto start = Clock::now();
  if (!ts::StartChild(options, &child)) std::exit(1);
  close(childEnd);
  auto awaitText = [&](const std::string& text, size_t occurrence, int timeoutMs) {
    return ts::ReadUntil(
        caller, &run.received,
        [&](const std::string& bytes) {
          if (run.firstByteSeconds < 0 && !bytes.empty())
            run.firstByteSeconds = Seconds(Clock::now() - start);
          return Occurrences(bytes, text) >= occurrence;
        },
        timeoutMs);
  };
  for (const Step& step : steps) {
    if (!awaitText(step.awaited, step.occurrence, 30000))
      std::fprintf(stderr, "  (\"%s\" did not appear)\n", step.awaited.c_str());
    ts::WriteAll(caller, step.key);
  }
  if (!mark.empty()) {
    awaitText(mark, 1, 120000);
    run.markSeconds = Seconds(Clock::now() - start);
  } else {
    ts::ReadUntil(
        caller, &run.received, [](const std::string&) { return false; }, 5000);
    if (run.firstByteSeconds < 0 && !run.received.empty())
      run.firstByteSeconds = Seconds(Clock::now() - start);
  }
  close(caller);
  Reap(child, 60000, &run);
  run.wallSeconds = Seconds(Clock::now() - start);
  return run;
}

std::string Morv() { return root + "/morv"; }

// Write calls (and the bytes they carried) on descriptor 7 in an strace log.
void CountWrites(const std::string& log, long* calls, long* bytes) {
  static const std::regex line(R"(^(?:\d+ +)?(?:write|sendto)\(7, .*\) += (\d+))");
  std::ifstream in(log);
  *calls = 0;
  *bytes = 0;
  for (std::string text; std::getline(in, text);) {
    std::smatch match;
    if (std::regex_search(text, match, line)) {
      ++*calls;
      *bytes += std::atol(match[1].str().c_str());
    }
  }
}

bool HaveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

struct ScreenCase {
  const char* option;
  std::vector<Step> steps;
};

void WriteCallsPerScreen() {
  std::printf("\nWrite calls on the caller's line per screen (the run from start to end)\n");
  if (!HaveStrace()) {
    std::printf("  (strace is not installed: skipped)\n");
    return;
  }
  std::printf("  %-14s %12s %14s %16s %14s\n", "screen", "write calls", "bytes written",
              "bytes received", "bytes/call");
  const std::vector<Step> threePages = {
      {kContinue, 1, "\r"}, {kContinue, 2, "\r"}, {kContinue, 3, "\r"}};
  std::vector<Step> typedDate = {{"(MM-DD-YY): ", 1, "01-02-95\r"}};
  typedDate.insert(typedDate.end(), threePages.begin(), threePages.end());
  const std::vector<ScreenCase> cases = {
      {"/TODAY", threePages},
      {"/WHO", {{kWhoHelp, 1, "\x1b[B"}, {kWhoHelp, 1, " "}, {kWhoHelp, 1, "\x1b"}}},
      {"/CALLER_LAST", threePages},
      {"/CALLER_NEW", {{kContinue, 1, "\r"}}},
      {"/CALLER_DATE", typedDate},
  };
  for (const ScreenCase& screen : cases) {
    std::string log = root + "/strace.log";
    Run run = RunOnLine("/usr/bin/env",
                        {"strace", "-f", "-qq", "-e", "trace=write,sendto,writev", "-e",
                         "signal=none", "-o", log, Morv(), screen.option},
                        screen.steps, kFarewell);
    long calls = 0;
    long bytes = 0;
    CountWrites(log, &calls, &bytes);
    std::printf("  %-14s %12ld %14ld %16zu %14.0f%s\n", screen.option, calls, bytes,
                run.received.size(), calls > 0 ? static_cast<double>(bytes) / calls : 0.0,
                run.code == 0 ? "" : "  (exit code not 0!)");
  }
}

void StartUpToFirstByte() {
  std::printf("\nStart-up to the first byte on the caller's line (best of 5)\n");
  double door = 1e9;
  double cat = 1e9;
  Run sample;
  for (int i = 0; i < 5; ++i) {
    Run run = RunOnLine(Morv(), {"/WHO"}, {{kWhoHelp, 1, "\x1b"}}, kFarewell);
    if (run.firstByteSeconds >= 0 && run.firstByteSeconds < door) door = run.firstByteSeconds;
    sample = run;
  }
  ts::WriteBytes(root + "/screen.ans", sample.received);
  for (int i = 0; i < 5; ++i) {
    Run run = RunOnLine("/bin/cat", {root + "/screen.ans"}, {}, "", true);
    if (run.firstByteSeconds >= 0 && run.firstByteSeconds < cat) cat = run.firstByteSeconds;
  }
  std::printf("  morv /WHO:                       %8.2f ms\n", door * 1000);
  std::printf("  peer: cat of the same %6zu bytes %8.2f ms\n", sample.received.size(), cat * 1000);
}

double CatSeconds(const std::string& file, long* peakKb) {
  auto start = Clock::now();
  ts::ChildOptions options;
  options.program = "/bin/cat";
  options.arguments = {file};
  ts::ChildProcess child;
  if (!ts::StartChild(options, &child)) std::exit(1);
  Run run;
  Reap(child, 120000, &run);
  if (peakKb != nullptr) *peakKb = run.peakKb;
  return Seconds(Clock::now() - start);
}

long ArchiveQuery(size_t records) {
  std::printf("\nArchive query over %zu records (the list stops at its first prompt)\n",
              records + 30);
  const std::string archive = root + "/MORV.DAT";
  WriteArchive(0, Calls(30));
  Run small = RunOnLine(Morv(), {"/CALLER_LAST"}, {}, kContinue);
  WriteArchive(records, Calls(30));
  CatSeconds(archive, nullptr);  // the file is in the page cache for both
  Run run = RunOnLine(Morv(), {"/CALLER_LAST"}, {}, kContinue);
  double cat = CatSeconds(archive, nullptr);
  std::printf("  morv /CALLER_LAST to the first page:        %8.3f s\n", run.markSeconds);
  std::printf("    the same over the 30 records alone:       %8.3f s\n", small.markSeconds);
  std::printf("    so the scan of the archive takes:         %8.3f s\n",
              run.markSeconds - small.markSeconds);
  std::printf("  peer: cat MORV.DAT (%zu MB) >/dev/null:     %8.3f s\n",
              static_cast<size_t>(std::filesystem::file_size(archive) / 1000000), cat);
  std::printf("  peak memory of morv: %ld kB\n", run.peakKb);
  return run.peakKb;
}

long SaveTimes(size_t largest) {
  std::printf(
      "\n/SAVE of 30 calls against the archive's size (median of 3; the archive's last call"
      " is not in LASTCALL.BBS, so its last 10,000 records are compared)\n");
  std::printf("  %9s %11s  %-22s %-22s\n", "records", "", "none archived yet", "20 of 30 archived");
  const std::vector<ts::LastCallFields> calls = Calls(30);
  // 20 of the calls archived, then one no longer in the list: the bookmark.
  const std::vector<ts::LastCallFields> twenty = [&] {
    std::vector<ts::LastCallFields> archived(calls.begin(), calls.begin() + 20);
    ts::LastCallFields gone;
    gone.userName = "Gone Caller";
    archived.push_back(gone);
    return archived;
  }();
  long peak = 0;
  for (size_t records = 0;; records = records == 0 ? 1000 : records * 10) {
    if (records > largest) records = largest;
    std::printf("  %9zu (%7.1f MB):", records, records * formats::kArchiveRecordSize / 1e6);
    for (const auto* recent : {&calls, &twenty}) {
      // The median of three runs, each on the archive as it was.
      std::vector<double> times;
      int code = 0;
      size_t added = 0;
      for (int i = 0; i < 3; ++i) {
        WriteArchive(records, recent == &calls ? std::vector<ts::LastCallFields>{} : *recent);
        uintmax_t before = std::filesystem::file_size(root + "/MORV.DAT");
        Run run = RunOnLine(Morv(), {"/SAVE"}, {});
        added =
            (std::filesystem::file_size(root + "/MORV.DAT") - before) / formats::kArchiveRecordSize;
        times.push_back(run.wallSeconds);
        if (run.code != 0) code = run.code;
        if (run.peakKb > peak) peak = run.peakKb;
      }
      std::sort(times.begin(), times.end());
      std::printf("  %8.2f ms, %2zu added, exit %d", times[1] * 1000, added, code);
    }
    std::printf("\n");
    if (records == largest) break;
  }
  return peak;
}

// /SAVE over a LASTCALL.BBS of 2 GiB that is all hole (18 M records of zero
// bytes): one of them is archived already, 1,000 records back, so none is
// appended, and the whole list is read through twice. Peak memory beside the
// sizes of the two files.
void SaveOverSparseList() {
  const std::string lastCall = raDir + "/LASTCALL.BBS";
  const std::string saved = lastCall + ".bench";
  std::filesystem::rename(lastCall, saved);
  { std::ofstream create(lastCall, std::ios::binary | std::ios::trunc); }
  std::filesystem::resize_file(lastCall, uintmax_t{2} << 30);
  formats::LastCallRecord zero;
  formats::ArchiveRecord zeroRecord = formats::MakeArchiveRecord(zero, {1, 1, 95});
  WriteArchive(
      1000, {},
      std::string(reinterpret_cast<const char*>(zeroRecord.bytes.data()), zeroRecord.bytes.size()));
  const uintmax_t archiveBefore = std::filesystem::file_size(root + "/MORV.DAT");
  Run run = RunOnLine(Morv(), {"/SAVE"}, {});
  const uintmax_t archiveAfter = std::filesystem::file_size(root + "/MORV.DAT");
  std::printf("\n/SAVE over a sparse LASTCALL.BBS of %.2f GB (%ju records, all archived)\n",
              static_cast<double>(std::filesystem::file_size(lastCall)) / 1e9,
              std::filesystem::file_size(lastCall) / formats::kLastCallRecordSize);
  std::printf("  time: %.2f s, exit code %d\n", run.wallSeconds, run.code);
  std::printf("  peak memory of morv: %ld kB\n", run.peakKb);
  std::printf("  MORV.DAT: %ju bytes (%.2f MB) before, %ju after\n", archiveBefore,
              static_cast<double>(archiveBefore) / 1e6, archiveAfter);
  std::filesystem::remove(lastCall);
  std::filesystem::rename(saved, lastCall);
}

long MorvsetPeak() {
  ts::PtyPair pty;
  if (!ts::OpenPtyPair(&pty)) return -1;
  ts::ChildOptions options;
  options.program = root + "/morvset";
  options.workingDirectory = root;
  options.environment = {{"TERM", "xterm"}};
  options.stdinMode = options.stdoutMode = options.stderrMode = ts::StreamMode::kPty;
  options.ptySlave = pty.slave;
  ts::ChildProcess child;
  if (!ts::StartChild(options, &child)) return -1;
  ts::ClosePtySlave(pty);
  std::string screen;
  ts::ReadUntil(
      pty.master, &screen, [](const std::string&) { return false; }, 1500);
  // Escape leaves the main menu; the rest of what it shows is read away.
  ts::WriteAll(pty.master, "\x1b");
  ts::ReadUntil(
      pty.master, &screen, [](const std::string&) { return false; }, 1000);
  kill(child.pid, SIGTERM);
  Run run;
  Reap(child, 10000, &run);
  ts::ClosePtyPair(pty);
  return run.peakKb;
}

}  // namespace

int main(int argc, char** argv) {
  size_t records = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  ts::TempDir temp;
  root = temp.path();
  LayOutBbs();

  WriteCallsPerScreen();
  StartUpToFirstByte();
  long queryPeak = ArchiveQuery(records);
  long savePeak = SaveTimes(records);
  SaveOverSparseList();
  Run who = RunOnLine(Morv(), {"/WHO"}, {{kWhoHelp, 1, "\x1b"}}, kFarewell);
  long catPeak = 0;
  CatSeconds(root + "/MORV.CFG", &catPeak);
  std::printf("\nPeak memory (ru_maxrss)\n");
  std::printf("  morv /WHO:                      %8ld kB\n", who.peakKb);
  std::printf("  morv /CALLER_LAST over the archive: %4ld kB\n", queryPeak);
  std::printf("  morv /SAVE, largest archive:     %7ld kB\n", savePeak);
  std::printf("  morvset (main menu, Escape):     %7ld kB\n", MorvsetPeak());
  std::printf("  peer: cat of MORV.CFG:           %7ld kB\n", catPeak);
  return 0;
}
