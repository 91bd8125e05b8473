// The program's end as a test sees it: the exit chain's final exit throws
// ProgramEnd instead of ending the test binary (ResetProcessState installs
// it), and EndCodeOf runs a piece of code and gives the exit code it ended
// the program with.
#pragma once

namespace test_support {

struct ProgramEnd {
  int code;
};

[[noreturn]] inline void ThrowProgramEnd(int code) { throw ProgramEnd{code}; }

// What EndCodeOf gives when the body returns instead of ending the program.
constexpr int kProgramWentOn = -1;

// The exit code with which body ends the program, or kProgramWentOn.
template <typename Body>
int EndCodeOf(Body&& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end.code;
  }
  return kProgramWentOn;
}

}  // namespace test_support
