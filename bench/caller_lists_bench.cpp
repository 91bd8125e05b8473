// The caller lists' costs: an archive query over a large MORV.DAT whose
// matches are few, timed beside reading the same file with cat (goal: within
// 1.5 times); /SAVE's time on a small and a large archive (it must not grow
// with the archive); and the write calls on the caller's line for one page of
// /TODAY against the bytes it sends. First argument: the archive's records
// (1,000,000 by default).
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "caller_lists/archive_list.h"
#include "caller_lists/archive_save.h"
#include "caller_lists/today_list.h"
#include "door_core/door_state.h"
#include "formats/archive_record.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/serial_line.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_status.h"
#include "support/bbs_files.h"
#include "support/last_call_file.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The best of a few runs, to stand for the work rather than the machine's noise.
template <typename Body>
double BestOf(int runs, Body body) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    body();
    best = std::min(best, Seconds(start));
  }
  return best;
}

test_support::LastCallFields Call(int number) {
  test_support::LastCallFields fields;
  fields.userName = "Caller " + std::to_string(number);
  fields.userAlias = "Alias " + std::to_string(number);
  fields.timesCalled = number;
  fields.line = static_cast<uint8_t>(1 + number % 4);
  return fields;
}

// An archive of count records dated 1 January 1995, the last few dated
// 24 December 2026: the matches of a query since 2026.
void WriteArchive(const std::string& path, long count, int recent) {
  test_support::Bytes call = test_support::LastCallBbs({Call(7)});
  formats::ArchiveRecord old =
      formats::MakeArchiveRecord(formats::DecodeLastCall(call.data()), {1, 1, 95});
  formats::ArchiveRecord fresh =
      formats::MakeArchiveRecord(formats::DecodeLastCall(call.data()), {24, 12, 26});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> block;
  for (long k = 0; k < count; ++k) {
    const formats::ArchiveRecord& record = k >= count - recent ? fresh : old;
    block.insert(block.end(), record.bytes.begin(), record.bytes.end());
    if (block.size() >= (1 << 20) || k + 1 == count) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  out.close();
  // On the disk, as an archive of earlier nights is: the first fsync of a
  // /SAVE would otherwise write the whole file out.
  int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  sync();
}

void ActivateSession(int lineFd, bool remote) {
  session::SessionInfo& info = session::Info();
  platform::DateTime now = platform::Now();
  info.startSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  info.userName = "Bench Caller";
  info.comPort = 1;
  info.baudRate = remote ? 38400 : 0;
  info.timeLeftMinutes = 60;
  info.localSession = !remote;
  info.sessionActive = true;
  (void)lineFd;
  session::SessionUpdateStatus(true);
}

}  // namespace

int main(int argc, char** argv) {
  long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (records < 1000) records = 1000;
  test_support::TempDir root;
  const std::string programDir = root.path() + "/";
  const std::string bbsDir = root.MakeSubdir("BBS") + "/";
  door::State().programDirectory = programDir;
  door::State().raDirectory = bbsDir;
  door::State().bbsName = "Bench BBS";
  test_support::WriteConfigRa(bbsDir, {});
  unsetenv("PROBOARD");
  setenv("RA", bbsDir.c_str(), 1);

  // 1. A query whose matches are few, beside cat of the same file.
  const std::string archive = programDir + "MORV.DAT";
  const int matches = 5;
  WriteArchive(archive, records, matches);
  const std::string cat = "cat '" + archive + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) return 1;  // also brings the file into the cache
  double catSeconds = BestOf(3, [&] {
    if (std::system(cat.c_str()) != 0) std::exit(1);
  });
  caller_lists::ArchiveFilter filter;
  filter.reference = caller_lists::MomentOf(26, 1, 1, 0, 0);
  double querySeconds = BestOf(3, [&] {
    platform::PushKeysForTesting("\r");  // the prompt at the end
    caller_lists::ShowArchiveList("Callers since 01.01.", filter, true);
  });
  std::printf("query over %ld records (%d listed): %.3f s\n", records, matches, querySeconds);
  std::printf("cat of the same %.1f MB:          %.3f s\n",
              static_cast<double>(records) * 121 / 1e6, catSeconds);
  std::printf("query / cat: %.2f (goal: at most 1.5)\n", querySeconds / catSeconds);

  // 2. /SAVE on a small and a large archive: five new calls each run.
  int counter = 1000;
  auto saveSeconds = [&](long archiveRecords) {
    WriteArchive(archive, archiveRecords, 0);
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
      std::vector<test_support::LastCallFields> calls;
      for (int i = 0; i < 5; ++i) calls.push_back(Call(++counter));
      test_support::WriteLastCallBbs(bbsDir, calls);
      auto start = Clock::now();
      caller_lists::SaveNewCalls();
      times.push_back(Seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  };
  double smallSave = saveSeconds(1000);
  double largeSave = saveSeconds(records);
  std::printf("/SAVE of 5 calls, archive of 1000 records:  %.4f s (median of 9)\n", smallSave);
  std::printf("/SAVE of 5 calls, archive of %ld records: %.4f s (median of 9)\n", records,
              largeSave);
  std::printf("large / small: %.2f (goal: about 1, not growing with the archive)\n",
              largeSave / smallSave);

  // 3. One page of /TODAY on a remote line: write calls against bytes.
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 1;
  setenv("MORV_COM1", ("fd:" + std::to_string(fds[0])).c_str(), 1);
  if (!session::FossilOpen(1)) return 1;
  ActivateSession(fds[0], true);
  std::vector<test_support::LastCallFields> page;
  for (int i = 1; i <= 12; ++i) page.push_back(Call(i));
  test_support::WriteLastCallBbs(bbsDir, page);
  std::atomic<long> received{0};
  int caller = fds[1];
  std::thread reader([&] {
    char chunk[65536];
    auto start = Clock::now();
    bool answered = false;
    for (;;) {
      if (!answered && Seconds(start) > 0.45) {
        if (write(caller, "\r", 1) != 1) break;  // Enter after about four steps
        answered = true;
      }
      ssize_t n = recv(caller, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        received += n;
      } else if (n == 0) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (answered && Seconds(start) > 1.5) break;
      }
    }
  });
  platform::LineFlush();
  long receivedBefore = received;
  long writesBefore = platform::LineWriteCallsForTesting();
  caller_lists::ShowTodayList();
  platform::LineFlush();
  long writes = platform::LineWriteCallsForTesting() - writesBefore;
  reader.join();
  long bytes = received - receivedBefore;
  std::printf(
      "one /TODAY page of 12 rows and its prompt: %ld bytes in %ld write calls"
      " (%.0f bytes a write; the head and rows leave with the prompt's first step,"
      " then one write per 100 ms step)\n",
      bytes, writes, writes > 0 ? static_cast<double>(bytes) / writes : 0.0);
  session::Info().sessionActive = false;
  session::FossilClose(1);
  close(fds[1]);
  return 0;
}
