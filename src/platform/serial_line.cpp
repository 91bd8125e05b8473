// The caller's line over a host descriptor: a serial device, standard
// input/output or an inherited descriptor (by number, or the one connected
// TCP socket). An inherited descriptor is never shut down or closed and its
// status flags stay as they are (a tty's modes are restored at every end).
// Received bytes are read without blocking into an input buffer (through the
// telnet decoder on a TCP socket); output collects in a buffer that goes out
// before every wait and at close.
#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/fatal_signals.h"
#include "platform/host_notice.h"
#include "platform/inherited_tcp.h"
#include "platform/line_target.h"
#include "platform/signals.h"
#include "platform/state_reset.h"
#include "platform/telnet.h"
#include "platform/wait.h"

extern char** environ;

namespace platform {
namespace {

constexpr size_t kFlushThreshold = 4096;
constexpr size_t kInputLimit = 65536;
// A pipe that polls writable takes this much in one write without blocking.
constexpr size_t kWriteChunk = 4096;
constexpr size_t kReadChunk = 4096;
// At close, output that the peer has not taken for this long is given up.
constexpr int64_t kClosingStallMs = 500;
constexpr int64_t kPollFailurePauseMs = 100;

struct SavedMode {
  int fd = -1;
  termios mode = {};
};

struct LineState {
  bool open = false;
  bool usesStdio = false;
  int readFd = -1;
  int writeFd = -1;
  bool ownsFd = false;
  bool ownsWriteFd = false;  // writeFd is our own descriptor to the terminal
  bool readIsSocket = false;
  bool writeIsSocket = false;
  bool writeWaitsFirst = false;  // a blocking descriptor that is no socket
  bool telnetIn = false;
  bool telnetOut = false;
  bool modemLines = false;
  bool carrierLost = false;
  SavedMode saved[2];
  int savedCount = 0;
  TelnetDecoder decoder;
  std::string input;
  size_t inputHead = 0;
  std::string output;
};

LineState line;
FatalSignalCatch lineFatalSignals;
long writeCalls = 0;
ModemLinesQuery modemLinesQuery = nullptr;
long modemLineQueries = 0;
// Set while a flush lets the signal module act; it stays set when that ends
// the program, so the flushes of the ending program no longer wait.
bool signalEnding = false;

enum class FlushMode { kWait, kClosing, kEnding };

int64_t RealMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool HasInput() { return line.inputHead < line.input.size(); }
bool InputFull() { return line.input.size() - line.inputHead >= kInputLimit; }

int QueryModemLines(int fd, int* bits) {
  ++modemLineQueries;
  return modemLinesQuery != nullptr ? modemLinesQuery(fd, bits) : ioctl(fd, TIOCMGET, bits);
}

uint8_t PopInput() {
  auto ch = static_cast<uint8_t>(line.input[line.inputHead++]);
  if (line.inputHead == line.input.size()) {
    line.input.clear();
    line.inputHead = 0;
  }
  return ch;
}

void MarkLost() {
  line.carrierLost = true;
  line.output.clear();
}

// A device with modem lines has lost its carrier when DCD is down.
void CheckCarrierDetect() {
  if (!line.open || !line.modemLines || line.carrierLost) return;
  int bits = 0;
  if (QueryModemLines(line.readFd, &bits) != 0 || (bits & TIOCM_CAR) == 0) MarkLost();
}

// The poll() timeout of a wait that would otherwise have none: a modem line
// is asked for DCD at its period.
int CarrierCheckTimeout() { return line.modemLines ? static_cast<int>(kCarrierCheckMs) : -1; }

bool IsSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

bool IsTcpSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return false;
  sockaddr_storage address = {};
  socklen_t addressLength = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) != 0) return false;
  return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

// True when the file is the one open on standard input or standard output.
bool IsStandardStreamFile(const struct stat& file) {
  for (int standard : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat standardFile = {};
    if (fstat(standard, &standardFile) == 0 && standardFile.st_dev == file.st_dev &&
        standardFile.st_ino == file.st_ino) {
      return true;
    }
  }
  return false;
}

bool DescriptorIsStandardStream(int fd) {
  struct stat file = {};
  return fstat(fd, &file) == 0 && IsStandardStreamFile(file);
}

// True when the target puts the caller on standard input or output: "stdio",
// or an inherited descriptor or a device that is the file open there.
bool TargetIsOnStandardStreams(const LineTarget& target) {
  struct stat file = {};
  switch (target.kind) {
    case LineKind::kStdio:
      return true;
    case LineKind::kDescriptor:
      return DescriptorIsStandardStream(target.descriptor);
    case LineKind::kInheritedTcp:
      return DescriptorIsStandardStream(ChooseInheritedTcpSocket(target.localPort).descriptor);
    case LineKind::kDevice:
      return stat(target.devicePath.c_str(), &file) == 0 && IsStandardStreamFile(file);
    case LineKind::kInvalid:
      break;
  }
  return false;
}

// True when the descriptor is open with the access the line needs.
bool DescriptorUsable(int fd, bool forReading, bool forWriting) {
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1) return false;
  int access = flags & O_ACCMODE;
  if (forReading && access != O_RDONLY && access != O_RDWR) return false;
  if (forWriting && access != O_WRONLY && access != O_RDWR) return false;
  return true;
}

// tcsetattr from a background process would stop it with SIGTTOU.
bool SetTerminalMode(int fd, const termios& mode) {
  sigset_t block;
  sigset_t previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &previous);
  bool done = tcsetattr(fd, TCSANOW, &mode) == 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return done;
}

void MakeRaw(int fd) {
  if (!isatty(fd)) return;
  for (int i = 0; i < line.savedCount; ++i) {
    if (line.saved[i].fd == fd) return;
  }
  termios mode = {};
  if (tcgetattr(fd, &mode) != 0) return;
  SavedMode& slot = line.saved[line.savedCount];
  slot.fd = fd;
  slot.mode = mode;
  cfmakeraw(&mode);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (SetTerminalMode(fd, mode)) ++line.savedCount;
}

void RestoreModes() {
  // Newest first, so a terminal reached through both descriptors ends up
  // in the mode it had before the first change.
  for (int i = line.savedCount - 1; i >= 0; --i)
    SetTerminalMode(line.saved[i].fd, line.saved[i].mode);
  line.savedCount = 0;
}

// A crash ends the program past the exit chain: the line's terminal gets its
// modes back all the same (tcsetattr and sigprocmask are async-signal-safe).
void RestoreModesOnFatalSignal(int signo) {
  RestoreModes();
  PassOnFatalSignal(signo, lineFatalSignals);
}

// A terminal handed over in blocking mode (as a Linux BBS hands over its pty)
// reports room for output that is smaller than a write may need, and a
// blocking write then waits for the peer however long it takes, past the
// stall limit of the close and past a signal that was already served. The
// output goes through a descriptor of our own to the same terminal, opened
// non-blocking; the inherited descriptor keeps its flags.
void UseOwnWriteDescriptorForBlockingTerminal() {
  if (!line.writeWaitsFirst || !isatty(line.writeFd)) return;
  std::string path = "/proc/self/fd/" + std::to_string(line.writeFd);
  int own = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return;  // then writes wait for room first, as on other descriptors
  line.writeFd = own;
  line.ownsWriteFd = true;
  line.writeWaitsFirst = false;
}

void Deliver(const uint8_t* data, size_t length) {
  if (line.telnetIn) {
    // The answers to the client's requests go out with the next flush.
    TelnetDecode(line.decoder, data, length, &line.input, line.telnetOut ? &line.output : nullptr);
  } else {
    line.input.append(reinterpret_cast<const char*>(data), length);
  }
}

// Reads whatever has arrived, without waiting; notes a hang-up.
void ReadAvailable() {
  if (!line.open || line.carrierLost) return;
  for (int round = 0; round < 16 && !InputFull(); ++round) {
    pollfd fd = {line.readFd, POLLIN | POLLRDHUP, 0};
    int ready = poll(&fd, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if ((fd.revents & POLLNVAL) != 0) {
      MarkLost();
      return;
    }
    uint8_t chunk[kReadChunk];
    ssize_t count = line.readIsSocket ? recv(line.readFd, chunk, sizeof chunk, MSG_DONTWAIT)
                                      : read(line.readFd, chunk, sizeof chunk);
    if (count > 0) {
      Deliver(chunk, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if ((fd.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0) MarkLost();
      return;
    }
    MarkLost();  // end of file, EIO, a reset connection
    return;
  }
}

// Lets the signal module act on a noted signal during a flush. False when
// the rest of the output is to be given up.
bool OnSignalDuringFlush(FlushMode mode) {
  if (mode != FlushMode::kWait) return false;
  signalEnding = true;
  ServicePendingSignals();  // ends the program on SIGTERM and SIGINT
  signalEnding = false;
  if (HangupReceived()) {
    MarkLost();
    return false;
  }
  return true;
}

// Waits until the line takes output. False when the output is to be given
// up (carrier lost, a signal while closing, a stalled peer while closing).
bool WaitWritable(FlushMode mode, int64_t lastProgressMs) {
  for (;;) {
    int timeout = CarrierCheckTimeout();
    if (mode == FlushMode::kEnding) {
      timeout = 0;
    } else if (mode == FlushMode::kClosing) {
      int64_t remaining = lastProgressMs + kClosingStallMs - RealMs();
      if (remaining <= 0) return false;
      timeout = static_cast<int>(remaining);
    }
    pollfd fds[2] = {{line.writeFd, POLLOUT, 0}, {SignalWakeFd(), POLLIN, 0}};
    nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    int ready = poll(fds, count, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      MarkLost();
      return false;
    }
    if (ready == 0) {
      if (mode == FlushMode::kEnding) return false;
      CheckCarrierDetect();
      if (line.carrierLost) return false;
      continue;  // closing: the stall limit is checked above
    }
    if (count == 2 && fds[1].revents != 0 && !OnSignalDuringFlush(mode)) return false;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      MarkLost();
      return false;
    }
    if ((fds[0].revents & POLLOUT) != 0) return true;
  }
}

void FlushOutput(FlushMode mode) {
  if (!line.open) {
    line.output.clear();
    return;
  }
  if (HangupReceived()) MarkLost();
  if (signalEnding) mode = FlushMode::kEnding;
  size_t done = 0;
  int64_t lastProgress = RealMs();
  while (done < line.output.size() && !line.carrierLost) {
    if (line.writeWaitsFirst && !WaitWritable(mode, lastProgress)) break;
    const char* data = line.output.data() + done;
    size_t length = std::min(kWriteChunk, line.output.size() - done);
    ++writeCalls;
    ssize_t written = line.writeIsSocket
                          ? send(line.writeFd, data, length, MSG_DONTWAIT | MSG_NOSIGNAL)
                          : write(line.writeFd, data, length);
    if (written > 0) {
      done += static_cast<size_t>(written);
      lastProgress = RealMs();
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!line.writeWaitsFirst && !WaitWritable(mode, lastProgress)) break;
      continue;
    }
    MarkLost();  // EPIPE, EIO, a reset connection
  }
  line.output.clear();
}

// Not polled while the input buffer is full: it would report readable at once.
int SourceFd() { return line.open && !line.carrierLost && !InputFull() ? line.readFd : -1; }

bool SourceHasBuffered() {
  if (!line.open) return false;
  CheckCarrierDetect();
  return HasInput() || line.carrierLost || HangupReceived();
}

bool SourceEnded() {
  if (!line.open) return false;
  CheckCarrierDetect();
  return line.carrierLost || HangupReceived();
}

int64_t SourceCheckPeriod() {
  return line.open && line.modemLines && !line.carrierLost ? kCarrierCheckMs : -1;
}

void SourceReadable() { ReadAvailable(); }

void FlushBeforeWait() { FlushOutput(FlushMode::kWait); }

void CloseAtEnd() { LineClose(); }

speed_t SpeedFor(int32_t rate) {
  switch (rate) {
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    default:
      return B0;
  }
}

// Calls visit(comNumber, value) for every MORV_COM<n>=value of the
// environment until one answers true; whether one did.
template <typename Visit>
bool AnyConfiguredLine(Visit visit) {
  constexpr std::string_view kPrefix = "MORV_COM";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (text.substr(0, kPrefix.size()) != kPrefix) continue;
    size_t position = kPrefix.size();
    size_t digitsStart = position;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') ++position;
    if (position == digitsStart || position == text.size() || text[position] != '=') continue;
    std::string_view digits = text.substr(digitsStart, position - digitsStart);
    int comNumber = digits.size() <= 3 ? std::stoi(std::string(digits)) : 0;
    if (visit(comNumber, text.substr(position + 1))) return true;
  }
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool DescriptorIsFile(int fd, const struct stat& file) {
  struct stat other = {};
  return fd >= 0 && fstat(fd, &other) == 0 && SameFile(other, file);
}

// True when one of the connections that fd:tcp (on the local port, when not
// 0) may mean is the file: the caller may be on it even when the choice
// among several fails.
bool TcpCandidateIsFile(int localPort, const struct stat& file) {
  std::vector<InheritedTcpSocket> sockets;
  if (!ConnectedTcpSockets(&sockets)) return false;
  for (const InheritedTcpSocket& socket : sockets) {
    if ((localPort == 0 || socket.localPort == localPort) &&
        DescriptorIsFile(socket.descriptor, file)) {
      return true;
    }
  }
  return false;
}

// True when standard error is the caller's line (a BBS that hands a native
// door one pty as stdin, stdout and stderr), or is not open at all.
bool StandardErrorIsACallerLine() {
  struct stat error = {};
  if (fstat(STDERR_FILENO, &error) != 0) return true;
  if (line.open && (DescriptorIsFile(line.readFd, error) || DescriptorIsFile(line.writeFd, error)))
    return true;
  return AnyConfiguredLine([&](int comNumber, std::string_view value) {
    LineTarget target = ResolveLineTarget(comNumber, value);
    struct stat device = {};
    switch (target.kind) {
      case LineKind::kStdio:
        return DescriptorIsFile(STDIN_FILENO, error) || DescriptorIsFile(STDOUT_FILENO, error);
      case LineKind::kDescriptor:
        return DescriptorIsFile(target.descriptor, error);
      case LineKind::kInheritedTcp:
        return TcpCandidateIsFile(target.localPort, error);
      case LineKind::kDevice:
        return stat(target.devicePath.c_str(), &device) == 0 && SameFile(device, error);
      case LineKind::kInvalid:
        break;
    }
    return false;
  });
}

// Why the descriptor cannot serve the line ("Bad file descriptor", "not
// open for writing").
std::string DescriptorProblem(int fd, bool forReading, bool forWriting) {
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1) return std::strerror(errno);
  int access = flags & O_ACCMODE;
  bool reads = access == O_RDONLY || access == O_RDWR;
  bool writes = access == O_WRONLY || access == O_RDWR;
  if (forReading && forWriting && !(reads && writes)) return "not open for reading and writing";
  if (forReading && !reads) return "not open for reading";
  return "not open for writing";
}

// The reason a line could not be opened, for the person at the host; the
// caller's side stays as it was (the session shows its FOSSIL message).
bool LineOpenFailed(int comNumber, const std::string& value, const std::string& reason) {
  const std::string variable = LineVariableName(comNumber);
  if (value.empty()) {
    HostReason(variable + " is not set, so COM" + std::to_string(comNumber) + " is /dev/ttyS" +
                   std::to_string(comNumber - 1),
               reason);
  } else {
    HostReason(variable + "=" + value, reason);
  }
  return false;
}

// A remote caller's line taken from the default: a Linux BBS that forgot
// MORV_COM<n>=stdio would leave its caller on a blank screen while the door
// talks to the host's serial port, so the host is told which device it is.
void NoteDefaultDevice(int comNumber, const std::string& device) {
  const std::string variable = LineVariableName(comNumber);
  HostNotice(variable + " is not set, so the caller's line COM" + std::to_string(comNumber) +
             " is the serial device " + device +
             " (a BBS that hands the caller over on standard "
             "input and output sets " +
             variable + "=stdio)");
}

}  // namespace

bool LineOpen(int comNumber) {
  if (line.open) LineClose();
  signalEnding = false;
  const std::string value = GetEnv(LineVariableName(comNumber));
  LineTarget target = ResolveLineTarget(comNumber, value);
  line = LineState{};
  switch (target.kind) {
    case LineKind::kInvalid:
      return LineOpenFailed(comNumber, value,
                            "neither a device path nor \"stdio\" nor \"fd:N\" nor "
                            "\"fd:tcp\" nor \"fd:tcp:PORT\"");
    case LineKind::kDevice: {
      int fd = open(target.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return LineOpenFailed(comNumber, value, std::strerror(errno));
      if (value.empty()) NoteDefaultDevice(comNumber, target.devicePath);
      line.readFd = line.writeFd = fd;
      line.ownsFd = true;
      break;
    }
    case LineKind::kStdio:
      if (!DescriptorUsable(STDIN_FILENO, true, false)) {
        return LineOpenFailed(comNumber, value,
                              "standard input: " + DescriptorProblem(STDIN_FILENO, true, false));
      }
      if (!DescriptorUsable(STDOUT_FILENO, false, true)) {
        return LineOpenFailed(comNumber, value,
                              "standard output: " + DescriptorProblem(STDOUT_FILENO, false, true));
      }
      line.readFd = STDIN_FILENO;
      line.writeFd = STDOUT_FILENO;
      break;
    case LineKind::kDescriptor:
      if (!DescriptorUsable(target.descriptor, true, true))
        return LineOpenFailed(comNumber, value, DescriptorProblem(target.descriptor, true, true));
      line.readFd = line.writeFd = target.descriptor;
      break;
    case LineKind::kInheritedTcp: {
      TcpSocketChoice choice = ChooseInheritedTcpSocket(target.localPort);
      if (choice.descriptor < 0) return LineOpenFailed(comNumber, value, choice.problem);
      line.readFd = line.writeFd = choice.descriptor;
      break;
    }
  }
  line.usesStdio = target.kind == LineKind::kStdio || DescriptorIsStandardStream(line.readFd) ||
                   DescriptorIsStandardStream(line.writeFd);
  line.readIsSocket = IsSocket(line.readFd);
  line.writeIsSocket = IsSocket(line.writeFd);
  line.telnetIn = IsTcpSocket(line.readFd);
  line.telnetOut = IsTcpSocket(line.writeFd);
  int writeFlags = fcntl(line.writeFd, F_GETFL);
  line.writeWaitsFirst = !line.writeIsSocket && (writeFlags & O_NONBLOCK) == 0;
  MakeRaw(line.readFd);
  MakeRaw(line.writeFd);
  if (line.savedCount > 0) CatchFatalSignals(RestoreModesOnFatalSignal, lineFatalSignals);
  UseOwnWriteDescriptorForBlockingTerminal();
  int modemBits = 0;
  line.modemLines = isatty(line.readFd) && QueryModemLines(line.readFd, &modemBits) == 0;
  line.open = true;
  // A telnet client is asked for character mode with the door echoing.
  if (line.telnetIn && line.telnetOut) TelnetStartNegotiation(line.decoder, &line.output);

  SetHangupMeansCarrierLoss(true);
  // Registered at every open: the lists may have been reset since, and a
  // second registration only repeats harmless work.
  AddWaitSource(
      WaitSource{SourceFd, SourceHasBuffered, SourceReadable, SourceEnded, SourceCheckPeriod});
  AddBeforeWaitHook(FlushBeforeWait);
  AddPlatformCleanup(CloseAtEnd);
  return true;
}

void LineSetParameters(int32_t rate, int dataBits, char parity, int stopBits) {
  if (!line.open || !line.modemLines) return;
  termios mode = {};
  if (tcgetattr(line.readFd, &mode) != 0) return;
  speed_t speed = SpeedFor(rate);
  if (speed != B0) cfsetspeed(&mode, speed);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  switch (dataBits) {
    case 6:
      mode.c_cflag |= CS6;
      break;
    case 7:
      mode.c_cflag |= CS7;
      break;
    case 8:
      mode.c_cflag |= CS8;
      break;
    default:
      mode.c_cflag |= CS5;
      break;
  }
  if (parity == 'E') mode.c_cflag |= PARENB;
  if (parity == 'O') mode.c_cflag |= PARENB | PARODD;
  if (stopBits == 2) mode.c_cflag |= CSTOPB;
  SetTerminalMode(line.readFd, mode);
}

void LineClose() {
  if (!line.open) return;
  FlushOutput(signalEnding ? FlushMode::kEnding : FlushMode::kClosing);
  RestoreModes();
  ReleaseFatalSignals(lineFatalSignals);
  if (line.ownsWriteFd) close(line.writeFd);
  if (line.ownsFd) close(line.readFd);
  SetHangupMeansCarrierLoss(false);
  line = LineState{};
}

bool LineIsOpen() { return line.open; }
bool LineUsesStdio() { return line.open && line.usesStdio; }

bool LineWouldUseStdio(int comNumber) {
  return ResolveLineTarget(comNumber, GetEnv(LineVariableName(comNumber))).kind == LineKind::kStdio;
}

bool AnyLineConfiguredForStdio() {
  return AnyConfiguredLine([](int comNumber, std::string_view value) {
    // An empty value names the COM number's serial device.
    return value == "stdio" || TargetIsOnStandardStreams(ResolveLineTarget(comNumber, value));
  });
}

void SilenceHostNoticesOnTheCallersLine() { SetHostNoticeSilencer(StandardErrorIsACallerLine); }

void LinePutChar(uint8_t ch) {
  if (!line.open || line.carrierLost) return;
  if (line.telnetOut) {
    TelnetEncodeByte(ch, &line.output);
  } else {
    line.output.push_back(static_cast<char>(ch));
  }
  if (line.output.size() >= kFlushThreshold) LineFlush();
}

void LineFlush() { FlushOutput(FlushMode::kWait); }

bool LineCharReady() {
  if (!line.open) return false;
  if (!HasInput()) ReadAvailable();
  return HasInput();
}

uint8_t LineGetChar() {
  if (!line.open) return 0;
  if (!HasInput()) ReadAvailable();
  if (!HasInput()) RunBeforeWaitHooks();  // what was sent goes out first
  while (!HasInput()) {
    if (HangupReceived()) MarkLost();
    CheckCarrierDetect();
    if (line.carrierLost) return 0;  // nothing more will arrive
    pollfd fds[2] = {{line.readFd, POLLIN | POLLRDHUP, 0}, {SignalWakeFd(), POLLIN, 0}};
    int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, CarrierCheckTimeout());
    if (ready < 0 && errno != EINTR) SleepMs(kPollFailurePauseMs);  // do not ask again at once
    ServicePendingSignals();
    if (ready > 0 && fds[0].revents != 0) {
      ReadAvailable();
      if (!HasInput() && !line.carrierLost &&
          (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        MarkLost();
      }
    }
  }
  return PopInput();
}

uint8_t LinePeekChar() {
  if (!line.open) return 0;
  if (!HasInput()) ReadAvailable();
  return HasInput() ? static_cast<uint8_t>(line.input[line.inputHead]) : 0;
}

bool LineCarrier() {
  if (!line.open || line.carrierLost) return false;
  if (HangupReceived()) {
    MarkLost();
    return false;
  }
  pollfd fd = {line.readFd, POLLIN | POLLRDHUP, 0};
  if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) != 0) {
    ReadAvailable();  // keep what arrived before the hang-up
    MarkLost();
    return false;
  }
  CheckCarrierDetect();
  return !line.carrierLost;
}

long LineWriteCallsForTesting() { return writeCalls; }

void SetModemLinesQueryForTesting(ModemLinesQuery query) { modemLinesQuery = query; }
long ModemLineQueriesForTesting() { return modemLineQueries; }

namespace {

// After the line is closed: the close may still ask for the modem lines.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { modemLinesQuery = nullptr; });

}  // namespace

}  // namespace platform
