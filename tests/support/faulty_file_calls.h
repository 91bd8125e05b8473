// Faults in the file system for tests: while a FaultyFileCalls lives, the
// platform's file calls go through a table that counts them and fails the
// chosen one (call number n, or every call on a path) with a chosen errno or
// a short write, so that a full disk, EIO or EACCES can hit any step.
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct FileFault {
  int callNumber = 0;  // the nth call after the install (from 1); 0: no call by number
  std::string path;    // or every call on a host path containing this ("": none)
  int error = EIO;     // the errno of a failed call
  // A write that is hit writes the first half of its bytes and reports just
  // those, and every write after it fails with error: a disk filling up.
  bool shortWrite = false;
  // After that short write only this many writes fail, and those behind them
  // work again (-1: every one fails). 0 is a write cut short by a signal.
  int writesFailingAfterShort = -1;
};

class FaultyFileCalls {
 public:
  explicit FaultyFileCalls(FileFault fault = {});
  ~FaultyFileCalls();
  FaultyFileCalls(const FaultyFileCalls&) = delete;
  FaultyFileCalls& operator=(const FaultyFileCalls&) = delete;

  int Calls() const;                              // calls made since the install
  const std::vector<std::string>& Names() const;  // their names in order ("open", "write"...)
  const std::vector<std::string>& Paths() const;  // the path of each call ("" for none known)
  bool Hit() const;                               // whether the fault hit a call
  std::string HitCall() const;                    // the name of the first call it hit ("" none)
};

// The names of the file calls body makes, in order (body run once, no fault).
std::vector<std::string> FileCallsOf(const std::function<void()>& body);

// The errnos a loop over the calls injects in turn: EIO, EACCES, and ENOSPC
// (with a short write).
const std::vector<int>& InjectedErrors();

// What one run under a fault did.
struct FaultRun {
  FileFault fault;
  std::string hitCall;  // the call the fault hit
  int result = 0;       // what body returned
  std::string label;    // "call 3 (rename) fails with EIO", for the test's messages
};

// Injects a failure at each file call of body in turn, for each errno of
// InjectedErrors(): prepare() lays out the files afresh before every run,
// body() runs under the fault and gives its result (a DOS code or an exit
// code), check() judges the run. Returns the number of calls of a run
// without a fault (0 means nothing was tried).
int ForEachFailingFileCall(const std::function<void()>& prepare, const std::function<int()>& body,
                           const std::function<void(const FaultRun&)>& check);

// Whether code is the DOS code of a failed call with this errno (read or
// write side).
bool IsCodeOfError(int code, int error);

}  // namespace test_support
