// Tests of the caller's line over a pty pair, a socketpair, a TCP connection
// on loopback and standard input/output: bytes in both directions, raw mode
// and its restoration, carrier loss, flushing before waits, telnet.
#include "platform/serial_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/exit_chain.h"
#include "platform/host_notice.h"
#include "platform/line_target.h"
#include "platform/signals.h"
#include "platform/wait.h"
#include "support/process_state.h"

// The tests run the line functions against real descriptors. A case builds a connection, names it
// in a MORV_COM variable, usually as fd:N, opens the line and then plays the caller at the far
// end, master_ for a pty or peer_ for a socket. The variable has to be set before LineOpen, which
// takes the connection from it. LineTest resets process state and environment around each case and
// owns the descriptors; ModemLineTest adds a simulated DCD. Where a wait must be interrupted, a
// helper thread causes the event and MonotonicMs stamps on both sides give the latency.
extern char** environ;

namespace platform {
namespace {

// Upper bound for waits that should end much earlier. A wait that misses its event comes back
// after 20 seconds and fails a check instead of hanging the run.
constexpr int kGenerousMs = 20000;

// The names are gathered first because unsetenv changes the environ array, and removing entries
// while walking it could skip some. The bare prefix match also removes odd names such as MORV_COMX
// that the tests set themselves.
void UnsetLineVariables() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    // rfind with position 0 matches at the start of the text only, so XMORV_COM1 is left alone.
    // The entry "MORV_COM2=stdio" yields the name "MORV_COM2".
    if (text.rfind("MORV_COM", 0) == 0) names.push_back(text.substr(0, text.find('=')));
  }
  for (const std::string& name : names) unsetenv(name.c_str());
}

void UseDescriptor(int comNumber, int fd) {
  setenv(LineVariableName(comNumber).c_str(), ("fd:" + std::to_string(fd)).c_str(), 1);
}

// Reads exactly count bytes from fd, waiting in poll() (empty on time-out).
std::string ReadExactly(int fd, size_t count) {
  std::string data;
  // One deadline covers the whole read, so data that trickles in cannot extend it.
  int64_t deadline = MonotonicMs() + kGenerousMs;
  while (data.size() < count) {
    int64_t remaining = deadline - MonotonicMs();
    if (remaining <= 0) break;
    pollfd p = {fd, POLLIN, 0};
    // A time-out and an interrupted poll both return to the deadline check above, which decides
    // whether to go on.
    if (poll(&p, 1, static_cast<int>(remaining)) <= 0) continue;
    char buffer[4096];
    // The request is capped at what is still missing, so bytes beyond count stay in the descriptor
    // for the next read.
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - data.size()));
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  // After a time-out, end of file or read error this holds whatever had arrived by then; callers
  // detect a short result by comparing it with what they expect.
  return data;
}

// Reads from fd one byte at a time until what was read ends with the text
// (or nothing more comes within the time).
std::string ReadUntilEndsWith(int fd, const std::string& text) {
  std::string data;
  while (!data.ends_with(text)) {
    std::string more = ReadExactly(fd, 1);
    if (more.empty()) break;
    data += more;
  }
  return data;
}

void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    // A fatal assertion leaves this helper only; the calling test carries on and fails at its own
    // later checks.
    ASSERT_GT(n, 0);
    done += static_cast<size_t>(n);
  }
}

// Takes count keys from the line, waiting through the wait primitive.
std::string TakeKeys(size_t count) {
  std::string keys;
  int64_t deadline = MonotonicMs() + kGenerousMs;
  while (keys.size() < count && MonotonicMs() < deadline) {
    // Waiting keys are taken before the carrier is looked at, so keys sent just before a hang-up
    // are still returned. Only a line with neither input nor carrier ends the loop early.
    if (LineCharReady()) {
      keys.push_back(static_cast<char>(LineGetChar()));
    } else if (!LineCarrier()) {
      break;
    } else {
      WaitForInput(deadline);
    }
  }
  return keys;
}

// Fixture that owns every descriptor passed to Keep and closes it in TearDown. The Open helpers
// only build the connection; the test still has to call UseDescriptor and LineOpen.
class LineTest : public testing::Test {
 protected:
  void SetUp() override {
    // Besides noting signals this ignores SIGPIPE, so a write to a peer that has gone away returns
    // an error instead of killing the test program.
    InstallSignalHandlers();
    test_support::ResetProcessState();
    UnsetLineVariables();
  }

  void TearDown() override {
    // The line is closed first, while the pty or socket beneath it and its far end still exist.
    // Tests that already closed the line reach this as a second close.
    LineClose();
    for (int fd : fds_) close(fd);
    UnsetLineVariables();
    test_support::ResetProcessState();
  }

  // Takes ownership and returns the same number, so calls can be wrapped in place. A failed call's
  // -1 is stored as well; closing it merely fails with EBADF.
  int Keep(int fd) {
    fds_.push_back(fd);
    return fd;
  }

  void CloseKept(int fd) {
    close(fd);
    // Without this, TearDown would close the number again, and by then it might belong to another
    // open file.
    std::erase(fds_, fd);
  }

  // A pty pair whose slave is in cooked mode with echo, as a BBS leaves it.
  void OpenPty() {
    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal, where a
    // hang-up would raise SIGHUP.
    master_ = Keep(posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_GE(master_, 0);
    // Access has to be granted and the pair unlocked before the slave can be opened.
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = Keep(open(ptsname(master_), O_RDWR | O_NOCTTY));
    ASSERT_GE(slave_, 0);
    termios mode = {};
    ASSERT_EQ(tcgetattr(slave_, &mode), 0);
    // The flags are set explicitly instead of relying on the system's defaults, because the tests
    // check that these bits go away on open and come back on close.
    mode.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    mode.c_iflag |= ICRNL;
    mode.c_oflag |= OPOST | ONLCR;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &mode), 0);
  }

  void OpenSocketPair() {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // The two ends are equal; the names only fix which one the line gets and which one plays the
    // caller.
    lineEnd_ = Keep(pair[0]);
    peer_ = Keep(pair[1]);
  }

  // A TCP connection on loopback: lineEnd_ is the accepted side, peer_ the
  // caller's client.
  void OpenTcp() {
    int listener = Keep(socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_GE(listener, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so parallel runs do not collide. getsockname below
    // writes the chosen port back into address for the connect.
    address.sin_port = 0;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    peer_ = Keep(socket(AF_INET, SOCK_STREAM, 0));
    // The connection completes in the listener's backlog before accept is called, so one thread
    // can play both sides.
    ASSERT_EQ(connect(peer_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    lineEnd_ = Keep(accept(listener, nullptr, nullptr));
    ASSERT_GE(lineEnd_, 0);
  }

  void PutText(const std::string& text) {
    // The characters may stay in the line's output buffer. A test that wants them at the far end
    // follows with LineFlush, a wait, Delay or LineClose.
    for (char ch : text) LinePutChar(static_cast<uint8_t>(ch));
  }

  std::vector<int> fds_;
  int master_ = -1;
  int slave_ = -1;
  int lineEnd_ = -1;
  int peer_ = -1;
};

TEST(LineTargetTest, VariableValuesNameTheConnection) {
  struct Case {
    int com;
    const char* value;
    LineKind kind;
    const char* path;
    int fd;
    int port = 0;
  } cases[] = {
      {1, "", LineKind::kDevice, "/dev/ttyS0", -1},
      {4, "", LineKind::kDevice, "/dev/ttyS3", -1},
      {2, "/dev/ttyUSB0", LineKind::kDevice, "/dev/ttyUSB0", -1},
      {1, "stdio", LineKind::kStdio, "", -1},
      {1, "fd:0", LineKind::kDescriptor, "", 0},
      {3, "fd:17", LineKind::kDescriptor, "", 17},
      {1, "fd:", LineKind::kInvalid, "", -1},
      {1, "fd:x", LineKind::kInvalid, "", -1},
      {1, "fd:-1", LineKind::kInvalid, "", -1},
      {1, "fd:12a", LineKind::kInvalid, "", -1},
      {1, "fd:99999999999", LineKind::kInvalid, "", -1},
      {0, "", LineKind::kInvalid, "", -1},
      {1, "fd:tcp", LineKind::kInheritedTcp, "", -1, 0},
      {2, "fd:tcp:5000", LineKind::kInheritedTcp, "", -1, 5000},
      {1, "fd:tcp:1", LineKind::kInheritedTcp, "", -1, 1},
      {1, "fd:tcp:65535", LineKind::kInheritedTcp, "", -1, 65535},
      {1, "fd:tcp:", LineKind::kInvalid, "", -1},
      {1, "fd:tcp:0", LineKind::kInvalid, "", -1},
      {1, "fd:tcp:65536", LineKind::kInvalid, "", -1},
      {1, "fd:tcp:005000", LineKind::kInvalid, "", -1},
      {1, "fd:tcp:50x", LineKind::kInvalid, "", -1},
      {1, "fd:tcp:-1", LineKind::kInvalid, "", -1},
      {1, "fd:tcpx", LineKind::kInvalid, "", -1},
      {1, "fd:TCP", LineKind::kInvalid, "", -1},
  };
  for (const Case& c : cases) {
    LineTarget target = ResolveLineTarget(c.com, c.value);
    EXPECT_EQ(target.kind, c.kind) << c.com << " " << c.value;
    EXPECT_EQ(target.devicePath, c.path) << c.com << " " << c.value;
    EXPECT_EQ(target.descriptor, c.fd) << c.com << " " << c.value;
    EXPECT_EQ(target.localPort, c.port) << c.com << " " << c.value;
  }
  EXPECT_EQ(LineVariableName(2), "MORV_COM2");
}

TEST_F(LineTest, OpenFailsWhenTheConnectionCannotBeUsed) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  Keep(pipeEnds[0]);
  Keep(pipeEnds[1]);
  // Duplicating and closing yields a number that was valid a moment ago and is now unused, since
  // nothing opens a descriptor before the loop.
  int closedFd = dup(0);
  close(closedFd);
  const std::string values[] = {
      "/nonexistent/ttyS9",
      "fd:" + std::to_string(closedFd),
      "fd:",
      "fd:x1",
      "fd:" + std::to_string(pipeEnds[0]),  // read-only: the line needs both ways
  };
  for (const std::string& value : values) {
    setenv("MORV_COM1", value.c_str(), 1);
    EXPECT_FALSE(LineOpen(1)) << value;
    EXPECT_FALSE(LineIsOpen()) << value;
    EXPECT_FALSE(LineCarrier()) << value;
  }
  EXPECT_FALSE(LineOpen(0));
}

// Terminal modes belong to the terminal and not to a descriptor, so the test can watch through
// slave_ what the line does to the pty.
TEST_F(LineTest, PtyIsRawWhileOpenAndCookedAgainAfterClose) {
  OpenPty();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  EXPECT_FALSE(LineUsesStdio());
  termios mode = {};
  ASSERT_EQ(tcgetattr(slave_, &mode), 0);
  // With ICANON keys would be held back until a line end, with ISIG Ctrl-C would become a signal,
  // and with ECHO the terminal itself would send keys back to the caller.
  EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(mode.c_iflag & (ICRNL | INLCR | IGNCR | IXON), 0u);
  EXPECT_EQ(mode.c_oflag & OPOST, 0u);
  EXPECT_EQ(mode.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // A pty has no modem lines: rate and framing leave it alone.
  LineSetParameters(2400, 7, 'E', 1);
  // Seven bits and even parity were requested; eight bits without PARENB must still be in force.
  ASSERT_EQ(tcgetattr(slave_, &mode), 0);
  EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));

  LineClose();
  EXPECT_FALSE(LineIsOpen());
  ASSERT_EQ(tcgetattr(slave_, &mode), 0);
  EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
  EXPECT_NE(mode.c_iflag & ICRNL, 0u);
  EXPECT_NE(mode.c_oflag & OPOST, 0u);
}

TEST_F(LineTest, PlatformCleanupRestoresThePty) {
  OpenPty();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  // Stands in for the program's end: nobody calls LineClose here, so the restoration has to come
  // from a cleanup the line registered.
  RunPlatformCleanups();
  EXPECT_FALSE(LineIsOpen());
  termios mode = {};
  ASSERT_EQ(tcgetattr(slave_, &mode), 0);
  EXPECT_EQ(mode.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
}

// A crash ends the program past the exit chain and its cleanups; the line's
// terminal is cooked again all the same. The crash happens in a child that
// shares the pty.
TEST_F(LineTest, FatalSignalRestoresThePty) {
  OpenPty();
  UseDescriptor(1, slave_);
  for (int signo : {SIGABRT, SIGQUIT}) {
    // The child gets its own copy of the line's state but the same terminal, so the parent can
    // read the mode the dying child left behind.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The default action of both signals dumps core; a zero limit keeps core files out of the
      // working directory.
      rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // The exit codes tell the failed step apart: 90 for the open, 91 for a terminal that is not
      // raw, 92 for a signal that did not kill. _exit skips the exit handlers and stream buffers
      // copied from the parent.
      if (!LineOpen(1)) _exit(90);
      termios mode = {};
      // Without proof that the mode was raw before the crash, finding it cooked afterwards would
      // show nothing.
      if (tcgetattr(slave_, &mode) != 0 || (mode.c_lflag & ICANON) != 0) _exit(91);
      raise(signo);
      _exit(92);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child has to die of the signal itself. A handler that restored the terminal and then
    // exited normally would hide the crash from the parent.
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signo << ": exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signo);
    termios mode = {};
    ASSERT_EQ(tcgetattr(slave_, &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG))
        << "signal " << signo;
    EXPECT_NE(mode.c_oflag & OPOST, 0u) << "signal " << signo;
  }
  // The handlers are the line's only while it is open.
  struct sigaction before = {};
  // A null new action makes sigaction a pure query; the handler found here is compared with the
  // one in force during and after the open.
  ASSERT_EQ(sigaction(SIGABRT, nullptr, &before), 0);
  ASSERT_TRUE(LineOpen(1));
  struct sigaction whileOpen = {};
  ASSERT_EQ(sigaction(SIGABRT, nullptr, &whileOpen), 0);
  EXPECT_NE(whileOpen.sa_handler, before.sa_handler);
  LineClose();
  struct sigaction after = {};
  ASSERT_EQ(sigaction(SIGABRT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(LineTest, PtyCarriesBytesUntranslatedBothWays) {
  OpenPty();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  // The explicit length keeps the embedded NUL; built from the bare literal, the string would end
  // before it. With ONLCR in force the \n would arrive as \r\n and shift everything after it.
  const std::string sent("a\r\nb\x03\xFF\x00z", 8);
  PutText(sent);
  LineFlush();
  EXPECT_EQ(ReadExactly(master_, sent.size()), sent);

  // No line editing, no CR translation, no signal keys, no echo.
  const std::string typed("x\ry\x03\x7f\n", 6);
  WriteAll(master_, typed);
  EXPECT_EQ(TakeKeys(typed.size()), typed);
  pollfd p = {master_, POLLIN, 0};
  // All typed keys have been consumed by now, so an echo would already be waiting on the master
  // and a poll with no time-out is enough.
  EXPECT_EQ(poll(&p, 1, 0), 0) << "typed keys were echoed";
  EXPECT_TRUE(LineCarrier());
}

TEST_F(LineTest, PeekLeavesTheCharacterAndReadyTellsWhatIsWaiting) {
  OpenPty();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  EXPECT_FALSE(LineCharReady());
  WriteAll(master_, "pq");
  int64_t deadline = MonotonicMs() + kGenerousMs;
  while (!LineCharReady() && MonotonicMs() < deadline) WaitForInput(deadline);
  ASSERT_TRUE(LineCharReady());
  EXPECT_EQ(LinePeekChar(), 'p');
  EXPECT_EQ(LinePeekChar(), 'p');
  EXPECT_EQ(LineGetChar(), 'p');
  if (!LineCharReady()) WaitForInput(deadline);
  EXPECT_EQ(LinePeekChar(), 'q');
  EXPECT_EQ(LineGetChar(), 'q');
  EXPECT_FALSE(LineCharReady());
}

TEST_F(LineTest, GetCharWaitsForTheNextCharacter) {
  OpenPty();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  // Whether the key arrives before or during the read is up to the scheduler; both orders have to
  // deliver it.
  std::thread typist([this] { WriteAll(master_, "k"); });
  EXPECT_EQ(LineGetChar(), 'k');
  typist.join();
}

TEST_F(LineTest, ClosingThePtyMasterIsLostCarrier) {
  OpenPty();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  EXPECT_TRUE(LineCarrier());
  // Closing the only master descriptor hangs up the slave side, the pty's counterpart of a caller
  // dropping the line.
  CloseKept(master_);
  EXPECT_FALSE(LineCarrier());
  // Waits come back at once, and a read does not hang.
  EXPECT_EQ(WaitForInput(MonotonicMs() + kGenerousMs), WaitResult::kInput);
  // A lost line reads as 0, the same value as a NUL key, so a caller has to ask LineCarrier to
  // tell them apart.
  EXPECT_EQ(LineGetChar(), 0);
}

TEST_F(LineTest, OutputBeforeAWaitArrivesInOrderInFewWrites) {
  OpenPty();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  std::string sent;
  // The repeating alphabet makes a lost or swapped piece visible, and 300 characters are few
  // enough to stay buffered until the wait.
  for (int i = 0; i < 300; ++i) sent.push_back(static_cast<char>('A' + i % 26));
  long writesBefore = LineWriteCallsForTesting();
  PutText(sent);
  EXPECT_EQ(LineWriteCallsForTesting(), writesBefore) << "output went out before a wait";
  // The deadline has already come, so the wait returns at once, but it must send the buffered
  // output first.
  EXPECT_EQ(WaitForInput(MonotonicMs()), WaitResult::kDeadline);
  EXPECT_EQ(ReadExactly(master_, sent.size()), sent);
  long writes = LineWriteCallsForTesting() - writesBefore;
  EXPECT_GE(writes, 1);
  // Two writes allow for a split at a buffer boundary; one write per character would count 300.
  EXPECT_LE(writes, 2);
}

TEST_F(LineTest, SocketPairCarriesBytesAsTheyAre) {
  OpenSocketPair();
  UseDescriptor(2, lineEnd_);
  ASSERT_TRUE(LineOpen(2));
  const std::string sent("\xFF\r\0x", 4);
  PutText(sent);
  // A delay of zero still counts as a wait and therefore flushes.
  Delay(0);
  EXPECT_EQ(ReadExactly(peer_, sent.size()), sent);
  // A telnet line would swallow the first three bytes as a command and shorten the line ends. A
  // local socket is not telnet, so all seven bytes come through.
  const std::string typed("\xFF\xFB\x01\r\0\r\n", 7);
  WriteAll(peer_, typed);
  EXPECT_EQ(TakeKeys(typed.size()), typed);
}

TEST_F(LineTest, LargeOutputToASlowReaderArrivesWhole) {
  OpenSocketPair();
  // A small send buffer forces the flush to wait for room many times over.
  int small = 4096;
  setsockopt(lineEnd_, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  std::string sent;
  // The values repeat only every 251 bytes, out of step with power-of-two buffer sizes, so a
  // dropped or doubled block cannot go unnoticed.
  for (int i = 0; i < 200000; ++i) sent.push_back(static_cast<char>(i * 7 % 251));
  std::string received;
  // The reader has to run before the output starts, or the flush would wait for a peer that nobody
  // empties. The received string is looked at only after the join.
  std::thread reader([&] { received = ReadExactly(peer_, sent.size()); });
  PutText(sent);
  LineFlush();
  reader.join();
  // Comparing inside EXPECT_TRUE makes a failure print the two sizes instead of 200000 bytes.
  EXPECT_TRUE(received == sent) << "received " << received.size() << " of " << sent.size();
  EXPECT_TRUE(LineCarrier());
}

TEST_F(LineTest, PeerHangupIsLostCarrierAndEarlierInputStays) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  EXPECT_TRUE(LineCarrier());
  WriteAll(peer_, "ab");
  CloseKept(peer_);
  // Carrier and input are independent: the hang-up shows at once, while the two bytes sent before
  // it remain readable.
  EXPECT_FALSE(LineCarrier());
  EXPECT_TRUE(LineCharReady());
  EXPECT_EQ(LineGetChar(), 'a');
  EXPECT_EQ(LineGetChar(), 'b');
  EXPECT_FALSE(LineCharReady());
  EXPECT_EQ(WaitForInput(MonotonicMs() + kGenerousMs), WaitResult::kInput);
}

TEST_F(LineTest, HangupWakesAWaitingCaller) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  // A shutdown looks like a close to the line but leaves peer_ valid for TearDown. It may come
  // before or during the wait, and the loop below copes with both.
  std::thread hangup([this] { shutdown(peer_, SHUT_RDWR); });
  // Returns once the hang-up is seen, not at the deadline.
  int64_t deadline = MonotonicMs() + kGenerousMs;
  while (LineCarrier() && MonotonicMs() < deadline) WaitForInput(deadline);
  hangup.join();
  EXPECT_FALSE(LineCarrier());
}

// A modem on the pty whose DCD a test drops from another thread; the moment
// of the drop is kept for the latency checks.
std::atomic<bool> dcdUp{true};
// Written by the dropping thread and read by the test after joining it.
std::atomic<int64_t> dcdDroppedAtMs{0};

// Answers in place of the modem-status query. DSR and CTS stay on, so DCD is the only thing that
// can change the result.
int FakeModemLines(int /*fd*/, int* bits) {
  *bits = TIOCM_DSR | TIOCM_CTS | (dcdUp ? TIOCM_CAR : 0);
  return 0;
}

// The caller must join the returned thread, both to read the time of the drop and because
// destroying a joinable std::thread terminates the program.
std::thread DropDcdAfter(int64_t ms) {
  return std::thread([ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Stamped before the flag falls, so the line cannot notice the drop earlier than the recorded
    // time.
    dcdDroppedAtMs = MonotonicMs();
    dcdUp = false;
  });
}

class ModemLineTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    // The flag is global and an earlier test may have left it down.
    dcdUp = true;
    // Installed before the open, so that the line finds modem lines from the start; the pty has
    // none of its own.
    SetModemLinesQueryForTesting(FakeModemLines);
    OpenPty();
    UseDescriptor(1, slave_);
    ASSERT_TRUE(LineOpen(1));
    ASSERT_TRUE(LineCarrier());
  }
};

// What a DCD drop is allowed to take before a wait has seen it.
constexpr int64_t kCarrierSeenWithinMs = 250;

TEST_F(ModemLineTest, DcdDropEndsAKeyWaitWithin250Ms) {
  std::thread drop = DropDcdAfter(300);
  // kInput without a key: a lost carrier ends the wait like input does, and the caller finds out
  // the cause by asking.
  EXPECT_EQ(WaitForInput(MonotonicMs() + kGenerousMs), WaitResult::kInput);
  // Taken before the join, so that the time to end the thread is not counted as latency.
  int64_t seenAt = MonotonicMs();
  drop.join();
  EXPECT_FALSE(LineCarrier());
  EXPECT_LT(seenAt - dcdDroppedAtMs, kCarrierSeenWithinMs);
}

TEST_F(ModemLineTest, DcdDropEndsADelayWithin250Ms) {
  std::thread drop = DropDcdAfter(300);
  // Delay returns false when the carrier was lost before the time was up.
  EXPECT_FALSE(Delay(kGenerousMs));
  int64_t seenAt = MonotonicMs();
  drop.join();
  EXPECT_FALSE(LineCarrier());
  EXPECT_LT(seenAt - dcdDroppedAtMs, kCarrierSeenWithinMs);
}

TEST_F(ModemLineTest, DcdDropEndsAReadThatWaits) {
  std::thread drop = DropDcdAfter(300);
  EXPECT_EQ(LineGetChar(), 0);
  int64_t seenAt = MonotonicMs();
  drop.join();
  EXPECT_LT(seenAt - dcdDroppedAtMs, kCarrierSeenWithinMs);
}

// The modem lines are asked at their period, not in a loop.
TEST_F(ModemLineTest, IdleWaitAsksTheModemLinesAtTheirPeriodOnly) {
  long before = ModemLineQueriesForTesting();
  int64_t start = MonotonicMs();
  EXPECT_EQ(WaitForInput(start + 1000), WaitResult::kDeadline);
  int64_t waited = MonotonicMs() - start;
  // The limit is twice the expected two queries per period, plus some for the edges. With a period
  // of 100 ms, for example, a wait of 1000 ms could ask 4 * (10 + 2) = 48 times, while a busy loop
  // would ask far more.
  long asked = ModemLineQueriesForTesting() - before;
  // Two questions (the buffered check and the wait's end check) per period.
  EXPECT_LE(asked, 4 * (waited / kCarrierCheckMs + 2));
  EXPECT_TRUE(LineCarrier());
}

TEST_F(ModemLineTest, DelayWithTheCarrierUpLastsItsTimeAndKeepsTheInput) {
  // The key is already waiting when the delay starts; it must neither cut the delay short nor be
  // swallowed by it.
  WriteAll(master_, "k");
  int64_t start = MonotonicMs();
  EXPECT_TRUE(Delay(300));
  EXPECT_GE(MonotonicMs() - start, 300);
  EXPECT_TRUE(LineCharReady());
  EXPECT_EQ(LineGetChar(), 'k');
}

TEST_F(LineTest, PeerHangUpEndsADelayAtOnce) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  int peer = peer_;
  std::atomic<int64_t> closedAt{0};
  std::thread hangUp([peer, &closedAt] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    closedAt = MonotonicMs();
    shutdown(peer, SHUT_RDWR);
  });
  EXPECT_FALSE(Delay(kGenerousMs));
  int64_t endedAt = MonotonicMs();
  hangUp.join();
  EXPECT_LT(endedAt - closedAt, kCarrierSeenWithinMs);
  EXPECT_FALSE(LineCarrier());
}

TEST_F(LineTest, SighupEndsADelayAtOnce) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  std::atomic<int64_t> raisedAt{0};
  std::thread hangUp([&raisedAt] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    raisedAt = MonotonicMs();
    // The kernel may run the handler on either thread. The handler also writes to the wake pipe,
    // so a poll on it ends even when another thread took the signal.
    kill(getpid(), SIGHUP);
  });
  EXPECT_FALSE(Delay(kGenerousMs));
  int64_t endedAt = MonotonicMs();
  hangUp.join();
  EXPECT_LT(endedAt - raisedAt, kCarrierSeenWithinMs);
  // Getting this far also shows that SIGHUP counted as a hang-up; without an open line it would
  // have ended the program.
  EXPECT_FALSE(LineCarrier());
}

TEST_F(LineTest, InputDuringADelayStaysAndTheDelayLastsItsTime) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  int peer = peer_;
  std::thread typist([peer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(write(peer, "ab", 2), 2);
  });
  int64_t start = MonotonicMs();
  EXPECT_TRUE(Delay(300));
  EXPECT_GE(MonotonicMs() - start, 300);
  typist.join();
  EXPECT_EQ(TakeKeys(2), "ab");
}

TEST_F(LineTest, WriteErrorIsLostCarrier) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  // The peer refuses further data but does not close its sending side, so the loss can only show
  // when the line writes.
  ASSERT_EQ(shutdown(peer_, SHUT_RD), 0);
  EXPECT_TRUE(LineCarrier());  // the line's reading side stays quiet
  PutText("lost");
  LineFlush();
  EXPECT_FALSE(LineCarrier());
}

TEST_F(LineTest, SighupWhileOpenIsLostCarrierAndEndsTheProgramAfterClose) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  RaiseNotedSignalForTesting(SIGHUP);
  // With the line open the handler notes a hang-up but sets no terminating signal, so there is
  // nothing to end the program for.
  EXPECT_NO_THROW(ServicePendingSignals());
  EXPECT_FALSE(LineCarrier());
  LineClose();
  // Clears the noted hang-up, so that the second SIGHUP is judged on its own. It now sets the
  // terminating signal, and the end code is 128 + 1 = 129.
  ResetSignalsForTesting();
  RaiseNotedSignalForTesting(SIGHUP);
  EXPECT_EQ(test_support::EndCodeOf([] { ServicePendingSignals(); }), 128 + SIGHUP)
      << "a SIGHUP without a line did not end the program";
}

// Fills the socket until the kernel takes nothing more.
void FillSocket(int fd) {
  std::string block(65536, 'f');
  // MSG_DONTWAIT makes a full buffer end the loop with an error although the descriptor itself
  // blocks. Partial sends count as progress and the loop tries again.
  while (send(fd, block.data(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
  }
}

TEST_F(LineTest, PeerClosingDuringAFlushWaitEndsIt) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  // Done behind the line's back, so the line's own output finds no room from its first byte.
  FillSocket(lineEnd_);
  int peer = peer_;
  std::atomic<int64_t> closedAt{0};
  std::thread hangUp([peer, &closedAt] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    closedAt = MonotonicMs();
    shutdown(peer, SHUT_RDWR);
  });
  // The output flushes as it grows and then waits for room.
  PutText(std::string(100000, 'w'));
  LineFlush();
  int64_t endedAt = MonotonicMs();
  hangUp.join();
  EXPECT_LT(endedAt - closedAt, kCarrierSeenWithinMs);
  EXPECT_FALSE(LineCarrier());
}

TEST_F(ModemLineTest, DcdDropEndsAFlushWaitWithin250Ms) {
  // The master side reads nothing: the pty's buffer fills and the output,
  // flushed as it grows, waits for room.
  std::thread drop = DropDcdAfter(300);
  // One mebibyte is far more than a pty buffers, so the output has to stall before the drop comes.
  PutText(std::string(1 << 20, 'w'));
  LineFlush();
  int64_t seenAt = MonotonicMs();
  drop.join();
  EXPECT_FALSE(LineCarrier());
  EXPECT_LT(seenAt - dcdDroppedAtMs, kCarrierSeenWithinMs);
}

TEST_F(LineTest, SigtermEndsAFlushToAPeerThatStoppedReading) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  FillSocket(lineEnd_);
  PutText("stuck");
  RaiseNotedSignalForTesting(SIGTERM);
  // The signal is already noted when the flush begins to wait, and servicing it there halts the
  // program with 128 + 15 = 143.
  EXPECT_EQ(test_support::EndCodeOf([] { LineFlush(); }), 128 + SIGTERM)
      << "the flush did not end the program";
  EXPECT_FALSE(LineIsOpen());  // closed by the platform cleanup on the way out
}

TEST_F(LineTest, CloseGivesUpOutputThatAStalledPeerDoesNotTake) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  FillSocket(lineEnd_);
  PutText("farewell");
  LineClose();  // returns instead of waiting for the peer
  EXPECT_FALSE(LineIsOpen());
}

int OpenDescriptorCount() {
  int count = 0;
  // The iteration's own directory descriptor is counted too. That adds the same to each count, so
  // differences between two counts stay exact.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// A pty handed over blocking, as a Linux BBS hands it over, whose peer reads
// nothing more: the pty reports room for output, but less than the close has
// to send. The close gives the rest up instead of blocking in the write. The
// room left depends on the kernel's buffer accounting; the numbers build the
// case on current Linux kernels. Should the close block, a guard reads the
// pty after a generous time, so that the test fails instead of hanging.
TEST_F(LineTest, CloseGivesUpOutputThatABlockingTerminalHasNoRoomFor) {
  OpenPty();
  const int descriptorsBefore = OpenDescriptorCount();
  UseDescriptor(1, slave_);
  ASSERT_TRUE(LineOpen(1));
  // Precondition of the case: were the descriptor non-blocking, no write could hang and the test
  // would prove nothing.
  ASSERT_EQ(fcntl(slave_, F_GETFL) & O_NONBLOCK, 0);
  // Opening the slave by path gives a separate file description, so O_NONBLOCK applies to the
  // filler alone and slave_ stays blocking.
  int filler = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'f');
  size_t filled = 0;
  for (;;) {
    // Single bytes fill the pty to the last place; a larger block could be refused while some room
    // is left.
    ssize_t n = write(filler, block.data(), 1);
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  ASSERT_GT(filled, 10000u);
  ASSERT_EQ(ReadExactly(master_, 10000).size(), 10000u);
  ASSERT_GT(write(filler, block.data(), block.size()), 0);
  close(filler);

  // Tells the guard that LineClose has returned.
  int done[2];
  ASSERT_EQ(pipe(done), 0);
  bool rescued = false;
  std::thread guard([&] {
    pollfd finished = {done[0], POLLIN, 0};
    if (poll(&finished, 1, kGenerousMs) > 0) return;
    rescued = true;
    char sink[4096];
    // Draining the master lets a blocked close finish. The short poll inside makes the guard look
    // for the done byte again at least every 100 ms.
    while (poll(&finished, 1, 0) == 0) {
      pollfd readable = {master_, POLLIN, 0};
      if (poll(&readable, 1, 100) > 0 && read(master_, sink, sizeof sink) <= 0) break;
    }
  });
  PutText(std::string(4000, 'x'));
  LineClose();
  ASSERT_EQ(write(done[1], "d", 1), 1);
  guard.join();
  close(done[0]);
  close(done[1]);
  EXPECT_FALSE(rescued) << "the close blocked in a write";
  EXPECT_FALSE(LineIsOpen());
  EXPECT_EQ(fcntl(slave_, F_GETFL) & O_NONBLOCK, 0) << "the inherited descriptor keeps its flags";
  // The filler and both pipe ends are closed by now, so an equal count means the line released
  // every descriptor it had opened.
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

TEST_F(LineTest, CloseWithASignalNotedGivesUpTheOutputAndLeavesTheSignalPending) {
  OpenSocketPair();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  FillSocket(lineEnd_);
  PutText("farewell");
  RaiseNotedSignalForTesting(SIGTERM);
  EXPECT_NO_THROW(LineClose());  // the shutdown goes on and writes its files
  EXPECT_FALSE(LineIsOpen());
  // The signal was left noted by the close and still ends the program at the next service.
  EXPECT_THROW(ServicePendingSignals(), test_support::ProgramEnd);
}

TEST_F(LineTest, TcpLineSpeaksTelnet) {
  OpenTcp();
  UseDescriptor(1, lineEnd_);
  ASSERT_TRUE(LineOpen(1));
  const std::string fromCaller(
      "\xFF\xFD\x01"
      "a\xFF\xFB\x03\xFF\xFB\x01\xFF\xFA\x18\x01\xFF\xF0"
      "b\r\0c\r\nd\xFF\xFF"
      "e",
      26);
  WriteAll(peer_, fromCaller);
  // Commands are never keys; CR NUL and CR LF pass for the key decoder.
  EXPECT_EQ(TakeKeys(10), std::string("ab\r\0c\r\nd\xFF"
                                      "e",
                                      10));

  PutText(std::string("x\xFFy"));
  Delay(0);
  // The door's requests for character mode, its refusal of the client's
  // echo (WILL ECHO; DO ECHO and WILL SGA answered its own requests), then
  // the text with IAC doubled.
  EXPECT_EQ(ReadExactly(peer_, 16), std::string("\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03"
                                                "\xFF\xFE\x01"
                                                "x\xFF\xFFy"));

  // A command split across two reads of the line.
  WriteAll(peer_, std::string("f\xFF"));
  EXPECT_EQ(TakeKeys(1), "f");
  WriteAll(peer_, std::string("\xFB\x01g"));
  EXPECT_EQ(TakeKeys(1), "g");
  EXPECT_FALSE(LineCharReady());

  CloseKept(peer_);
  EXPECT_FALSE(LineCarrier());
}

// The state of a descriptor that a program shares with the one that handed
// it over: its status and descriptor flags.
struct SharedState {
  int statusFlags = -1;
  int descriptorFlags = -1;
  bool operator==(const SharedState&) const = default;
};

SharedState StateOf(int fd) { return {fcntl(fd, F_GETFL), fcntl(fd, F_GETFD)}; }

// The line as an emulator hands it to a program it starts: the connection it
// accepted on its listening port, found by that port among the descriptors
// (the caller's own end, on another local port, is open here too). It speaks
// telnet, and after the close the connection is as it was handed over: the
// same flags, not shut down, still carrying bytes both ways.
TEST_F(LineTest, TcpLineFoundByItsLocalPortIsHandedBackAsItWas) {
  OpenTcp();
  sockaddr_in address = {};
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(lineEnd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  for (int nonBlocking : {0, O_NONBLOCK}) {
    SCOPED_TRACE(nonBlocking != 0 ? "non-blocking" : "blocking");
    ASSERT_EQ(fcntl(lineEnd_, F_SETFL, nonBlocking), 0);
    const SharedState before = StateOf(lineEnd_);
    setenv("MORV_COM1", ("fd:tcp:" + port).c_str(), 1);
    ASSERT_TRUE(LineOpen(1));
    EXPECT_EQ(StateOf(lineEnd_), before);
    WriteAll(peer_, std::string("a\xFF\xFB\x01"
                                "b"));
    EXPECT_EQ(TakeKeys(2), "ab");
    PutText(std::string("x\xFFy"));
    Delay(0);
    // Behind whatever the line says to the client first.
    std::string received = ReadUntilEndsWith(peer_, std::string("x\xFF\xFFy"));
    EXPECT_TRUE(received.ends_with("x\xFF\xFFy")) << received;
    EXPECT_EQ(StateOf(lineEnd_), before);
    LineClose();
    EXPECT_EQ(StateOf(lineEnd_), before);

    pollfd hangUp = {peer_, POLLRDHUP, 0};
    EXPECT_EQ(poll(&hangUp, 1, 0), 0) << "the caller saw the connection end";
    WriteAll(lineEnd_, "back");
    EXPECT_TRUE(ReadUntilEndsWith(peer_, "back").ends_with("back"));
    WriteAll(peer_, "more");
    EXPECT_EQ(ReadExactly(lineEnd_, 4), "more");
  }
}

// Without the one connection the line does not open, and the notice for the
// host names what was found (the caller's end of a connection is open here
// as well, on another local port).
TEST_F(LineTest, TcpLineWithoutItsOneConnectionSaysWhatWasFound) {
  OpenTcp();
  int listener = fds_.front();
  sockaddr_in address = {};
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  ASSERT_EQ(connect(Keep(socket(AF_INET, SOCK_STREAM, 0)), reinterpret_cast<sockaddr*>(&address),
                    sizeof address),
            0);
  int second = Keep(accept(listener, nullptr, nullptr));
  ASSERT_GE(second, 0);
  int idle = Keep(socket(AF_INET, SOCK_STREAM, 0));
  address.sin_port = 0;
  ASSERT_EQ(bind(idle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(idle, 1), 0);
  ASSERT_EQ(getsockname(idle, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string idlePort = std::to_string(ntohs(address.sin_port));

  struct Case {
    std::string value;
    std::string reasonStart;
  } cases[] = {
      {"fd:tcp:" + idlePort, "no connected TCP socket on local port " + idlePort +
                                 " among the open descriptors; found descriptor "},
      {"fd:tcp:" + port, "2 connected TCP sockets on local port " + port +
                             " among the open descriptors: descriptor " + std::to_string(lineEnd_) +
                             " (local 127.0.0.1:" + port},
  };
  for (const Case& c : cases) {
    ResetHostNoticesForTesting();
    setenv("MORV_COM1", c.value.c_str(), 1);
    EXPECT_FALSE(LineOpen(1)) << c.value;
    EXPECT_FALSE(LineIsOpen());
    ASSERT_EQ(HostNoticesForTesting().size(), 1u) << c.value;
    const std::string expectedStart = "MORV_COM1=" + c.value + ": " + c.reasonStart;
    EXPECT_EQ(HostNoticesForTesting().front().substr(0, expectedStart.size()), expectedStart);
  }
  ResetHostNoticesForTesting();
}

// An inetd-style caller on standard error, and fd:tcp that cannot tell which
// connection is the line (the caller's own ends are open here too): the
// notice is given but not written where the caller would read it.
TEST_F(LineTest, NoticeOfAnUnclearTcpLineStaysOffACallerOnStandardError) {
  OpenTcp();
  setenv("MORV_COM1", "fd:tcp", 1);
  ResetHostNoticesForTesting();
  SilenceHostNoticesOnTheCallersLine();
  int savedError = dup(STDERR_FILENO);
  dup2(lineEnd_, STDERR_FILENO);
  bool opened = LineOpen(1);
  dup2(savedError, STDERR_FILENO);
  close(savedError);
  SetHostNoticeSilencer(nullptr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(HostNoticesForTesting().size(), 1u);
  pollfd waiting = {peer_, POLLIN, 0};
  EXPECT_EQ(poll(&waiting, 1, 0), 0) << ReadExactly(peer_, 200);
  ResetHostNoticesForTesting();
}

TEST_F(LineTest, StdioLineUsesStandardInputAndOutput) {
  OpenSocketPair();
  setenv("MORV_COM2", "stdio", 1);
  EXPECT_TRUE(LineWouldUseStdio(2));
  EXPECT_FALSE(LineWouldUseStdio(1));
  WriteAll(peer_, "k");

  // Buffered test output has to reach the real standard output; left in the buffer, it could be
  // written into the socket after the redirection.
  fflush(stdout);
  int savedIn = dup(STDIN_FILENO);
  int savedOut = dup(STDOUT_FILENO);
  dup2(lineEnd_, STDIN_FILENO);
  dup2(lineEnd_, STDOUT_FILENO);
  // Results go into locals while the streams are redirected, because a failed expectation would
  // print its message to the caller's socket.
  bool opened = LineOpen(2);
  bool usesStdio = LineUsesStdio();
  uint8_t key = opened ? LineGetChar() : 0;
  LinePutChar('m');
  // The close sends the buffered m, so it has to come before standard output is put back.
  LineClose();
  dup2(savedIn, STDIN_FILENO);
  dup2(savedOut, STDOUT_FILENO);
  close(savedIn);
  close(savedOut);

  EXPECT_TRUE(opened);
  EXPECT_TRUE(usesStdio);
  EXPECT_EQ(key, 'k');
  EXPECT_EQ(ReadExactly(peer_, 1), "m");
}

// A line given as fd:N or as a device path that is the very file on standard
// input and output puts the caller there as "stdio" does: the console stays
// headless, and the sysop's standard-output lines go to standard error.
TEST_F(LineTest, ADescriptorOrDeviceOnTheStandardStreamsCountsAsStdio) {
  OpenSocketPair();
  OpenPty();
  const std::string slavePath = ptsname(master_);
  struct Case {
    std::string value;
    bool onStandardStreams;
  };
  // The match is by file and not by number: lineEnd_ counts as stdio because the same socket sits
  // on descriptors 0 and 1, while peer_ is the other end and does not.
  const Case socketCases[] = {
      {"fd:0", true},
      {"fd:1", true},
      {"fd:" + std::to_string(lineEnd_), true},
      {"fd:" + std::to_string(peer_), false},
      {slavePath, false},
  };
  const Case ptyCases[] = {
      {slavePath, true},
      {"fd:" + std::to_string(slave_), true},
      {"fd:" + std::to_string(lineEnd_), false},
  };
  // Failures are collected and compared only after the real streams are back, since messages
  // printed in between would go to the socket or the pty.
  std::vector<std::string> failures;
  auto check = [&](const Case& c) {
    UnsetLineVariables();
    setenv("MORV_COM1", c.value.c_str(), 1);
    if (AnyLineConfiguredForStdio() != c.onStandardStreams)
      failures.push_back("configured " + c.value);
    if (LineOpen(1) && LineUsesStdio() != c.onStandardStreams)
      failures.push_back("open " + c.value);
    LineClose();
  };

  fflush(stdout);
  int savedIn = dup(STDIN_FILENO);
  int savedOut = dup(STDOUT_FILENO);
  dup2(lineEnd_, STDIN_FILENO);
  dup2(lineEnd_, STDOUT_FILENO);
  for (const Case& c : socketCases) check(c);
  dup2(slave_, STDIN_FILENO);
  dup2(slave_, STDOUT_FILENO);
  for (const Case& c : ptyCases) check(c);
  dup2(savedIn, STDIN_FILENO);
  dup2(savedOut, STDOUT_FILENO);
  close(savedIn);
  close(savedOut);
  EXPECT_EQ(failures, std::vector<std::string>{});
}

// A TCP connection handed over on standard input and output (as inetd does)
// and named by fd:tcp is one socket on three descriptors: it is found, and
// the caller is then on the standard streams.
TEST_F(LineTest, TcpLineOnTheStandardStreamsIsOneSocketAndCountsAsStdio) {
  OpenTcp();
  sockaddr_in address = {};
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(lineEnd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
  setenv("MORV_COM1", ("fd:tcp:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
  fflush(stdout);
  int savedIn = dup(STDIN_FILENO);
  int savedOut = dup(STDOUT_FILENO);
  dup2(lineEnd_, STDIN_FILENO);
  dup2(lineEnd_, STDOUT_FILENO);
  bool configured = AnyLineConfiguredForStdio();
  bool opened = LineOpen(1);
  bool usesStdio = LineUsesStdio();
  LineClose();
  dup2(savedIn, STDIN_FILENO);
  dup2(savedOut, STDOUT_FILENO);
  close(savedIn);
  close(savedOut);
  EXPECT_TRUE(configured);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(usesStdio);
}

TEST_F(LineTest, AnyLineConfiguredForStdioLooksForStdioValues) {
  // A name counts only as MORV_COM followed by digits and nothing else, and the value has to be
  // exactly "stdio" in lower case.
  struct Case {
    std::vector<std::pair<const char*, const char*>> variables;
    bool expected;
  } cases[] = {
      {{}, false},
      {{{"MORV_COM3", "stdio"}}, true},
      {{{"MORV_COM12", "stdio"}}, true},
      {{{"MORV_COM1", "fd:3"}, {"MORV_COM2", "stdio"}}, true},
      {{{"MORV_COM", "stdio"}}, false},
      {{{"MORV_COMX", "stdio"}}, false},
      {{{"MORV_COM1X", "stdio"}}, false},
      {{{"MORV_COM1", "stdiox"}}, false},
      {{{"MORV_COM1", "STDIO"}}, false},
      {{{"XMORV_COM1", "stdio"}}, false},
  };
  for (const Case& c : cases) {
    UnsetLineVariables();
    unsetenv("XMORV_COM1");
    for (const auto& [name, value] : c.variables) setenv(name, value, 1);
    EXPECT_EQ(AnyLineConfiguredForStdio(), c.expected)
        << (c.variables.empty() ? "none" : c.variables.back().first);
  }
  // TearDown removes variables by the MORV_COM prefix, which this name lacks, so it would leak
  // into later tests.
  unsetenv("XMORV_COM1");
}

}  // namespace
}  // namespace platform
