// Tests of finding the inherited TCP connection. Each search runs in a child
// that keeps only the descriptors a case gives it, as a program started with
// them would have: listeners, other kinds of socket, pipes and a second copy
// of one socket are passed over; none or several ends with a problem that
// names what was found.
#include "platform/inherited_tcp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/loopback_tcp.h"

namespace platform {
namespace {

// Runs the search in a child with only 0-2, the kept descriptors and the
// answer pipe open; the answer it writes back.
std::string InChildWithOnly(std::vector<int> kept, std::string (*search)()) {
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    kept.push_back(answer[1]);
    std::sort(kept.begin(), kept.end());
    unsigned int from = 3;
    for (int fd : kept) {
      if (static_cast<unsigned int>(fd) > from) close_range(from, fd - 1, 0);
      from = std::max(from, static_cast<unsigned int>(fd) + 1);
    }
    close_range(from, ~0U, 0);
    std::string text = search();
    ssize_t written = write(answer[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(answer[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

int searchedPort = 0;

std::string Choice() {
  TcpSocketChoice choice = ChooseInheritedTcpSocket(searchedPort);
  return choice.descriptor >= 0 ? "descriptor " + std::to_string(choice.descriptor)
                                : choice.problem;
}

std::string Listing() {
  std::vector<InheritedTcpSocket> sockets;
  if (!ConnectedTcpSockets(&sockets)) return "no listing";
  std::string text;
  for (const InheritedTcpSocket& socket : sockets) {
    text += std::to_string(socket.descriptor) + " " + std::to_string(socket.localPort) + " " +
            socket.local + " " + socket.peer + "\n";
  }
  return text;
}

std::string Described(int fd) {
  return "descriptor " + std::to_string(fd) + " (local " + test_support::LocalEnd(fd) + ", peer " +
         test_support::PeerEnd(fd) + ")";
}

class InheritedTcpTest : public testing::Test {
 protected:
  void TearDown() override {
    for (int fd : fds_) close(fd);
  }

  int Keep(int fd) {
    fds_.push_back(fd);
    return fd;
  }

  test_support::LoopbackListener Listen(bool ipv6 = false) {
    test_support::LoopbackListener listener;
    EXPECT_TRUE(test_support::ListenOnLoopback(&listener, ipv6));
    Keep(listener.fd);
    return listener;
  }

  // A connection to the listener; the accepted end (the line) is returned.
  int Connect(const test_support::LoopbackListener& listener, bool ipv6 = false) {
    test_support::LoopbackConnection connection;
    EXPECT_TRUE(test_support::ConnectOnLoopback(listener, &connection, ipv6));
    Keep(connection.caller);
    return Keep(connection.accepted);
  }

  std::string ChoiceWithOnly(const std::vector<int>& kept, int port) {
    searchedPort = port;
    return InChildWithOnly(kept, Choice);
  }

  std::vector<int> fds_;
};

// Both ends of a connection and a socket of the other family are listed;
// the listener, a socket pair, a connected UDP socket, a pipe and a second
// descriptor of the same socket are not.
TEST_F(InheritedTcpTest, ListsEachConnectedTcpSocketOnceAtItsLowestDescriptor) {
  test_support::LoopbackListener listener = Listen();
  test_support::LoopbackConnection connection;
  ASSERT_TRUE(test_support::ConnectOnLoopback(listener, &connection));
  Keep(connection.caller);
  Keep(connection.accepted);
  int copy = Keep(dup(connection.accepted));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Keep(pair[0]);
  Keep(pair[1]);
  int udp = Keep(socket(AF_INET, SOCK_DGRAM, 0));
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(listener.port));
  ASSERT_EQ(connect(udp, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  Keep(pipeEnds[0]);
  Keep(pipeEnds[1]);

  std::vector<int> kept = {listener.fd, connection.caller, connection.accepted,
                           copy,        pair[0],           pair[1],
                           udp,         pipeEnds[0]};
  std::vector<std::pair<int, std::string>> expected;
  for (int fd : {connection.caller, connection.accepted}) {
    std::string local = test_support::LocalEnd(fd);
    expected.emplace_back(fd, std::to_string(fd) + " " + local.substr(local.rfind(':') + 1) + " " +
                                  local + " " + test_support::PeerEnd(fd) + "\n");
  }
  test_support::LoopbackListener listener6;
  if (test_support::ListenOnLoopback(&listener6, true)) {
    Keep(listener6.fd);
    int line6 = Connect(listener6, true);
    kept.push_back(line6);
    std::string local = test_support::LocalEnd(line6);
    ASSERT_EQ(local.rfind("[::1]:", 0), 0u) << local;
    expected.emplace_back(line6, std::to_string(line6) + " " + std::to_string(listener6.port) +
                                     " " + local + " " + test_support::PeerEnd(line6) + "\n");
  }
  std::sort(expected.begin(), expected.end());
  std::string expectedText;
  for (const auto& entry : expected) expectedText += entry.second;
  EXPECT_EQ(InChildWithOnly(kept, Listing), expectedText);
}

TEST_F(InheritedTcpTest, ChoosesTheOneConnectionAndNamesWhatWasFoundOtherwise) {
  test_support::LoopbackListener first = Listen();
  test_support::LoopbackListener second = Listen();
  test_support::LoopbackListener idle = Listen();
  int lineA = Connect(first);
  int lineB = Connect(second);
  int lineA2 = Connect(first);  // a second connection on the first port
  int copyOfA = Keep(dup(lineA));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Keep(pair[0]);
  Keep(pair[1]);
  const std::string portA = std::to_string(first.port);
  const std::string portIdle = std::to_string(idle.port);
  const std::string hint = "; name the line's local port with fd:tcp:PORT";

  struct Case {
    std::vector<int> kept;
    int port;
    std::string expected;
  } cases[] = {
      // One connection, beside listeners and a socket pair.
      {{first.fd, second.fd, pair[0], lineA}, 0, "descriptor " + std::to_string(lineA)},
      {{copyOfA, lineA}, 0, "descriptor " + std::to_string(std::min(lineA, copyOfA))},
      {{lineA}, first.port, "descriptor " + std::to_string(lineA)},
      // None.
      {{first.fd, pair[0], pair[1]}, 0, "no connected TCP socket among the open descriptors"},
      {{},
       first.port,
       "no connected TCP socket on local port " + portA + " among the open descriptors"},
      {{lineA, lineB},
       idle.port,
       "no connected TCP socket on local port " + portIdle + " among the open descriptors; found " +
           Described(lineA) + ", " + Described(lineB)},
      // Two, told apart by the port.
      {{lineA, lineB},
       0,
       "2 connected TCP sockets among the open descriptors: " + Described(lineA) + ", " +
           Described(lineB) + hint},
      {{lineA, lineB}, first.port, "descriptor " + std::to_string(lineA)},
      {{lineA, lineB}, second.port, "descriptor " + std::to_string(lineB)},
      // Two on the same port.
      {{lineA, lineA2, lineB},
       first.port,
       "2 connected TCP sockets on local port " + portA +
           " among the open descriptors: " + Described(lineA) + ", " + Described(lineA2)},
  };
  for (const Case& c : cases) {
    std::string kept;
    for (int fd : c.kept) kept += " " + std::to_string(fd);
    EXPECT_EQ(ChoiceWithOnly(c.kept, c.port), c.expected) << "port " << c.port << ", kept" << kept;
  }
}

}  // namespace
}  // namespace platform
