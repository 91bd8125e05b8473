// TCP connections on the loopback interface for tests: a listener on a port
// the system picks, a caller connected to it and the accepted end, and the
// "address:port" texts of a socket's two ends. Every descriptor is
// close-on-exec; a test hands one on to a child through inheritedFds.
#pragma once

#include <string>

namespace test_support {

struct LoopbackListener {
  int fd = -1;
  int port = 0;
};

// A listener on 127.0.0.1 (or ::1 when ipv6), its port chosen by the system.
bool ListenOnLoopback(LoopbackListener* listener, bool ipv6 = false);
// A connection to the listener's port on the same address family.
int ConnectToLoopback(const LoopbackListener& listener, bool ipv6 = false);
// The next connection the listener accepts within the time, or -1.
int AcceptWithin(const LoopbackListener& listener, int timeoutMs);

// Both ends of one connection: the caller's client and the accepted end.
struct LoopbackConnection {
  int caller = -1;
  int accepted = -1;
};
bool ConnectOnLoopback(const LoopbackListener& listener, LoopbackConnection* connection,
                       bool ipv6 = false);

// "127.0.0.1:5000" or "[::1]:5000" of the socket's own end and of its peer.
std::string LocalEnd(int fd);
std::string PeerEnd(int fd);

}  // namespace test_support
