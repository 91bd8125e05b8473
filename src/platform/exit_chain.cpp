// The exit-handler chain, Halt and RunError, and the platform's own cleanups.
#include "platform/exit_chain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host_notice.h"
#include "platform/state_reset.h"

extern "C" char __executable_start;  // start of the program image (GNU ld)

namespace platform {
namespace {

ExitHandler exitHandler = nullptr;
int exitCode = 0;
bool runError = false;
uint32_t errorAddress = 0;
std::vector<void (*)()> cleanups;
bool cleanupsRun = false;
FinalExit finalExit = nullptr;

[[noreturn]] void EndProcess(int code) {
  if (finalExit != nullptr) {
    finalExit(code);  // a test hook; it does not return normally
  }
  _exit(code);
}

[[noreturn]] void RunChainAndExit() {
  // Each handler is taken off before it runs; it may install another
  // (usually the one it replaced). A Halt from inside a handler re-enters
  // here and carries on with whatever is installed then.
  while (exitHandler != nullptr) {
    ExitHandler handler = exitHandler;
    exitHandler = nullptr;
    handler();
  }
  RunPlatformCleanups();
  EndProcess(exitCode);
}

// The ending state of a run-time error raised from the return address.
void NoteRunError(const void* caller, int code) {
  auto base = reinterpret_cast<uintptr_t>(&__executable_start);
  errorAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(caller) - base);
  runError = true;
  exitCode = code;
}

// "run-time error NN at SSSS:OOOO" of the error noted, as the log's line has it.
std::string RunErrorText(int code) {
  char text[40];
  std::snprintf(text, sizeof text, "run-time error %02d at %04X:%04X", code, ErrorSegment(),
                ErrorOffset());
  return text;
}

}  // namespace

ExitHandler CurrentExitHandler() { return exitHandler; }
void SetExitHandler(ExitHandler handler) { exitHandler = handler; }

void Halt(int code) {
  exitCode = code;
  RunChainAndExit();
}

// Without a file named, the reason says what the error number means.
__attribute__((noinline)) void RunError(int code) {
  NoteRunError(__builtin_return_address(0), code);
  HostReason(RunErrorText(code), DosErrorCause(code));
  RunChainAndExit();
}

__attribute__((noinline)) void RunError(int code, std::string_view where, std::string_view cause) {
  RunErrorFrom(__builtin_return_address(0), code, where, cause);
}

void RunErrorFrom(const void* caller, int code, std::string_view where, std::string_view cause) {
  NoteRunError(caller, code);
  HostReason(where, std::string(cause) + " (" + RunErrorText(code) + ")");
  RunChainAndExit();
}

int ExitCode() { return exitCode; }
bool EndingWithRunError() { return runError; }
uint16_t ErrorSegment() { return static_cast<uint16_t>(errorAddress >> 16); }
uint16_t ErrorOffset() { return static_cast<uint16_t>(errorAddress & 0xFFFF); }

void AddPlatformCleanup(void (*cleanup)()) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RunPlatformCleanups);
  }
  cleanups.push_back(cleanup);
}

void RunPlatformCleanups() {
  if (cleanupsRun) return;
  cleanupsRun = true;
  // Newest first: the line is given back before the terminal is restored.
  for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) (*it)();
}

void SetFinalExitForTesting(FinalExit hook) { finalExit = hook; }

void ResetExitStateForTesting() {
  exitHandler = nullptr;
  exitCode = 0;
  runError = false;
  errorAddress = 0;
  cleanups.clear();
  cleanupsRun = false;
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetExitStateForTesting);

}  // namespace

}  // namespace platform
