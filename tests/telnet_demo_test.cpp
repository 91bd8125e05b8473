// End to end: the demo a newcomer can call. scripts/run-demo --telnet runs
// in one tmux pane on a free port; Debian's telnet client, in a second pane,
// calls it and sees who is online; Escape (with Enter, should the client
// still be in line mode) leaves the screen for the farewell; a second call
// is served on fresh drop files though the first left none of the caller's
// minutes; Ctrl-C in the first pane ends the demo with no process of it left.
#include <dirent.h>

#include "door_end_to_end_test_fixture.h"
#include "support/telnet_pane.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

// The processes whose command line names the text.
std::vector<std::string> ProcessesNaming(const std::string& text) {
  std::vector<std::string> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string line = ts::ReadBytes("/proc/" + pid + "/cmdline");
    for (char& c : line) c = c == '\0' ? ' ' : c;
    if (line.find(text) != std::string::npos) found.push_back(pid + ": " + line);
  }
  closedir(proc);
  return found;
}

bool Shows(ts::TmuxPane& pane, const std::string& text) {
  return pane.WaitForText(text, kGenerousMs);
}

// One telnet call: /WHO as the caller sees it, then Escape to leave.
void Call(int port, const std::string& scratch) {
  ts::TmuxPane caller;
  ASSERT_TRUE(caller.Start("env LANG=C.UTF-8 telnet 127.0.0.1 " + std::to_string(port), scratch));
  ASSERT_TRUE(Shows(caller, "Who is online at Harbour Lights BBS")) << caller.Capture();
  ASSERT_TRUE(Shows(caller, "Tomasz Wierzba")) << caller.Capture();
  // Page Down, then Enter: in line mode the client sends the keys with it.
  ASSERT_TRUE(caller.SendKeys({"PageDown"}));
  ASSERT_TRUE(caller.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(caller, "Lucia Fenwright")) << caller.Capture();
  ASSERT_TRUE(caller.SendKeys({"Escape"}));
  ASSERT_TRUE(caller.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(caller, "Back to BBS ...")) << caller.Capture();
  ASSERT_TRUE(Shows(caller, "Connection closed by foreign host.")) << caller.Capture();
  EXPECT_EQ(caller.WaitForExit(kGenerousMs), 0) << caller.Capture();
}

TEST(TelnetDemoTest, CalledWithTelnetShowsWhoIsOnlineAndEndsOnControlC) {
  ts::TmuxPane demo;
  if (!demo.Available()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
  if (ts::FindProgram("telnet").empty())
    GTEST_SKIP() << "the telnet client is not installed (scripts/install-deps)";
  if (ts::FindProgram("socat").empty())
    GTEST_SKIP() << "socat is not installed (scripts/install-deps)";
  const int port = ts::FreePort();
  ASSERT_GT(port, 0);
  ts::TempDir scratch;
  // As from a shell with job control: the demo is the terminal's foreground
  // process group, which alone gets the Ctrl-C.
  const std::string runDemo = "env LANG=C.UTF-8 TMPDIR=" + ShellQuote(scratch.path()) +
                              " MORV_BUILD_DIR=" + ShellQuote(BuildDir()) + " " +
                              ShellQuote(std::string(MORV_SOURCE_DIR) + "/scripts/run-demo") +
                              " --telnet " + std::to_string(port) + " /WHO";
  ASSERT_TRUE(demo.Start("bash --norc --noprofile -m -c " + ShellQuote(runDemo + "; exit $?"),
                         scratch.path()));
  ASSERT_TRUE(Shows(demo, "  telnet 127.0.0.1 " + std::to_string(port))) << demo.Capture();

  Call(port, scratch.path());
  // Had the first call used up every minute, the second would end at once,
  // but each call gets the drop files as the BBS wrote them.
  std::string exitInfo;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    exitInfo = entry.path().string() + "/RA/LINE1/EXITINFO.BBS";
  }
  ASSERT_TRUE(ts::PathExists(exitInfo)) << exitInfo;
  Bytes used = ts::ReadFile(exitInfo);
  ASSERT_EQ(used.size(), 2363u);
  platform::PutU16(used.data(), 1293, 0);
  ts::WriteBytes(exitInfo, ToText(used));
  Call(port, scratch.path());

  ASSERT_TRUE(demo.SendKeys({"C-c"}));
  ASSERT_TRUE(Shows(demo, "The telnet demo has ended.")) << demo.Capture();
  EXPECT_EQ(demo.WaitForExit(kGenerousMs), 0) << demo.Capture();
  // The listener, the door and the scripts are gone, and the port is free.
  bool gone = ts::WaitUntil([&] { return ProcessesNaming(scratch.path() + "/").empty(); }, 5000);
  std::string left;
  for (const std::string& process : ProcessesNaming(scratch.path() + "/")) left += process + "\n";
  EXPECT_TRUE(gone) << left;
  EXPECT_FALSE(ts::LoopbackPortListening(port));
}

}  // namespace
}  // namespace door_e2e
