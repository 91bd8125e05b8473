// End to end: the ways the README and the shipped entries hand a TCP caller
// to the door. The README's socat line, as written there (only the paths
// and the port replaced), serves Debian's telnet client; the systemd service
// template's command line does so under systemd-socket-activate --inetd, and
// its standard error, the journal's place, gets the reason lines while the
// caller gets none; the inetd wrapper, with the connection on descriptors 0
// to 2, keeps them in its log.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "door_end_to_end_test_fixture.h"
#include "support/telnet_pane.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;
namespace ts = test_support;

std::string SourceFile(const std::string& name) {
  return ToText(ts::ReadFile(std::string(MORV_SOURCE_DIR) + "/" + name));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string WithoutTrailingSlash(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The shipped texts' example paths and port, made the test's.
struct Places {
  const Installation& install;
  int port;
  std::string operator()(std::string text) const {
    text = Replaced(text, "/srv/bbs/ra/line1", WithoutTrailingSlash(install.lineDir));
    text = Replaced(text, "/srv/bbs/ra", WithoutTrailingSlash(install.systemDir));
    text = Replaced(text, "/opt/morv/bin/morv", install.morv);
    return Replaced(text, "2323", std::to_string(port));
  }
};

// A RemoteAccess 2.0x line with a remote caller and one user online.
void LayOutWhoLine(const Installation& install) {
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  ts::WriteBytes(install.programDir + "SEMA.DAT", "");
  ts::UserOnFields online;
  online.userName = "Edda Winterbourne";
  online.location = "Gull Rock";
  ts::WriteUserOnBbs(install.systemDir, {online});
}

// One call with Debian's telnet: who is online, Escape, the farewell.
void CallForWho(int port, const std::string& directory) {
  ts::TmuxPane caller;
  ASSERT_TRUE(caller.Start("env LANG=C.UTF-8 telnet 127.0.0.1 " + std::to_string(port), directory));
  ASSERT_TRUE(caller.WaitForText("Who is online at Lantern Point BBS", kGenerousMs))
      << caller.Capture();
  ASSERT_TRUE(caller.WaitForText("Gull Rock", kGenerousMs)) << caller.Capture();
  // Enter after Escape, should the client still be in line mode.
  ASSERT_TRUE(caller.SendKeys({"Escape"}));
  ASSERT_TRUE(caller.SendKeys({"Enter"}));
  ASSERT_TRUE(caller.WaitForText("Back to BBS ...", kGenerousMs)) << caller.Capture();
  ASSERT_TRUE(caller.WaitForText("Connection closed by foreign host.", kGenerousMs))
      << caller.Capture();
  EXPECT_EQ(caller.Capture().find("morv:"), std::string::npos) << caller.Capture();
}

// A listener started by the test in a process group of its own, ended with
// the group at the end of the test.
struct Listener {
  ts::ChildProcess child;
  ~Listener() {
    if (child.pid > 0) {
      ts::SignalChildGroup(child.pid, SIGTERM);
      ts::WaitChild(child, kGenerousMs);
    }
    ts::CloseChildStreams(child);
  }
  bool Start(ts::ChildOptions options, int port) {
    options.ownProcessGroup = true;
    if (!ts::StartChild(options, &child)) return false;
    return ts::WaitUntil([&] { return ts::LoopbackPortListening(port); }, kGenerousMs);
  }
};

std::string Missing() {
  std::string missing = ts::TelnetPane::MissingPrograms();
  if (!ts::TmuxPane().Available()) missing += " tmux";
  return missing;
}

TEST(ListenersTest, TheReadmesSocatLineServesTheTelnetClient) {
  if (const std::string missing = Missing(); !missing.empty())
    GTEST_SKIP() << "not installed (scripts/install-deps installs them):" << missing;
  const std::string readme = SourceFile("README.md");
  const std::string start = "MORV_COM1=stdio RA=/srv/bbs/ra socat TCP-LISTEN:";
  const size_t at = readme.find("    " + start);
  ASSERT_NE(at, std::string::npos) << "the README gives no socat line";
  const std::string written = readme.substr(at + 4, readme.find('\n', at) - at - 4);
  ASSERT_NE(written.find(",nofork"), std::string::npos) << written;

  Installation install;
  LayOutWhoLine(install);
  const int port = ts::FreePort();
  ASSERT_GT(port, 0);
  ts::ChildOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", Places{install, port}(written)};
  options.workingDirectory = install.lineDir;  // "start it from the line's directory"
  options.stderrMode = ts::StreamMode::kPipe;
  Listener listener;
  ASSERT_TRUE(listener.Start(options, port)) << options.arguments[1];
  CallForWho(port, install.lineDir);
  ASSERT_TRUE(ts::WaitUntil(
      [&] {
        return ts::ReadFile(install.DorInfoPath()).size() < ts::DorInfo(DorInfoOnCom1()).size();
      },
      kGenerousMs));
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

// The values of a unit file, "Key=value" a line.
std::multimap<std::string, std::string> UnitValues(const std::string& text) {
  std::multimap<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || line[0] == '[' || equals == std::string::npos) continue;
    values.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return values;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(ListenersTest, TheSystemdServiceServesTelnetAndKeepsReasonsOffTheLine) {
  if (const std::string missing = Missing(); !missing.empty())
    GTEST_SKIP() << "not installed (scripts/install-deps installs them):" << missing;
  const std::string activate = "/usr/bin/systemd-socket-activate";
  if (access(activate.c_str(), X_OK) != 0)
    GTEST_SKIP() << "systemd-socket-activate (package systemd) is not installed";
  const auto socket = UnitValues(SourceFile("tools/listeners/morv.socket"));
  const auto service = UnitValues(SourceFile("tools/listeners/morv@.service"));
  ASSERT_EQ(socket.count("Accept"), 1u);
  EXPECT_EQ(socket.find("Accept")->second, "yes");
  for (const auto& [key, value] :
       std::map<std::string, std::string>{{"StandardInput", "socket"},
                                          {"StandardOutput", "socket"},
                                          {"StandardError", "journal"}}) {
    ASSERT_EQ(service.count(key), 1u) << key;
    EXPECT_EQ(service.find(key)->second, value) << key;
  }
  ASSERT_EQ(socket.find("ListenStream")->second, "127.0.0.1:2323");

  Installation install;
  LayOutWhoLine(install);
  const int port = ts::FreePort();
  ASSERT_GT(port, 0);
  const Places places{install, port};
  ts::ChildOptions options;
  options.program = activate;
  options.arguments = {"--inetd", "-a", "-l", places(socket.find("ListenStream")->second)};
  for (const std::string& assignment : Words(places(service.find("Environment")->second))) {
    options.arguments.insert(options.arguments.end(), {"-E", assignment});
  }
  const std::vector<std::string> command = Words(places(service.find("ExecStart")->second));
  options.arguments.insert(options.arguments.end(), command.begin(), command.end());
  options.workingDirectory = places(service.find("WorkingDirectory")->second);
  options.stderrMode = ts::StreamMode::kPipe;  // the journal's place
  Listener listener;
  ASSERT_TRUE(listener.Start(options, port));
  CallForWho(port, install.lineDir);

  // A call that fails: the reason goes to standard error, the caller gets
  // nothing of it.
  fs::remove(install.programDir + "MORV.CFG");
  {
    ts::TmuxPane caller;
    ASSERT_TRUE(
        caller.Start("env LANG=C.UTF-8 telnet 127.0.0.1 " + std::to_string(port), install.lineDir));
    ASSERT_TRUE(caller.WaitForText("Connection closed by foreign host.", kGenerousMs))
        << caller.Capture();
    EXPECT_EQ(caller.Capture().find("MORV.CFG"), std::string::npos) << caller.Capture();
  }
  std::string err;
  const std::string reason = "morv: " + install.programDir + "MORV.CFG: no such file";
  ts::ReadUntilContains(listener.child.stderrFd, &err, reason, kGenerousMs);
  EXPECT_NE(err.find(reason), std::string::npos) << err;
}

TEST(ListenersTest, TheInetdWrapperKeepsTheReasonsInItsLog) {
  // The entries start the wrapper where the install puts it.
  for (const char* entry : {"tools/listeners/inetd.conf", "tools/listeners/xinetd.morv"}) {
    EXPECT_NE(SourceFile(entry).find("/opt/morv/share/morv/listeners/morv-tcp-line"),
              std::string::npos)
        << entry;
  }
  Installation install;
  LayOutWhoLine(install);
  const std::string log = install.root.File("morv.log");
  std::string wrapper = Places{install, 0}(SourceFile("tools/listeners/morv-tcp-line"));
  wrapper = Replaced(wrapper, "/var/log/morv.log", log);
  ts::WriteTextFile(install.root.path(), "morv-tcp-line", wrapper);
  fs::permissions(install.root.File("morv-tcp-line"), fs::perms::owner_all);

  for (const bool configThere : {true, false}) {
    SCOPED_TRACE(configThere ? "a call" : "a call without MORV.CFG");
    if (!configThere) fs::remove(install.programDir + "MORV.CFG");
    int caller = -1;
    int childEnd = -1;
    ASSERT_TRUE(ts::OpenTcpPair(&caller, &childEnd));
    // The caller leaves who is online at once (Escape) and hangs up then.
    ASSERT_TRUE(ts::WriteAll(caller, "\x1b"));
    ts::ChildOptions options;
    options.program = install.root.File("morv-tcp-line");
    options.inheritedFds = {{childEnd, 0}, {childEnd, 1}, {childEnd, 2}};  // as inetd does
    ts::ChildProcess child;
    ASSERT_TRUE(ts::StartChild(options, &child));
    close(childEnd);
    const std::string received = ts::ReadToEnd(caller, kGenerousMs);
    close(caller);
    const int code = ts::WaitChild(child, kGenerousMs);
    const std::string logged = ts::PathExists(log) ? ToText(ts::ReadFile(log)) : "";
    if (configThere) {
      EXPECT_EQ(code, 0);
      EXPECT_NE(WithoutAnsi(received).find("Back to BBS ..."), std::string::npos) << received;
      EXPECT_EQ(logged, "");
    } else {
      EXPECT_EQ(code, 2);
      EXPECT_EQ(received.find("MORV.CFG"), std::string::npos) << received;
      EXPECT_NE(logged.find("morv: " + install.programDir + "MORV.CFG: no such file"),
                std::string::npos)
          << logged;
    }
  }
}

}  // namespace
}  // namespace door_e2e
