// The export's cost: `morv --export json archive --since` (the real program
// of this build) over a large MORV.DAT whose matches are few, its output to
// /dev/null, timed beside `cat` of the same file (goal: within 2 times); the
// same for the HTML page. First argument: the archive's records (1,000,000
// by default).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/bbs_files.h"
#include "support/last_call_file.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of a few runs of the shell command, in seconds.
double BestOf(int runs, const std::string& command) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", command.c_str());
      std::exit(1);
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// count calls of 1 January 1995, the last few of 24 December 2026.
void WriteArchive(const std::string& directory, long count, long recent) {
  test_support::LastCallFields call;
  call.userName = "Caller Seven";
  const test_support::Bytes old = test_support::MorvDat({{call, 1, 1, 95}});
  const test_support::Bytes fresh = test_support::MorvDat({{call, 24, 12, 26}});
  std::ofstream out(directory + "MORV.DAT", std::ios::binary | std::ios::trunc);
  test_support::Bytes block;
  for (long k = 0; k < count; ++k) {
    const test_support::Bytes& record = k >= count - recent ? fresh : old;
    block.insert(block.end(), record.begin(), record.end());
    if (block.size() >= (1 << 20) || k + 1 == count) {
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long records = std::max(1000L, argc > 1 ? std::atol(argv[1]) : 1000000L);
  const long matches = 5;
  test_support::TempDir root;
  const std::string programDir = root.path() + "/";
  const std::string raDir = root.MakeSubdir("RA") + "/";
  std::filesystem::copy_file(std::string(MORV_BUILD_DIR) + "/morv", programDir + "morv");
  test_support::WriteConfigRa(raDir, {});
  WriteArchive(programDir, records, matches);

  const std::string cat = "cat '" + programDir + "MORV.DAT' > /dev/null";
  const std::string morv = "cd '" + raDir + "' && RA='" + raDir + "' '" + programDir + "morv'";
  const std::string json = morv + " --export json archive --since 2026-01-01 > /dev/null";
  const std::string html = morv + " --export html archive --since 2026-01-01 > /dev/null";
  BestOf(1, cat);  // brings the file into the cache
  const double catSeconds = BestOf(5, cat);
  const double jsonSeconds = BestOf(5, json);
  const double htmlSeconds = BestOf(5, html);
  const double megabytes = static_cast<double>(records) * 121 / 1e6;
  std::printf("archive of %ld records (%.1f MB), %ld of them listed\n", records, megabytes,
              matches);
  std::printf("cat MORV.DAT > /dev/null:                  %6.1f ms\n", catSeconds * 1e3);
  std::printf("morv --export json archive --since ...:    %6.1f ms  (%.2f x cat; goal <= 2)\n",
              jsonSeconds * 1e3, jsonSeconds / catSeconds);
  std::printf("morv --export html archive --since ...:    %6.1f ms  (%.2f x cat)\n",
              htmlSeconds * 1e3, htmlSeconds / catSeconds);
  return 0;
}
