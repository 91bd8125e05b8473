// Loopback TCP listeners and connections for tests.
#include "support/loopback_tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {
namespace {

// sockaddr_storage has room for either family; *length receives the size of the one filled in,
// which bind and connect need. Port 0 leaves the choice to the system when binding.
sockaddr_storage LoopbackAddress(bool ipv6, int port, socklen_t* length) {
  sockaddr_storage address = {};
  if (ipv6) {
    auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
    in6.sin6_family = AF_INET6;
    in6.sin6_addr = in6addr_loopback;
    in6.sin6_port = htons(static_cast<uint16_t>(port));
    *length = sizeof in6;
  } else {
    auto& in = reinterpret_cast<sockaddr_in&>(address);
    in.sin_family = AF_INET;
    // INADDR_LOOPBACK is in host byte order and has to be converted, while in6addr_loopback is
    // already in network order.
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in.sin_port = htons(static_cast<uint16_t>(port));
    *length = sizeof in;
  }
  return address;
}

// Any family other than AF_INET6 is read as IPv4. The brackets keep the colons of an IPv6 address
// apart from the one before the port.
std::string EndText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(ntohs(in6.sin6_port));
  }
  const auto& in = reinterpret_cast<const sockaddr_in&>(address);
  inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(in.sin_port));
}

}  // namespace

// *listener is written only on success; the descriptor is then the caller's to close.
bool ListenOnLoopback(LoopbackListener* listener, bool ipv6) {
  int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t length = 0;
  sockaddr_storage address = LoopbackAddress(ipv6, 0, &length);
  // The order matters: getsockname comes after bind and overwrites the requested port 0 with the
  // port really assigned, which is read from address below.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return false;
  }
  listener->fd = fd;
  listener->port = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                        : ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
  return true;
}

int ConnectToLoopback(const LoopbackListener& listener, bool ipv6) {
  int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  socklen_t length = 0;
  sockaddr_storage address = LoopbackAddress(ipv6, listener.port, &length);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Returns -1 on a timeout as well as on an error. Polling first keeps accept4 from blocking with
// no connection waiting; an interrupted poll starts again with the full time.
int AcceptWithin(const LoopbackListener& listener, int timeoutMs) {
  pollfd ready = {listener.fd, POLLIN, 0};
  int count = 0;
  do {
    count = poll(&ready, 1, timeoutMs);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) return -1;
  // An accepted socket does not inherit close-on-exec from the listener, so the flag is given
  // again.
  return accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
}

// One thread can do both steps, because the kernel completes the connect through the listen
// backlog before accept4 runs. No other connection may be waiting on the listener, or that one
// would be accepted as the partner of this caller.
bool ConnectOnLoopback(const LoopbackListener& listener, LoopbackConnection* connection,
                       bool ipv6) {
  connection->caller = ConnectToLoopback(listener, ipv6);
  if (connection->caller < 0) return false;
  connection->accepted = AcceptWithin(listener, 10000);
  if (connection->accepted >= 0) return true;
  // Without an accepted end the caller's end is given up too, so a failure leaves no descriptor
  // open.
  close(connection->caller);
  connection->caller = -1;
  return false;
}

std::string LocalEnd(int fd) {
  sockaddr_storage address = {};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
  return EndText(address);
}

// Gives "" for a socket without a peer, such as a listener. For a connected pair, PeerEnd of one
// end equals LocalEnd of the other.
std::string PeerEnd(int fd) {
  sockaddr_storage address = {};
  socklen_t length = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
  return EndText(address);
}

}  // namespace test_support
