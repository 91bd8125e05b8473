// Finding the inherited TCP connection: the open descriptors are listed from
// /proc/self/fd and each is asked whether it is a connected stream socket of
// the internet families. Nothing is changed on any of them.
#include "platform/inherited_tcp.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// "address:port" of an internet socket address; IPv6 in brackets.
std::string AddressText(const sockaddr_storage& address, int* port) {
  // Has room for either family's longest text; it starts empty, so a failed conversion gives an
  // empty address.
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    *port = ntohs(in.sin_port);
    return std::string(text) + ":" + std::to_string(*port);
  }
  // Callers pass only addresses that IsInternet accepted, so what is not AF_INET here is AF_INET6.
  const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
  inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
  *port = ntohs(in6.sin6_port);
  // The brackets keep the address's own colons apart from the port's, as in "[::1]:5000".
  return "[" + std::string(text) + "]:" + std::to_string(*port);
}

bool IsInternet(const sockaddr_storage& address) {
  return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

// The socket on the descriptor when it is a connected TCP socket.
bool ReadConnectedTcp(int fd, InheritedTcpSocket* socket) {
  int type = 0;
  socklen_t length = sizeof type;
  // Pipes and regular files fail the call itself, and UDP sockets fail the type test. A Unix
  // stream socket passes both and is dropped below by its address family.
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return false;
  sockaddr_storage local = {};
  sockaddr_storage peer = {};
  socklen_t localLength = sizeof local;
  socklen_t peerLength = sizeof peer;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
      !IsInternet(local)) {
    return false;
  }
  // A listening socket has no peer.
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 || !IsInternet(peer))
    return false;
  int peerPort = 0;
  // Filled in only after every check has passed, so a refused descriptor leaves the caller's
  // struct untouched. The peer's port is kept only within its text.
  socket->descriptor = fd;
  socket->local = AddressText(local, &socket->localPort);
  socket->peer = AddressText(peer, &peerPort);
  return true;
}

// The open descriptors in increasing order, the listing's own left out.
bool OpenDescriptors(std::vector<int>* descriptors) {
  DIR* listing = opendir("/proc/self/fd");
  // The errno of opendir is left for the caller, which puts it into its problem text.
  if (listing == nullptr) return false;
  int own = dirfd(listing);
  while (dirent* entry = readdir(listing)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // "." and ".." hold no digits and drop out here. The listing's own descriptor is skipped
    // because closedir ends it before anyone could use the number.
    if (end == entry->d_name || *end != '\0' || fd == own) continue;
    descriptors->push_back(static_cast<int>(fd));
  }
  closedir(listing);
  // readdir promises no order; ConnectedTcpSockets needs the numeric one to meet a socket's lowest
  // descriptor first.
  std::sort(descriptors->begin(), descriptors->end());
  return true;
}

std::string Described(const InheritedTcpSocket& socket) {
  return "descriptor " + std::to_string(socket.descriptor) + " (local " + socket.local + ", peer " +
         socket.peer + ")";
}

std::string DescribedAll(const std::vector<InheritedTcpSocket>& sockets) {
  std::string text;
  for (const InheritedTcpSocket& socket : sockets) {
    if (!text.empty()) text += ", ";
    text += Described(socket);
  }
  return text;
}

}  // namespace

bool ConnectedTcpSockets(std::vector<InheritedTcpSocket>* sockets) {
  std::vector<int> descriptors;
  if (!OpenDescriptors(&descriptors)) return false;
  std::vector<std::pair<dev_t, ino_t>> seen;
  for (int fd : descriptors) {
    InheritedTcpSocket socket;
    struct stat file = {};
    // A descriptor that cannot be examined is passed over and does not fail the whole search.
    if (!ReadConnectedTcp(fd, &socket) || fstat(fd, &file) != 0) continue;
    std::pair<dev_t, ino_t> identity(file.st_dev, file.st_ino);
    // Copies made by dup share device and inode, so with one socket on 5 and 8 only 5 is listed.
    // The two ends of a loopback connection are separate sockets with their own inodes, and both
    // stay.
    if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
    seen.push_back(identity);
    sockets->push_back(socket);
  }
  return true;
}

TcpSocketChoice ChooseInheritedTcpSocket(int localPort) {
  TcpSocketChoice choice;
  std::vector<InheritedTcpSocket> all;
  if (!ConnectedTcpSockets(&all)) {
    choice.problem = std::string("cannot list the open descriptors: ") + std::strerror(errno);
    return choice;
  }
  std::vector<InheritedTcpSocket> matching;
  for (const InheritedTcpSocket& socket : all) {
    if (localPort == 0 || socket.localPort == localPort) matching.push_back(socket);
  }
  // A descriptor is chosen only when the match is unique; in every other case it stays -1 and the
  // problem is filled in.
  if (matching.size() == 1) {
    choice.descriptor = matching.front().descriptor;
    return choice;
  }
  const std::string where = localPort == 0 ? "" : " on local port " + std::to_string(localPort);
  if (matching.empty()) {
    choice.problem = "no connected TCP socket" + where + " among the open descriptors";
    // Lists the connections on other ports too, so that a wrong port number can be corrected from
    // the message.
    if (!all.empty()) choice.problem += "; found " + DescribedAll(all);
    return choice;
  }
  choice.problem = std::to_string(matching.size()) + " connected TCP sockets" + where +
                   " among the open descriptors: " + DescribedAll(matching);
  // Only useful when no port was given: sockets that already share the requested port cannot be
  // told apart by it.
  if (localPort == 0) choice.problem += "; name the line's local port with fd:tcp:PORT";
  return choice;
}

}  // namespace platform
