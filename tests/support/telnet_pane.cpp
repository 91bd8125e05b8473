// The telnet client in a tmux pane through socat: a free loopback port,
// socat started in a process group of its own and awaited until it listens
// (read from /proc/net/tcp, so that no probe connection starts a command),
// then the client, awaited until its connection stands.
#include "support/telnet_pane.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/loopback_tcp.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

constexpr int kStartMs = 20000;
constexpr int kEndMs = 5000;
constexpr int kTries = 3;

// The processes of the group other than its leader.
bool GroupHasOtherMembers(pid_t group) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid == group) continue;
    const std::string text = ReadBytes("/proc/" + std::string(entry->d_name) + "/stat");
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    long parent = 0, processGroup = 0;
    fields >> state >> parent >> processGroup;
    if (processGroup == group && state != "Z") {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace

int FreePort() {
  LoopbackListener listener;
  if (!ListenOnLoopback(&listener)) return -1;
  close(listener.fd);
  return listener.port;
}

// True when /proc/net/tcp lists a socket on 127.0.0.1:port in the state
// (hex: 0A listening, 01 established).
bool TcpSocketIn(int port, const char* state) {
  std::ifstream table("/proc/net/tcp");
  char local[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, localAddress, remoteAddress, socketState;
    fields >> slot >> localAddress >> remoteAddress >> socketState;
    if (localAddress == local && socketState == state) return true;
  }
  return false;
}

bool LoopbackPortListening(int port) { return TcpSocketIn(port, "0A"); }

TelnetPane::TelnetPane(TelnetPaneOptions options)
    : options_(std::move(options)), pane_(options_.pane) {}

TelnetPane::~TelnetPane() {
  if (socatGroup_ > 0) {
    // socat and the commands it started: asked first, as a BBS asks its
    // doors, then made to go.
    SignalChildGroup(socatGroup_, SIGTERM);
    WaitChild(socat_, kEndMs);
    WaitUntil([&] { return !GroupHasOtherMembers(socatGroup_); }, kEndMs);
    SignalChildGroup(socatGroup_, SIGKILL);
  }
}

std::string TelnetPane::MissingPrograms() {
  std::string missing;
  for (const char* name : {"telnet", "socat", "tmux"}) {
    if (FindProgram(name).empty()) missing += std::string(missing.empty() ? "" : " ") + name;
  }
  return missing;
}

bool TelnetPane::StartSocat(int port) {
  const std::string listen =
      "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork";
  socatLine_ = "socat " + listen + " EXEC:'" + options_.command + "',nofork";
  ChildOptions child;
  child.program = FindProgram("socat");
  child.arguments = {listen, "EXEC:" + options_.command + ",nofork"};
  child.environment = options_.environment;
  child.workingDirectory = options_.workingDirectory;
  child.ownProcessGroup = true;
  if (!StartChild(child, &socat_)) return false;
  socatGroup_ = socat_.pid;
  bool listening = WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(socat_.pid, &status, WNOHANG) == socat_.pid) {
          socat_.pid = -1;  // ended: the port was taken, or socat refused the line
          return true;
        }
        return Listening(port);
      },
      kStartMs);
  if (listening && socat_.pid > 0) return true;
  if (socat_.pid > 0) WaitChild(socat_, 1);
  CloseChildStreams(socat_);
  return false;
}

bool TelnetPane::Listening(int port) const { return LoopbackPortListening(port); }

bool TelnetPane::Start() {
  if (!MissingPrograms().empty() || !pane_.Available()) return false;
  if (options_.port > 0) port_ = options_.port;
  for (int attempt = 0; attempt < kTries && port_ < 0; ++attempt) {
    int port = FreePort();
    if (port > 0 && StartSocat(port)) port_ = port;
  }
  if (port_ < 0) return false;
  if (!pane_.Start(FindProgram("telnet") + " 127.0.0.1 " + std::to_string(port_))) return false;
  return WaitUntil([&] { return TcpSocketIn(port_, "01"); }, kStartMs);
}

bool TelnetPane::CloseClient() {
  if (!pane_.SendKeys({"C-]"}) || !pane_.WaitForText("telnet>", kStartMs)) return false;
  if (!pane_.SendText("quit") || !pane_.SendKeys({"Enter"})) return false;
  return pane_.WaitForExit(kStartMs) != -1;
}

bool TelnetPane::WaitForCommandsToEnd(int timeoutMs) {
  return socatGroup_ > 0 &&
         WaitUntil([&] { return !GroupHasOtherMembers(socatGroup_); }, timeoutMs);
}

}  // namespace test_support
