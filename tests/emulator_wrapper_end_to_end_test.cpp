// End to end: the wrappers of tools/emulator, installed beside the door, run
// by a stand-in for the emulator. The test is the emulator: it holds the
// callers' TCP connections and starts the wrapper through /bin/sh with the
// host's environment and another working directory, as DOSBox-X's START and
// dosemu2's unix command do. DOSBox-X hands the connections over as
// inherited descriptors; dosemu2 relays the door's standard streams to its
// COM port and keeps the connection, so there the wrapper has to see the
// hang-up. Either way the door takes the line, the drop files come back and
// the emulator gets its connection back open.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <filesystem>
#include <thread>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"
#include "support/loopback_tcp.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "to continue <<<<<";

bool NothingWaiting(int fd) {
  pollfd waiting = {fd, POLLIN | POLLRDHUP, 0};
  return poll(&waiting, 1, 0) == 0;
}

// A node's connection as the emulator holds it: the port it listens on, the
// accepted connection, and the caller's end.
struct Node {
  test_support::LoopbackListener listener;
  test_support::LoopbackConnection connection;

  bool Open() {
    return test_support::ListenOnLoopback(&listener) &&
           test_support::ConnectOnLoopback(listener, &connection);
  }
  ~Node() {
    for (int fd : {listener.fd, connection.caller, connection.accepted})
      if (fd >= 0) close(fd);
  }
};

// The door installed with the wrappers beside it and a morv-door.conf that
// maps node 1 to the test's line directory and each node to its port.
struct WrappedDoor {
  Installation install;

  explicit WrappedDoor(const std::vector<int>& nodePorts) {
    install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
    test_support::WriteLastCallBbs(install.systemDir, ThirteenCalls());
    for (const char* file : {"morv-door-dosbox-x", "morv-door-dosemu2", "morv-door-setup"}) {
      fs::copy_file(std::string(MORV_SOURCE_DIR) + "/tools/emulator/" + file,
                    install.programDir + file, fs::copy_options::overwrite_existing);
    }
    std::string conf = "export RA=" + ShellQuote(install.systemDir) + "\n" +
                       "line_dir=" + ShellQuote(install.root.path() + "/RA/LINE") + "$node\n" +
                       "case $node in\n";
    for (size_t i = 0; i < nodePorts.size(); ++i)
      conf += "  " + std::to_string(i + 1) + ") port=" + std::to_string(nodePorts[i]) + " ;;\n";
    conf += "esac\n";
    WriteConf(conf);
  }

  void WriteConf(const std::string& text) const {
    test_support::WriteFile(install.programDir, "morv-door.conf", Bytes(text.begin(), text.end()));
  }

  // The emulator's start of a host command: /bin/sh -c with the command line,
  // from a directory that is not the line's, without the BBS's variables.
  test_support::ChildOptions Command(const std::string& wrapper, const std::string& arguments) {
    test_support::ChildOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", ShellQuote(install.programDir + wrapper) + " " + arguments};
    options.workingDirectory = install.root.path();
    options.stdoutMode = test_support::StreamMode::kPipe;
    options.stderrMode = test_support::StreamMode::kPipe;
    return options;
  }
};

struct Finished {
  int code = -1;
  std::string out;
  std::string err;
};

Finished WaitForEnd(test_support::ChildProcess& child) {
  Finished finished;
  if (child.stdoutFd >= 0) finished.out = test_support::ReadToEnd(child.stdoutFd, kGenerousMs);
  finished.err = test_support::ReadToEnd(child.stderrFd, kGenerousMs);
  finished.code = test_support::WaitChild(child, kGenerousMs);
  test_support::CloseChildStreams(child);
  return finished;
}

// Pages through /TODAY as the caller: the first page, Enter, the second
// page, Enter; then the farewell.
void PageThroughToday(int caller) {
  std::string received;
  ASSERT_TRUE(ReadUntilShown(caller, &received, kPrompt, 1)) << WithoutAnsi(received);
  ASSERT_TRUE(test_support::WriteAll(caller, "\r"));
  ASSERT_TRUE(ReadUntilShown(caller, &received, kPrompt, 2)) << WithoutAnsi(received);
  EXPECT_NE(WithoutAnsi(received).find("Caller Number 113"), std::string::npos);
  ASSERT_TRUE(test_support::WriteAll(caller, "\r"));
  ASSERT_TRUE(ReadUntilShown(caller, &received, "Back to BBS ...", 1)) << WithoutAnsi(received);
}

// The emulator carries on with the caller on the connection it kept: what
// it sends arrives (behind whatever the door sent last), no end of the
// connection before it.
void ExpectConnectionBackOpen(const Node& node, int flagsBefore) {
  EXPECT_EQ(fcntl(node.connection.accepted, F_GETFL), flagsBefore);
  ASSERT_TRUE(test_support::WriteAll(node.connection.accepted, "back in the BBS"));
  std::string back;
  EXPECT_TRUE(test_support::ReadUntilContains(node.connection.caller, &back, "back in the BBS",
                                              kGenerousMs))
      << back;
}

// DOSBox-X with two nodes' modems: node 1's wrapper finds its own
// connection by the port of morv-door.conf among everything DOSBox-X holds
// open (both listening ports, both connections).
TEST(EmulatorWrapperTest, DosboxXHandsItsModemConnectionOverAndGetsItBackOpen) {
  Node node1;
  Node node2;
  ASSERT_TRUE(node1.Open());
  ASSERT_TRUE(node2.Open());
  WrappedDoor door({node1.listener.port, node2.listener.port});
  const int flagsBefore = fcntl(node1.connection.accepted, F_GETFL);
  test_support::ChildOptions options = door.Command("morv-door-dosbox-x", "1 /TODAY");
  options.inheritedFds = {{node1.listener.fd, 3},
                          {node2.listener.fd, 4},
                          {node2.connection.accepted, 5},
                          {node1.connection.accepted, 6}};
  test_support::ChildProcess emulatorCommand;
  ASSERT_TRUE(test_support::StartChild(options, &emulatorCommand));

  PageThroughToday(node1.connection.caller);
  Finished finished = WaitForEnd(emulatorCommand);
  EXPECT_EQ(finished.code, 0);
  EXPECT_EQ(finished.out, "");
  EXPECT_EQ(finished.err, "");
  ExpectDropFilesWrittenBack(door.install, RemoteCaller(), DorInfoOnCom1());
  EXPECT_FALSE(test_support::PathExists(door.install.logFile));
  EXPECT_TRUE(NothingWaiting(node2.connection.caller)) << "node 2's caller was sent something";
  ExpectConnectionBackOpen(node1, flagsBefore);
}

// dosemu2: the door's standard streams are relayed to and from the node's
// connection, which dosemu2 keeps; a caller who hangs up only stops the
// relay's input, as the COM port stays open.
class Dosemu2StandIn {
 public:
  explicit Dosemu2StandIn(int connection) : connection_(connection) {}
  // After a failed test the command may still run: it is asked to end (the
  // wrapper hands SIGTERM on to the door) before the relay is awaited.
  ~Dosemu2StandIn() {
    if (relay_.joinable()) {
      test_support::SignalChild(command_, SIGTERM);
      relay_.join();
    }
    test_support::CloseChildStreams(command_);
    if (command_.pid > 0) test_support::WaitChild(command_, kGenerousMs);
  }

  bool Start(test_support::ChildOptions options) {
    options.stdinMode = test_support::StreamMode::kPipe;
    if (!test_support::StartChild(options, &command_)) return false;
    relay_ = std::thread([this] { Relay(); });
    return true;
  }

  // The relay ends with the command's output; then the command's end.
  Finished Wait() {
    relay_.join();
    Finished finished;
    finished.err = test_support::ReadToEnd(command_.stderrFd, kGenerousMs);
    finished.code = test_support::WaitChild(command_, kGenerousMs);
    test_support::CloseChildStreams(command_);
    return finished;
  }

 private:
  void Relay() {
    pollfd fds[2] = {{connection_, POLLIN, 0}, {command_.stdoutFd, POLLIN, 0}};
    char buffer[4096];
    for (;;) {
      if (poll(fds, 2, kGenerousMs) <= 0) return;
      if (fds[0].revents != 0) {
        ssize_t n = recv(connection_, buffer, sizeof buffer, 0);
        if (n > 0) {
          test_support::WriteAll(command_.stdinFd, std::string_view(buffer, n));
        } else {
          fds[0].fd = -1;  // the caller has gone; the COM port stays open
        }
      }
      if (fds[1].revents != 0) {
        ssize_t n = read(command_.stdoutFd, buffer, sizeof buffer);
        if (n <= 0) return;
        send(connection_, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
      }
    }
  }

  int connection_;
  test_support::ChildProcess command_;
  std::thread relay_;
};

TEST(EmulatorWrapperTest, Dosemu2RelaysTheDoorsStreamsAndKeepsItsConnection) {
  Node node;
  ASSERT_TRUE(node.Open());
  WrappedDoor door({node.listener.port});
  const int flagsBefore = fcntl(node.connection.accepted, F_GETFL);
  Dosemu2StandIn dosemu(node.connection.accepted);
  ASSERT_TRUE(dosemu.Start(door.Command("morv-door-dosemu2", "1 /TODAY")));

  PageThroughToday(node.connection.caller);
  Finished finished = dosemu.Wait();
  EXPECT_EQ(finished.code, 0);
  EXPECT_EQ(finished.err, "");
  ExpectDropFilesWrittenBack(door.install, RemoteCaller(), DorInfoOnCom1());
  EXPECT_FALSE(test_support::PathExists(door.install.logFile));
  ExpectConnectionBackOpen(node, flagsBefore);
}

// The caller hangs up while the door waits at the prompt: the door's streams
// show nothing of it, the wrapper sees the connection gone and sends the
// door SIGHUP, which ends it as a lost carrier.
TEST(EmulatorWrapperTest, Dosemu2WrapperTurnsTheCallersHangUpIntoALostCarrier) {
  if (access("/usr/bin/ss", X_OK) != 0 && access("/bin/ss", X_OK) != 0)
    GTEST_SKIP() << "ss is needed (iproute2, scripts/install-deps)";
  Node node;
  ASSERT_TRUE(node.Open());
  WrappedDoor door({node.listener.port});
  Dosemu2StandIn dosemu(node.connection.accepted);
  ASSERT_TRUE(dosemu.Start(door.Command("morv-door-dosemu2", "1 /TODAY")));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(node.connection.caller, &received, kPrompt, 1))
      << WithoutAnsi(received);
  close(node.connection.caller);
  node.connection.caller = -1;

  Finished finished = dosemu.Wait();
  EXPECT_EQ(finished.code, 0);
  EXPECT_EQ(finished.err, "");
  const std::string log = ToText(test_support::ReadFile(door.install.logFile));
  EXPECT_TRUE(IsDoorLogLine(log, "Carrier lost")) << log;
  ExpectDropFilesWrittenBack(door.install, RemoteCaller(), DorInfoOnCom1());
  EXPECT_NE(fcntl(node.connection.accepted, F_GETFL), -1) << "the connection is dosemu2's to close";
}

// What the wrappers refuse before starting the door: the reason on
// standard error, exit code 1, the drop files untouched.
TEST(EmulatorWrapperTest, WrappersRefuseABadNodeOrConfiguration) {
  WrappedDoor door({5000});
  struct Case {
    const char* wrapper;
    const char* arguments;
    std::string conf;  // empty: as written by the fixture
    std::string reason;
  } cases[] = {
      {"morv-door-dosbox-x", "", "",
       "the node must be a number, not '' (usage: morv-door-dosbox-x NODE [OPTION...])"},
      {"morv-door-dosemu2", "x1 /WHO", "",
       "the node must be a number, not 'x1' (usage: morv-door-dosemu2 NODE [OPTION...])"},
      {"morv-door-dosbox-x", "2 /WHO", "",
       "the line directory of node 2, " + door.install.root.path() + "/RA/LINE2, does not exist"},
      {"morv-door-dosbox-x", "1 /WHO", "port=\n",
       door.install.programDir + "morv-door.conf sets no line_dir for node 1"},
      {"morv-door-dosemu2", "1 /WHO", "line_dir=/\nport=5x\n",
       door.install.programDir + "morv-door.conf: port must be a TCP port number, not '5x'"},
      {"morv-door-dosbox-x", "1 /WHO", "line_dir=/\ncom=0\n",
       door.install.programDir + "morv-door.conf: com must be a COM port number, not '0'"},
      {"morv-door-dosbox-x", "1 /WHO", "line_dir=/\nmorv=/nonexistent/morv\n",
       "/nonexistent/morv is not the door program (set morv in " + door.install.programDir +
           "morv-door.conf)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wrapper) + " " + c.arguments + " / " + c.conf);
    if (!c.conf.empty()) door.WriteConf(c.conf);
    test_support::ChildProcess command;
    ASSERT_TRUE(test_support::StartChild(door.Command(c.wrapper, c.arguments), &command));
    Finished finished = WaitForEnd(command);
    EXPECT_EQ(finished.code, 1);
    EXPECT_EQ(finished.err, std::string(c.wrapper) + ": " + c.reason + "\n");
  }
  EXPECT_EQ(test_support::ReadFile(door.install.ExitInfoPath()),
            test_support::ExitInfoBbs(RemoteCaller()));
}

}  // namespace
}  // namespace door_e2e
