// The program's end: a chain of exit handlers run by Halt and RunError, in the
// manner of a DOS run-time library. A handler may install the one it replaced
// again before it returns; the chain runs until no handler is left.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

using ExitHandler = void (*)();

// The handler that runs first at the end of the program (nullptr: none).
ExitHandler CurrentExitHandler();
void SetExitHandler(ExitHandler handler);

// Ends the program with the exit code after running the chain.
[[noreturn]] void Halt(int code);

// Ends the program with a run-time error: the code becomes the exit code and
// the caller's address (relative to the program image) the error address.
[[noreturn]] void RunError(int code);

// The same, giving first the reason for the person at the host: where the
// failure is (a file's host path, a stream) and its cause, followed by
// "(run-time error NN at SSSS:OOOO)" so that it matches the log's line.
[[noreturn]] void RunError(int code, std::string_view where, std::string_view cause);

// As above with the error address taken from `caller`, a return address,
// for a helper that ends the program on behalf of the code that called it.
[[noreturn]] void RunErrorFrom(const void* caller, int code, std::string_view where,
                               std::string_view cause);

// What the ending program knows about itself, for the exit handlers.
int ExitCode();
bool EndingWithRunError();
uint16_t ErrorSegment();  // high 16 bits of the error address
uint16_t ErrorOffset();   // low 16 bits of the error address

// Cleanups of the platform itself (terminal, line), run after the chain and
// also at an end through exit() or a fatal signal. Each is run once.
void AddPlatformCleanup(void (*cleanup)());
void RunPlatformCleanups();

// Tests replace the final process exit, for instance by a function that
// throws, so that an end can be observed in-process. nullptr restores _exit.
using FinalExit = void (*)(int code);
void SetFinalExitForTesting(FinalExit finalExit);
// Forgets handlers, cleanups and the ending state (between tests).
void ResetExitStateForTesting();

}  // namespace platform
