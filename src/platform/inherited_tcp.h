// The caller's TCP connection among the descriptors a program inherited, as
// an emulator hands it to a host program it starts: every connected TCP
// socket open in this process, and the choice of the one that is the line.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct InheritedTcpSocket {
  int descriptor = -1;
  int localPort = 0;
  std::string local;  // "127.0.0.1:5000", "[::1]:5000"
  std::string peer;
};

// Every connected TCP socket open in this process, in descriptor order; a
// socket open on several descriptors is listed once, at its lowest one.
// Listening sockets and other descriptors are left out. False (with errno)
// when the open descriptors cannot be listed.
bool ConnectedTcpSockets(std::vector<InheritedTcpSocket>* sockets);

struct TcpSocketChoice {
  int descriptor = -1;  // the line, or -1
  std::string problem;  // when there is none: what was found instead
};

// The one connected TCP socket whose local port is localPort (0: of any
// port). None, or more than one, gives a problem that names what was found.
TcpSocketChoice ChooseInheritedTcpSocket(int localPort);

}  // namespace platform
