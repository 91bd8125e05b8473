// The harnesses' shared pieces: thrown program ends, the scratch directory,
// the property check.
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/exit_chain.h"

namespace fuzz {
namespace {

// Throwing unwinds out of the code under test to RunToEnd, which returns the code, so one process
// can go on to the next input.
[[noreturn]] void ThrowProgramEnd(int code) { throw ProgramEnd{code}; }

// Empty until ScratchDirectory has made the directory; afterwards the path with its closing "/",
// so a file name can be appended directly.
std::string scratch;

void RemoveScratch() {
  // Runs at exit, where an escaping exception would terminate the process, so a failed removal is
  // dropped.
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

void CatchProgramEnds() {
  platform::ResetExitStateForTesting();
  platform::SetFinalExitForTesting(ThrowProgramEnd);
}

const std::string& ScratchDirectory() {
  if (scratch.empty()) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's files.
    std::filesystem::path dir = base / ("morv-fuzz-" + std::to_string(getpid()));
    // Success clears the error, so a failed look at /dev/shm above does not trip the check below.
    std::filesystem::create_directories(dir, error);
    Require(!error, "the scratch directory cannot be made");
    scratch = dir.string() + "/";
    std::atexit(RemoveScratch);
  }
  return scratch;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = ScratchDirectory() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a write that fails only then still shows in good().
  out.close();
  Require(out.good(), "a scratch file cannot be written");
  return path;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  return WriteScratchFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void ClearScratchDirectory() {
  std::error_code error;
  // Only the entries go; the directory stays, since scratch still names it.
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory(), error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
}

std::vector<std::string> ScratchFileNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory(), error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadScratchFile(const std::string& name) {
  // A failed open reads as no bytes, so a missing file and an empty one look alike.
  std::ifstream in(ScratchDirectory() + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  // Unlike an exception, RunToEnd cannot catch this; it also skips the atexit handlers, so the
  // scratch files remain.
  std::abort();
}

}  // namespace fuzz
