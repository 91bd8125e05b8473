// Starting a program for an end-to-end test: arguments, an environment of a
// few variables on top of a clean minimal one, a working directory, chosen
// descriptors inherited, and standard streams from /dev/null, pipes or a pty
// slave. Waiting is bounded (the child is killed on timeout), and reading
// from a descriptor waits in poll() until a predicate holds.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

enum class StreamMode {
  kDevNull,  // /dev/null
  kPipe,     // a pipe whose other end the test gets in ChildProcess
  kPty,      // ChildOptions::ptySlave (which also becomes the controlling terminal)
  kInherit,  // the test's own stream
};

struct ChildOptions {
  std::string program;
  std::vector<std::string> arguments;  // without the program name
  // Added to the clean environment (PATH, HOME, TMPDIR and sanitizer options
  // of the test's own environment); a later entry of the same name wins.
  std::vector<std::pair<std::string, std::string>> environment;
  std::string workingDirectory;  // empty: the test's current directory
  // Descriptors handed over: {descriptor in the test, number in the child}.
  std::vector<std::pair<int, int>> inheritedFds;
  StreamMode stdinMode = StreamMode::kDevNull;
  StreamMode stdoutMode = StreamMode::kDevNull;
  StreamMode stderrMode = StreamMode::kDevNull;
  int ptySlave = -1;
  // The child leads a process group of its own (without a pty), so that it
  // and every process it starts can be signalled at once.
  bool ownProcessGroup = false;
};

// A started child. One still running when the object ends (a test that
// failed or returned early) is killed and reaped, and the test's ends of its
// pipes are closed; the object moves but is not copied.
struct ChildProcess {
  pid_t pid = -1;
  int stdinFd = -1;   // write end, when stdinMode is kPipe
  int stdoutFd = -1;  // read end, when stdoutMode is kPipe
  int stderrFd = -1;  // read end, when stderrMode is kPipe
  int pidFd = -1;     // becomes readable when the child ends

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

 private:
  void End();
};

// The path of the installed program in the system's program directories, or
// "" when it is not installed there.
std::string FindProgram(const std::string& name);

// Starts the child; false (with errno kept) when it cannot be started. A
// program that cannot be executed ends the child with code 127.
bool StartChild(const ChildOptions& options, ChildProcess* child);

// Waits at most timeoutMs for the child to end. Returns its exit code, or
// 128 + the signal number when a signal ended it. On timeout the child is
// killed, *timedOut (when given) is set, and -1 is returned.
int WaitChild(ChildProcess& child, int timeoutMs, bool* timedOut = nullptr);
void SignalChild(const ChildProcess& child, int signo);
// Signals the child's process group (a child started with ownProcessGroup):
// the child and whatever it started and is still running.
void SignalChildGroup(pid_t groupLeader, int signo);
// Closes the test's ends of the pipes.
void CloseChildStreams(ChildProcess& child);

// Reads from fd, appending to *collected, until done(*collected) holds (true),
// the end of the stream or an error, or timeoutMs have passed (false).
bool ReadUntil(int fd, std::string* collected, const std::function<bool(const std::string&)>& done,
               int timeoutMs);
// Reads until the text occurs in *collected.
bool ReadUntilContains(int fd, std::string* collected, std::string_view text, int timeoutMs);
// Reads until the end of the stream (or timeoutMs); returns what was read.
std::string ReadToEnd(int fd, int timeoutMs);
// Writes all bytes (blocking); false on an error.
bool WriteAll(int fd, std::string_view bytes);

// A connected pair of stream sockets (AF_UNIX), both close-on-exec; the
// child gets one end through inheritedFds.
bool OpenSocketPair(int* testEnd, int* childEnd);
// A connected pair of TCP sockets over the loopback address, as a telnet
// client and the listener that accepted it; both close-on-exec.
bool OpenTcpPair(int* testEnd, int* childEnd);

}  // namespace test_support
