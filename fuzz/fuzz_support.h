// What every fuzz harness shares: the program's end turned into an exception
// (ending with a message is a right answer to bad data, not a finding), a
// scratch directory in memory for the files a reader opens, and a check that
// stops the fuzzer with a report when a property of a reader breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct ProgramEnd {
  int code;
};

// Makes Halt and RunError throw ProgramEnd; the exit state is forgotten
// first, so every run starts as a fresh process would.
void CatchProgramEnds();

// Runs the action; -1 when it returned, or the exit code of the end it took.
template <typename Action>
int RunToEnd(Action action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

// A directory of this process under /dev/shm (the system's temporary
// directory when there is none), created on first use, removed at exit. It
// ends with "/".
const std::string& ScratchDirectory();

// Writes the bytes as ScratchDirectory() + name, replacing the file; the
// full path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);
std::string WriteScratchFile(const std::string& name, std::string_view bytes);
// Removes every file of the scratch directory.
void ClearScratchDirectory();
// The names of the scratch directory's entries, sorted.
std::vector<std::string> ScratchFileNames();
// The whole file (empty when it cannot be read).
std::string ReadScratchFile(const std::string& name);

// Stops the fuzzer with the message when the condition does not hold.
void Require(bool condition, const char* what);

}  // namespace fuzz
