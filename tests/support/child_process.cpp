// Starting and waiting for child programs, and reading their output with
// deadlines; every wait blocks in poll().
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/loopback_tcp.h"

namespace test_support {
namespace {

// Runs a program as a child with chosen streams and descriptors and talks to it through its pipes.
// StartChild gathers environment, arguments and descriptors, forks, and leaves the pid, the pipe
// ends and a pidfd in a ChildProcess; WaitChild then reaps the child, or the object's destructor
// kills and reaps it. A pid or descriptor that has been given up is set to -1, which later
// clean-up skips. The timed functions turn their timeout into one absolute deadline, so repeated
// polls share a single budget.
int64_t NowMs() {
  timespec ts;
  // The monotonic clock does not jump when the system time is set, so deadlines keep their length.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Clamped at 0 because poll() takes a negative timeout as "wait forever": with a deadline of 5000
// and a clock at 5200 this gives 0, not -200.
int RemainingMs(int64_t deadline) {
  int64_t left = deadline - NowMs();
  return left < 0 ? 0 : static_cast<int>(left);
}

std::vector<std::string> ChildEnvironment(const ChildOptions& options) {
  std::vector<std::pair<std::string, std::string>> vars;
  auto set = [&vars](const std::string& name, const std::string& value) {
    for (auto& var : vars) {
      if (var.first == name) {
        var.second = value;
        return;
      }
    }
    vars.emplace_back(name, value);
  };
  set("PATH", "/usr/local/bin:/usr/bin:/bin");
  // A variable the test itself does not have is left out, not passed on empty.
  for (const char* name : {"HOME", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = std::getenv(name);
    if (value != nullptr) set(name, value);
  }
  // Applied last so that the options win: {"PATH", "/x"} replaces the default in place and the
  // child sees a single PATH=/x.
  for (const auto& var : options.environment) set(var.first, var.second);
  std::vector<std::string> result;
  for (const auto& var : vars) result.push_back(var.first + "=" + var.second);
  return result;
}

// In the child: puts a descriptor at the target number, without close-on-exec.
void PlaceFd(int from, int to) {
  // dup2() onto the same number does nothing and would leave close-on-exec set, so execve would
  // close the descriptor; the flag is cleared by hand. A copy made by dup2() onto another number
  // starts without it.
  if (from == to) {
    int flags = fcntl(to, F_GETFD);
    if (flags >= 0) fcntl(to, F_SETFD, flags & ~FD_CLOEXEC);
  } else {
    dup2(from, to);
  }
}

}  // namespace

ChildProcess::~ChildProcess() { End(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid(other.pid),
      stdinFd(other.stdinFd),
      stdoutFd(other.stdoutFd),
      stderrFd(other.stderrFd),
      pidFd(other.pidFd) {
  // The source gives up ownership; otherwise its destructor would kill the child and close the
  // descriptors that now belong here.
  other.pid = other.stdinFd = other.stdoutFd = other.stderrFd = other.pidFd = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  // Without this check a self-assignment would end the very child it should keep. For another
  // object, End() first reaps the child held so far, whose pid would otherwise be lost.
  if (this != &other) {
    End();
    pid = other.pid;
    stdinFd = other.stdinFd;
    stdoutFd = other.stdoutFd;
    stderrFd = other.stderrFd;
    pidFd = other.pidFd;
    other.pid = other.stdinFd = other.stdoutFd = other.stderrFd = other.pidFd = -1;
  }
  return *this;
}

void ChildProcess::End() {
  // The test on pid matters: kill(-1) would signal every process the test is allowed to signal.
  // SIGKILL cannot be caught, so the wait that follows ends, and it is repeated when a signal
  // interrupts it.
  if (pid > 0) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
  for (int* fd : {&stdinFd, &stdoutFd, &stderrFd, &pidFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool StartChild(const ChildOptions& options, ChildProcess* child) {
  int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  const StreamMode modes[3] = {options.stdinMode, options.stdoutMode, options.stderrMode};
  // Both pipe ends are close-on-exec, so the program keeps only the copies dup2() makes. If it
  // also held the write end of its own stdin, it would never see the end of its input.
  for (int i = 0; i < 3; ++i) {
    if (modes[i] == StreamMode::kPipe && pipe2(pipes[i], O_CLOEXEC) != 0) return false;
  }

  // Everything the child needs is prepared before fork.
  std::vector<std::string> env = ChildEnvironment(options);
  std::vector<char*> envp;
  // envp and argv hold bare pointers into the strings of env and args, so neither vector may
  // change from here until execve. A null pointer ends each list.
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args;
  args.push_back(options.program);
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

  // Inherited descriptors are first duplicated above every target number, so
  // that placing one cannot overwrite another that is still to be placed.
  std::vector<std::pair<int, int>> inherited;
  for (const auto& [from, to] : options.inheritedFds) {
    // The copy gets the lowest free number from 100 up. For {5, 3} and {3, 5} the copies may be
    // 100 and 101, and the two descriptors swap places without either being lost.
    inherited.emplace_back(fcntl(from, F_DUPFD_CLOEXEC, 100), to);
  }

  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    for (int i = 0; i < 3; ++i) {
      switch (modes[i]) {
        case StreamMode::kDevNull:
          dup2(devNull, i);
          break;
        case StreamMode::kPipe:
          dup2(i == 0 ? pipes[i][0] : pipes[i][1], i);
          break;
        case StreamMode::kPty:
          dup2(options.ptySlave, i);
          break;
        case StreamMode::kInherit:
          break;
      }
    }
    bool usesPty = false;
    for (StreamMode mode : modes) usesPty = usesPty || mode == StreamMode::kPty;
    // Only a session leader can acquire a controlling terminal, so setsid() must come before
    // TIOCSCTTY. The new session also brings a process group of its own.
    if (usesPty) {
      setsid();
      ioctl(options.ptySlave, TIOCSCTTY, 0);
    } else if (options.ownProcessGroup) {
      setpgid(0, 0);
    }
    // Done after the standard streams, so an inherited descriptor aimed at 0, 1 or 2 replaces the
    // stream set by its mode.
    for (const auto& [from, to] : inherited) PlaceFd(from, to);
    // An ignored signal stays ignored across execve; the child gets the default action even if the
    // test ignores SIGPIPE.
    signal(SIGPIPE, SIG_DFL);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(127);
    execve(options.program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. _exit() skips the exit handlers and the buffered output that
    // fork copied from the test.
    _exit(127);
  }

  // Both sides set the group, so that it stands before either goes on.
  if (options.ownProcessGroup) setpgid(pid, pid);
  // Only the high-numbered copies are closed; the caller's own descriptors stay open.
  for (const auto& entry : inherited) close(entry.first);
  if (devNull >= 0) close(devNull);
  *child = ChildProcess{};
  // The assignment above has already killed and reaped any child this object held before.
  child->pid = pid;
  if (modes[0] == StreamMode::kPipe) {
    close(pipes[0][0]);
    child->stdinFd = pipes[0][1];
  }
  // The test must drop its copy of the write end, or reading would never reach the end of the
  // stream after the child has ended.
  if (modes[1] == StreamMode::kPipe) {
    close(pipes[1][1]);
    child->stdoutFd = pipes[1][0];
  }
  if (modes[2] == StreamMode::kPipe) {
    close(pipes[2][1]);
    child->stderrFd = pipes[2][0];
  }
  // When this fails pidFd is -1, and WaitChild looks for the end at short intervals instead.
  child->pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return true;
}

// Reaping sets pid to -1, so a second call returns -1 at once and the destructor cannot signal a
// process that has since been given the same number. The stream descriptors stay open, so
// remaining output can still be read.
int WaitChild(ChildProcess& child, int timeoutMs, bool* timedOut) {
  if (timedOut != nullptr) *timedOut = false;
  if (child.pid < 0) return -1;
  int64_t deadline = NowMs() + timeoutMs;
  int status = 0;
  for (;;) {
    // Asked before the deadline is checked, so a child that has already ended is reported even
    // with a timeout of 0.
    pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (NowMs() >= deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      if (timedOut != nullptr) *timedOut = true;
      child.pid = -1;
      if (child.pidFd >= 0) close(child.pidFd);
      child.pidFd = -1;
      return -1;
    }
    if (child.pidFd >= 0) {
      pollfd fd{child.pidFd, POLLIN, 0};
      // The result is not needed: whether the child ended, time ran out or a signal came, the loop
      // asks waitpid() again.
      poll(&fd, 1, RemainingMs(deadline));
    } else {
      // No pidfd on this kernel: look again shortly.
      poll(nullptr, 0, 10);
    }
  }
  child.pid = -1;
  if (child.pidFd >= 0) close(child.pidFd);
  child.pidFd = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGKILL (9) gives 137; an ordinary exit with 3 gives 3.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/", "/usr/local/bin/"}) {
    std::string path = dir + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

void SignalChild(const ChildProcess& child, int signo) {
  if (child.pid > 0) kill(child.pid, signo);
}

// A negative pid addresses the whole group. The leader is passed as a number because WaitChild
// resets child.pid; to signal the group after that, the caller must have kept the pid.
void SignalChildGroup(pid_t groupLeader, int signo) {
  if (groupLeader > 0) kill(-groupLeader, signo);
}

// Closing stdinFd gives the child the end of its input. pid and pidFd are kept, so it can still be
// waited for.
void CloseChildStreams(ChildProcess& child) {
  for (int* fd : {&child.stdinFd, &child.stdoutFd, &child.stderrFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool ReadUntil(int fd, std::string* collected, const std::function<bool(const std::string&)>& done,
               int timeoutMs) {
  int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    // Tested before reading, so text collected by an earlier call can satisfy it without any wait.
    // Reads take up to 4096 bytes, so *collected may run on past the match.
    if (done(*collected)) return true;
    int left = RemainingMs(deadline);
    if (left == 0) return false;
    pollfd pfd{fd, POLLIN, 0};
    int ready = poll(&pfd, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return done(*collected);
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return done(*collected);  // end of stream (EIO on a pty master)
    collected->append(buffer, static_cast<size_t>(got));
  }
}

// Searches the whole of *collected, so an occurrence from an earlier call counts too; clear the
// string to wait for a new one.
bool ReadUntilContains(int fd, std::string* collected, std::string_view text, int timeoutMs) {
  return ReadUntil(
      fd, collected, [text](const std::string& s) { return s.find(text) != std::string::npos; },
      timeoutMs);
}

// End of stream, error and timeout all return what has arrived so far, and the result does not
// tell them apart.
std::string ReadToEnd(int fd, int timeoutMs) {
  std::string collected;
  int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    int left = RemainingMs(deadline);
    if (left == 0) break;
    pollfd pfd{fd, POLLIN, 0};
    int ready = poll(&pfd, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    collected.append(buffer, static_cast<size_t>(got));
  }
  return collected;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take only part: of 10 bytes with 4 written, the last 6 go round again.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool OpenSocketPair(int* testEnd, int* childEnd) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  *testEnd = fds[0];
  *childEnd = fds[1];
  return true;
}

bool OpenTcpPair(int* testEnd, int* childEnd) {
  LoopbackListener listener;
  if (!ListenOnLoopback(&listener)) return false;
  LoopbackConnection connection;
  bool connected = ConnectOnLoopback(listener, &connection);
  // Closed before the result is checked, so both outcomes release it; an accepted connection does
  // not depend on its listener.
  close(listener.fd);
  if (!connected) return false;
  *testEnd = connection.caller;
  *childEnd = connection.accepted;
  return true;
}

}  // namespace test_support
