// End to end: the caller's line as MORV_COM1=fd:tcp, the one connected TCP
// socket among the descriptors the door inherits, as an emulator hands over
// its serial modem's connection together with its listening socket. The
// test plays the emulator: it accepts the caller, holds the connection, and
// gets it back open when the door ends. The caller is Debian's telnet client
// in a tmux pane; with no connection, or two and no port, the door ends with
// its reason; fd:tcp:PORT takes the right one of two.
#include <fcntl.h>
#include <poll.h>

#include <memory>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"
#include "support/loopback_tcp.h"
#include "support/telnet_pane.h"

namespace door_e2e {
namespace {

// The emulator's side: its listening port and the caller's connection it
// accepted; both are closed at the end of the test.
struct EmulatorPort {
  test_support::LoopbackListener listener;
  int connection = -1;

  ~EmulatorPort() {
    if (connection >= 0) close(connection);
    if (listener.fd >= 0) close(listener.fd);
  }
};

// The caller: Debian's telnet in a tmux pane, connected to the emulator's
// port, which the emulator accepts.
struct TelnetCaller {
  EmulatorPort port;
  std::unique_ptr<test_support::TelnetPane> telnet;

  bool Connect() {
    if (!test_support::ListenOnLoopback(&port.listener)) return false;
    test_support::TelnetPaneOptions options;
    options.port = port.listener.port;
    telnet = std::make_unique<test_support::TelnetPane>(options);
    if (!telnet->Start()) return false;
    port.connection = test_support::AcceptWithin(port.listener, kGenerousMs);
    return port.connection >= 0;
  }

  bool WaitForText(const std::string& text) {
    return telnet->Pane().WaitForText(text, kGenerousMs);
  }
  bool SendKeys(const std::vector<std::string>& keys) { return telnet->Pane().SendKeys(keys); }
  std::string Screen() { return telnet->Pane().Capture(); }
};

struct DoorOnTcp {
  Installation install;
  HeadlessDoor door;

  DoorOnTcp() {
    install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
    test_support::WriteLastCallBbs(install.systemDir, ThirteenCalls());
  }

  // The door with the emulator's listener as descriptor 3 and the
  // connection as descriptor 5, the line named by fd:tcp alone.
  bool Start(const EmulatorPort& port, const std::vector<std::string>& arguments) {
    return door.StartWithDescriptors(install, arguments,
                                     {{port.listener.fd, 3}, {port.connection, 5}},
                                     {{"MORV_COM1", "fd:tcp"}});
  }
};

TEST(TcpLineEndToEndTest, TelnetCallerPagesTheListAndTheConnectionComesBackOpen) {
  const std::string missing = test_support::TelnetPane::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << missing << " needed (scripts/install-deps)";
  TelnetCaller caller;
  ASSERT_TRUE(caller.Connect());
  const EmulatorPort& port = caller.port;
  const int flagsBefore = fcntl(port.connection, F_GETFL);
  DoorOnTcp run;
  ASSERT_TRUE(run.Start(port, {"/TODAY"}));

  ASSERT_TRUE(caller.WaitForText("Caller Number 112")) << caller.Screen();
  ASSERT_TRUE(caller.WaitForText("to continue <<<<<")) << caller.Screen();
  EXPECT_EQ(caller.Screen().find("Caller Number 113"), std::string::npos) << caller.Screen();
  // Any key but Enter is thrown away at the prompt; Enter pages on.
  ASSERT_TRUE(caller.SendKeys({"x", "Enter"}));
  ASSERT_TRUE(caller.WaitForText("Caller Number 113")) << caller.Screen();
  ASSERT_TRUE(caller.SendKeys({"Enter"}));
  ASSERT_TRUE(caller.WaitForText("Back to BBS ...")) << caller.Screen();
  EXPECT_EQ(run.door.Wait(), 0);
  EXPECT_EQ(run.door.Stderr(), "");
  ExpectDropFilesWrittenBack(run.install, RemoteCaller(), DorInfoOnCom1());
  EXPECT_FALSE(test_support::PathExists(run.install.logFile));

  // The emulator carries on with the caller on the same connection.
  EXPECT_EQ(fcntl(port.connection, F_GETFL), flagsBefore);
  ASSERT_TRUE(test_support::WriteAll(port.connection, "Welcome back to the BBS\r\n"));
  EXPECT_TRUE(caller.WaitForText("Welcome back to the BBS")) << caller.Screen();
}

TEST(TcpLineEndToEndTest, TelnetCallerHangingUpEndsTheDoorWithTheDropFilesBack) {
  const std::string missing = test_support::TelnetPane::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << missing << " needed (scripts/install-deps)";
  TelnetCaller caller;
  ASSERT_TRUE(caller.Connect());
  const EmulatorPort& port = caller.port;
  DoorOnTcp run;
  ASSERT_TRUE(run.Start(port, {"/TODAY"}));
  ASSERT_TRUE(caller.WaitForText("to continue <<<<<")) << caller.Screen();
  ASSERT_TRUE(caller.telnet->CloseClient());

  EXPECT_EQ(run.door.Wait(), 0);
  const std::string log = ToText(test_support::ReadFile(run.install.logFile));
  EXPECT_TRUE(IsDoorLogLine(log, "Carrier lost")) << log;
  ExpectDropFilesWrittenBack(run.install, RemoteCaller(), DorInfoOnCom1());
  // The connection is still the emulator's to close.
  EXPECT_NE(fcntl(port.connection, F_GETFL), -1);
}

TEST(TcpLineEndToEndTest, NoConnectionOrTwoWithoutAPortEndWithTheReason) {
  test_support::LoopbackListener first;
  test_support::LoopbackListener second;
  ASSERT_TRUE(test_support::ListenOnLoopback(&first));
  ASSERT_TRUE(test_support::ListenOnLoopback(&second));
  test_support::LoopbackConnection a;
  test_support::LoopbackConnection b;
  ASSERT_TRUE(test_support::ConnectOnLoopback(first, &a));
  ASSERT_TRUE(test_support::ConnectOnLoopback(second, &b));
  auto described = [](int fd, int number) {
    return "descriptor " + std::to_string(number) + " (local " + test_support::LocalEnd(fd) +
           ", peer " + test_support::PeerEnd(fd) + ")";
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> descriptors;
    std::string reason;
  } cases[] = {
      {"listeners only",
       {{first.fd, 3}, {second.fd, 4}},
       "no connected TCP socket among the open descriptors"},
      {"two connections",
       {{first.fd, 3}, {a.accepted, 4}, {second.fd, 5}, {b.accepted, 6}},
       "2 connected TCP sockets among the open descriptors: " + described(a.accepted, 4) + ", " +
           described(b.accepted, 6) + "; name the line's local port with fd:tcp:PORT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
    HeadlessDoor door;
    ASSERT_TRUE(
        door.StartWithDescriptors(install, {"/HANDLE"}, c.descriptors, {{"MORV_COM1", "fd:tcp"}}));
    EXPECT_EQ(door.Wait(), 0);
    EXPECT_EQ(door.Stdout(), "");
    EXPECT_EQ(door.Stderr(), "morv: MORV_COM1=fd:tcp: " + c.reason + "\n");
    EXPECT_EQ(test_support::ReadFile(install.ExitInfoPath()),
              test_support::ExitInfoBbs(RemoteCaller()));
    EXPECT_FALSE(test_support::PathExists(install.logFile));
  }
  // Neither caller was sent anything.
  for (int callerEnd : {a.caller, b.caller}) {
    pollfd waiting = {callerEnd, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0);
  }
  for (int fd : {first.fd, second.fd, a.caller, a.accepted, b.caller, b.accepted}) close(fd);
}

// Two nodes' connections: fd:tcp:PORT serves the caller on that port; the
// other caller, a socat client that keeps what it receives, gets nothing.
TEST(TcpLineEndToEndTest, PortChoosesTheRightOneOfTwoConnections) {
  if (access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is needed (scripts/install-deps)";
  test_support::TempDir scratch;
  test_support::LoopbackListener node1;
  test_support::LoopbackListener node2;
  ASSERT_TRUE(test_support::ListenOnLoopback(&node1));
  ASSERT_TRUE(test_support::ListenOnLoopback(&node2));
  test_support::ChildOptions socat;
  socat.program = "/usr/bin/socat";
  socat.arguments = {"-u", "TCP:127.0.0.1:" + std::to_string(node1.port),
                     "CREATE:" + scratch.File("node1.bytes")};
  test_support::ChildProcess otherCaller;
  ASSERT_TRUE(test_support::StartChild(socat, &otherCaller));
  int node1Connection = test_support::AcceptWithin(node1, kGenerousMs);
  ASSERT_GE(node1Connection, 0);
  test_support::LoopbackConnection node2Connection;
  ASSERT_TRUE(test_support::ConnectOnLoopback(node2, &node2Connection));

  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  HeadlessDoor door;
  ASSERT_TRUE(door.StartWithDescriptors(
      install, {"/HANDLE"},
      {{node1.fd, 3}, {node1Connection, 4}, {node2.fd, 5}, {node2Connection.accepted, 6}},
      {{"MORV_COM1", "fd:tcp:" + std::to_string(node2.port)}}));
  std::string received;
  EXPECT_TRUE(test_support::ReadUntilContains(node2Connection.caller, &received, "BBS\x1b[1;37m ",
                                              kGenerousMs))
      << received;
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.Stderr(), "");
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());

  close(node1Connection);  // socat ends with the connection
  EXPECT_EQ(test_support::WaitChild(otherCaller, kGenerousMs), 0);
  EXPECT_EQ(test_support::ReadFile(scratch.File("node1.bytes")), Bytes{});
  for (int fd : {node1.fd, node2.fd, node2Connection.caller, node2Connection.accepted}) close(fd);
}

}  // namespace
}  // namespace door_e2e
