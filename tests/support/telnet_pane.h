// A caller on today's client, for tests: Debian's telnet in a tmux pane of
// its own (80 x 25 unless told otherwise), connected through socat on a free
// loopback port to a command started for the connection. socat listens with
// the line the README gives a sysop,
//   socat TCP-LISTEN:PORT,bind=127.0.0.1,reuseaddr,fork EXEC:'COMMAND',nofork
// so the command gets the TCP socket itself as its standard input and
// output; or, given a port, the client connects to the test's own listener
// there. Everything started ends with the object: the pane's tmux server,
// socat and every command it started (one process group).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/tmux_pane.h"

namespace test_support {

// A loopback port that nothing listens on at the moment (-1 when none).
int FreePort();

// True when /proc/net/tcp lists a socket listening on 127.0.0.1:port.
bool LoopbackPortListening(int port);

// True when /proc/net/tcp lists a socket on 127.0.0.1:port in the state
// (hex: 0A listening, 01 established).
bool TcpSocketIn(int port, const char* state);

struct TelnetPaneOptions {
  // socat's EXEC address: the program's path and its arguments, separated by
  // blanks (socat splits them; no shell is involved).
  std::string command;
  // The command's working directory and environment (socat passes its own on).
  std::string workingDirectory;
  std::vector<std::pair<std::string, std::string>> environment;
  TmuxPaneOptions pane;
  // In place of socat: the port of a loopback listener of the test's own (an
  // emulator's modem port, say), which accepts the client itself; 0: socat.
  int port = 0;
};

class TelnetPane {
 public:
  explicit TelnetPane(TelnetPaneOptions options);
  ~TelnetPane();
  TelnetPane(const TelnetPane&) = delete;
  TelnetPane& operator=(const TelnetPane&) = delete;

  // The programs the route needs that are not installed ("telnet socat"),
  // empty when all are there.
  static std::string MissingPrograms();

  // socat listening, then the client started in the pane and connected
  // (its "Connected to" line shown). False when either fails.
  bool Start();

  const TmuxPane& Pane() const { return pane_; }
  int Port() const { return port_; }
  // The socat line as it was started, for messages.
  const std::string& SocatLine() const { return socatLine_; }

  // Closes the connection as a caller does: telnet's escape character, then
  // "quit" at its prompt. The client has ended when it returns true.
  bool CloseClient();

  // Waits until no command started by socat runs any more (the door ended
  // after the caller left); false on timeout.
  bool WaitForCommandsToEnd(int timeoutMs);

 private:
  bool StartSocat(int port);
  bool Listening(int port) const;

  TelnetPaneOptions options_;
  TmuxPane pane_;
  ChildProcess socat_;
  pid_t socatGroup_ = -1;
  int port_ = -1;
  std::string socatLine_;
};

}  // namespace test_support
