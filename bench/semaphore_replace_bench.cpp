// Peak memory of changing a large SEMA.DAT: a table of N records (default
// 100000; first argument) is built in a temporary directory, and each of
// replace, remove and append runs in a child process of its own, whose peak
// resident size is printed beside the table's size and the time taken.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "formats/semaphore_table.h"
#include "support/temp_dir.h"

namespace {

long PeakKilobytes() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs the operation in a child; prints the child's peak before and after.
void Measure(const char* what, const std::function<int()>& operation) {
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    long before = PeakKilobytes();
    auto start = std::chrono::steady_clock::now();
    int rc = operation();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-8s rc %d, peak resident %7.1f MB (%7.1f MB before), %8.1f ms\n", what, rc,
                PeakKilobytes() / 1024.0, before / 1024.0, ms);
    std::fflush(stdout);
    _exit(rc);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  test_support::TempDir dir;
  std::string table = dir.File("SEMA.DAT");
  std::string bytes(static_cast<size_t>(records) * formats::kSemaphoreRecordSize, '\xA5');
  test_support::WriteBytes(table, bytes);
  std::printf("SEMA.DAT: %d records, %.1f MB\n", records, bytes.size() / (1024.0 * 1024.0));
  bytes.clear();
  bytes.shrink_to_fit();
  std::fflush(stdout);
  formats::SemaphoreRecord record;
  formats::SetSemaphoreName(record, "C:\\FD\\BUSY.~");
  Measure("replace", [&] { return formats::ReplaceSemaphoreRecord(table, records / 2, record); });
  Measure("remove", [&] { return formats::RemoveSemaphoreRecord(table, records / 2); });
  Measure("append", [&] { return formats::AppendSemaphoreRecord(table, record); });
  return 0;
}
