// End-to-end test of the demo BBS generator: the directory it lays out is a
// BBS on which the door starts, runs a session and ends as on a real one.
#include <sys/stat.h>

#include "door_end_to_end_test_fixture.h"
#include "formats/useron_record.h"

namespace door_e2e {
namespace {

using test_support::Bytes;

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingDirectory,
               const std::vector<std::pair<std::string, std::string>>& environment,
               std::string* out) {
  test_support::ChildOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingDirectory = workingDirectory;
  options.environment = environment;
  options.stdoutMode = test_support::StreamMode::kPipe;
  test_support::ChildProcess child;
  if (!test_support::StartChild(options, &child)) return -1;
  *out = test_support::ReadToEnd(child.stdoutFd, kGenerousMs);
  int code = test_support::WaitChild(child, kGenerousMs);
  test_support::CloseChildStreams(child);
  return code;
}

TEST(DemoBbsTest, LaysOutABbsOnWhichTheDoorRuns) {
  test_support::TempDir scratch;
  const std::string demo = scratch.path();
  std::string out;
  ASSERT_EQ(RunProgram(BuildDir() + "/demo_bbs", {demo}, "", {}, &out), 0) << out;
  EXPECT_NE(out.find(demo + "/RA/LINE1"), std::string::npos) << out;

  const std::string system = demo + "/RA/";
  const std::string line = demo + "/RA/LINE1/";
  // The defaults, with ten lines so that who is online has two pages.
  Bytes config = DefaultMorvCfg();
  platform::PutI16(config.data(), 2590, 10);
  EXPECT_EQ(test_support::ReadFile(demo + "/MORV.CFG"), config);
  // The semaphore table: a pattern, a record for line 9 and one for all
  // lines, whose busy files lie on drive C: (the demo directory).
  Bytes table = test_support::ReadFile(demo + "/SEMA.DAT");
  ASSERT_EQ(table.size(), 3u * 161u);
  EXPECT_EQ(platform::GetPascalString(table.data(), 4, 80), "C:\\SEM\\LINE~.BSY");
  EXPECT_EQ(platform::GetPascalString(table.data() + 161, 0, 3), "9");
  EXPECT_EQ(platform::GetPascalString(table.data() + 322, 0, 3), "ALL");
  EXPECT_TRUE(test_support::PathExists(demo + "/SEM/line3.bsy"));
  EXPECT_TRUE(test_support::PathExists(demo + "/SEM/CHAT9.SEM"));
  EXPECT_FALSE(test_support::PathExists(demo + "/SEM/SHUTDOWN.SEM"));
  EXPECT_FALSE(test_support::ReadFile(demo + "/MV_BNAME.CTL").empty());
  EXPECT_EQ(test_support::ReadFile(system + "CONFIG.RA").size(), test_support::kConfigRa2Size);
  EXPECT_EQ(test_support::ReadFile(line + "EXITINFO.BBS").size(), test_support::kExitInfoBbsSize);
  Bytes lastCall = test_support::ReadFile(system + "LASTCALL.BBS");
  EXPECT_GE(lastCall.size(), 5u * 118u);
  EXPECT_EQ(lastCall.size() % 118, 0u);
  Bytes userOn = test_support::ReadFile(system + "USERON.BBS");
  ASSERT_GE(userOn.size(), 3u * 214u);
  EXPECT_EQ(userOn.size() % 214, 0u);
  const Bytes userOnBefore = userOn;
  const Bytes exitInfoBefore = test_support::ReadFile(line + "EXITINFO.BBS");

  // The same generator gives the same files every time.
  test_support::TempDir again;
  ASSERT_EQ(RunProgram(BuildDir() + "/demo_bbs", {again.path()}, "", {}, &out), 0);
  EXPECT_EQ(test_support::ReadFile(again.path() + "/RA/LASTCALL.BBS"), lastCall);
  EXPECT_EQ(test_support::ReadFile(again.path() + "/RA/USERON.BBS"), userOn);

  std::filesystem::copy_file(BuildDir() + "/morv", demo + "/morv");
  const std::vector<std::pair<std::string, std::string>> env = {{"RA", system}};
  ASSERT_EQ(RunProgram(demo + "/morv", {}, line, env, &out), 0) << out;
  ASSERT_EQ(RunProgram(demo + "/morv", {"/HANDLE"}, line, env, &out), 0) << out;
  EXPECT_EQ(out, "");

  // The session ran: the caller's record in USERON.BBS names the door, and
  // the drop files carry the minutes back.
  userOn = test_support::ReadFile(system + "USERON.BBS");
  ASSERT_EQ(userOn.size(), userOnBefore.size());
  EXPECT_EQ(userOn[101], 255);
  EXPECT_EQ(platform::GetPascalString(userOn.data(), 103, 10), "MORV");
  Bytes exitInfo = test_support::ReadFile(line + "EXITINFO.BBS");
  ASSERT_EQ(exitInfo.size(), exitInfoBefore.size());
  const uint16_t minutesBefore = platform::GetU16(exitInfoBefore.data(), 1293);
  const uint16_t minutes = platform::GetU16(exitInfo.data(), 1293);
  EXPECT_TRUE(minutes == minutesBefore || minutes + 1 == minutesBefore) << minutes;
  std::vector<std::string> dorInfo =
      test_support::SplitLines(ToText(test_support::ReadFile(line + "DORINFO1.DEF")));
  ASSERT_EQ(dorInfo.size(), 11u);
  EXPECT_EQ(dorInfo[10], std::to_string(minutes));
}

TEST(DemoBbsTest, HelpAndWrongArguments) {
  std::string out;
  EXPECT_EQ(RunProgram(BuildDir() + "/demo_bbs", {"--help"}, "", {}, &out), 0);
  EXPECT_EQ(
      out.rfind("Usage: demo_bbs [--kind ra2|ra111|proboard|sbbs|ezycom] [--remote] DIRECTORY\n",
                0),
      0u)
      << out;
  test_support::TempDir scratch;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"--kind", "wildcat", scratch.path()},
                                                    {"--kind"},
                                                    {scratch.path(), scratch.path()},
                                                    {"--frobnicate", scratch.path()}}) {
    EXPECT_EQ(RunProgram(BuildDir() + "/demo_bbs", arguments, "", {}, &out), 2);
    EXPECT_EQ(out, "");
  }
  EXPECT_FALSE(test_support::PathExists(scratch.path() + "/MORV.CFG"));
}

// What a session on the demo BBS of a kind shows and writes back, from the
// field tables of the kind's files.
struct DemoKindCase {
  const char* kind;
  const char* description;  // as demo_bbs names the kind
  const char* exitInfo;     // the drop file written back, below the demo directory
  size_t exitInfoSize;
  size_t minutesOffset;
  const char* dorInfo;  // the DORINFO rewritten (eleven lines), or nullptr
};

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void PrintTo(const DemoKindCase& c, std::ostream* os) { *os << c.kind; }

class DemoKindTest : public ::testing::TestWithParam<DemoKindCase> {};

// A /TEST /HANDLE session started through the demo's run-door: the door
// detects the kind, runs the session to the farewell and writes the kind's
// drop files back where that kind keeps them, which no other kind would.
TEST_P(DemoKindTest, TestSessionRunsOnTheDemoOfTheKind) {
  const DemoKindCase& c = GetParam();
  test_support::TempDir scratch;
  const std::string demo = scratch.path();
  std::string out;
  ASSERT_EQ(RunProgram(BuildDir() + "/demo_bbs", {"--kind", c.kind, demo}, "", {}, &out), 0) << out;
  EXPECT_NE(out.find(std::string("(") + c.description + ")"), std::string::npos) << out;
  std::filesystem::copy_file(BuildDir() + "/morv", demo + "/morv");
  const std::string exitInfoPath = demo + "/" + c.exitInfo;
  const Bytes exitInfoBefore = test_support::ReadFile(exitInfoPath);
  ASSERT_EQ(exitInfoBefore.size(), c.exitInfoSize);
  const uint16_t minutesBefore = platform::GetU16(exitInfoBefore.data(), c.minutesOffset);
  const std::string dorInfoPath = c.dorInfo != nullptr ? demo + "/" + c.dorInfo : "";
  const ino_t exitInfoInode = InodeOf(exitInfoPath);
  const ino_t dorInfoInode = c.dorInfo != nullptr ? InodeOf(dorInfoPath) : 0;

  // Started headless (no terminal), as a BBS without a sysop's console would.
  ASSERT_EQ(RunProgram(demo + "/run-door", {"/TEST", "/HANDLE"}, "", {}, &out), 0);
  EXPECT_EQ(out, "");

  // Everything sent to the caller is in DOOR.ANS beside the program.
  const std::string capture = ToText(test_support::ReadFile(demo + "/DOOR.ANS"));
  EXPECT_NE(WithoutAnsi(capture).find("Back to BBS ..."), std::string::npos);

  // The drop files came back, each written anew and renamed over the old
  // one (a new inode), whole with the minutes left.
  EXPECT_NE(InodeOf(exitInfoPath), exitInfoInode);
  if (c.dorInfo != nullptr) {
    EXPECT_NE(InodeOf(dorInfoPath), dorInfoInode);
  }
  const Bytes exitInfo = test_support::ReadFile(exitInfoPath);
  ASSERT_EQ(exitInfo.size(), exitInfoBefore.size());
  const uint16_t minutes = platform::GetU16(exitInfo.data(), c.minutesOffset);
  EXPECT_TRUE(minutes == minutesBefore || minutes + 1 == minutesBefore) << minutes;
  Bytes unchanged = exitInfo;
  unchanged[c.minutesOffset] = exitInfoBefore[c.minutesOffset];
  unchanged[c.minutesOffset + 1] = exitInfoBefore[c.minutesOffset + 1];
  EXPECT_EQ(unchanged, exitInfoBefore);
  if (c.dorInfo != nullptr) {
    std::vector<std::string> dorInfo =
        test_support::SplitLines(ToText(test_support::ReadFile(dorInfoPath)));
    ASSERT_EQ(dorInfo.size(), 11u);
    EXPECT_EQ(dorInfo[6] + " " + dorInfo[7], "MARA LINDQVIST");
    EXPECT_EQ(dorInfo[10], std::to_string(minutes));
  }
  if (std::string(c.kind) == "ra2") {
    // RemoteAccess 2.0x: the caller's USERON.BBS record names the door.
    const Bytes userOn = test_support::ReadFile(demo + "/RA/USERON.BBS");
    ASSERT_GE(userOn.size(), 214u);
    EXPECT_EQ(userOn[101], 255);
    EXPECT_EQ(platform::GetPascalString(userOn.data(), 103, 10), "MORV");
  }
}

// The demo of the kind with a remote caller (--remote): run-door hands the
// door its caller on standard input and output, a socket here; the session
// reaches the caller, and the drop files the door wrote back are those the
// demo listed in drop-files, with the remote connect rate kept.
TEST_P(DemoKindTest, RemoteCallerIsServedOnStandardInputAndOutput) {
  const DemoKindCase& c = GetParam();
  test_support::TempDir scratch;
  const std::string demo = scratch.path();
  std::string out;
  ASSERT_EQ(
      RunProgram(BuildDir() + "/demo_bbs", {"--kind", c.kind, "--remote", demo}, "", {}, &out), 0)
      << out;
  std::filesystem::copy_file(BuildDir() + "/morv", demo + "/morv");
  std::string listed = demo + "/" + c.exitInfo + "\n";
  if (c.dorInfo != nullptr) listed += demo + "/" + c.dorInfo + "\n";
  EXPECT_EQ(ToText(test_support::ReadFile(demo + "/drop-files")), listed);
  const Bytes exitInfoBefore = test_support::ReadFile(demo + "/" + c.exitInfo);
  ASSERT_EQ(exitInfoBefore.size(), c.exitInfoSize);
  EXPECT_EQ(platform::GetU16(exitInfoBefore.data(), 0), 19200);
  // The caller is online on line 1 at the same rate, as /WHO shows it.
  formats::UserOnRecord online;
  ASSERT_TRUE(
      formats::UserOnRecordAt(ToText(test_support::ReadFile(demo + "/RA/USERON.BBS")), 0, &online));
  EXPECT_EQ(formats::UserOnLine(online), 1);
  EXPECT_EQ(formats::UserOnBaudRate(online), 19200);

  int caller = -1;
  int childEnd = -1;
  ASSERT_TRUE(test_support::OpenSocketPair(&caller, &childEnd));
  test_support::ChildOptions options;
  options.program = demo + "/run-door";
  options.arguments = {"/HANDLE"};
  options.inheritedFds = {{childEnd, 0}, {childEnd, 1}};
  options.stderrMode = test_support::StreamMode::kPipe;
  test_support::ChildProcess door;
  ASSERT_TRUE(test_support::StartChild(options, &door));
  close(childEnd);
  const std::string received = test_support::ReadToEnd(caller, kGenerousMs);
  close(caller);
  const std::string err = test_support::ReadToEnd(door.stderrFd, kGenerousMs);
  EXPECT_EQ(test_support::WaitChild(door, kGenerousMs), 0) << err;
  test_support::CloseChildStreams(door);
  EXPECT_EQ(err, "");
  EXPECT_NE(WithoutAnsi(received).find("Back to BBS ..."), std::string::npos) << received;
  const Bytes exitInfo = test_support::ReadFile(demo + "/" + c.exitInfo);
  ASSERT_EQ(exitInfo.size(), exitInfoBefore.size());
  EXPECT_EQ(platform::GetU16(exitInfo.data(), 0), 19200);
  if (c.dorInfo != nullptr) {
    std::vector<std::string> dorInfo =
        test_support::SplitLines(ToText(test_support::ReadFile(demo + "/" + c.dorInfo)));
    ASSERT_EQ(dorInfo.size(), 11u);
    EXPECT_EQ(dorInfo[3], "COM1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DemoKindTest,
    ::testing::Values(DemoKindCase{"ra2", "RemoteAccess 2.0x", "RA/LINE1/EXITINFO.BBS", 2363, 1293,
                                   "RA/LINE1/DORINFO1.DEF"},
                      DemoKindCase{"ra111", "RemoteAccess 1.11", "RA/LINE1/EXITINFO.BBS", 1493, 435,
                                   "RA/LINE1/DORINFO1.DEF"},
                      DemoKindCase{"proboard", "ProBoard 2.0x", "PB/LINE1/EXITINFO.BBS", 2363, 1293,
                                   "PB/LINE1/DORINFO1.DEF"},
                      DemoKindCase{"sbbs", "SBBS 1.17-3", "SBBS/LINE1/EXITINFO.BBS", 644, 435,
                                   "SBBS/DORINFO1.DEF"},
                      DemoKindCase{"ezycom", "EzyCom 1.02", "EZY/EXITINFO.1", 1028, 572, nullptr}),
    [](const ::testing::TestParamInfo<DemoKindCase>& p) { return std::string(p.param.kind); });

// The demo as scripts/run-demo shows it: /WHO through run-door in a local
// session on the sysop's terminal, with the semaphores on drive C: of the
// demo directory.
TEST(DemoBbsTest, TheDemoShowsWhoIsOnlineOnTwoPages) {
  test_support::TempDir scratch;
  const std::string demo = scratch.path();
  std::string out;
  ASSERT_EQ(RunProgram(BuildDir() + "/demo_bbs", {demo}, "", {}, &out), 0) << out;
  std::filesystem::copy_file(BuildDir() + "/morv", demo + "/morv");
  test_support::TmuxPane pane;
  ASSERT_TRUE(pane.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(pane.Start(ShellQuote(demo + "/run-door") + " /WHO", demo));
  ASSERT_TRUE(pane.WaitForText("move to least/next page", kGenerousMs)) << pane.Capture();
  std::string screen = pane.Capture();
  EXPECT_NE(screen.find("Who is online at Harbour Lights BBS"), std::string::npos) << screen;
  for (const char* shown :
       {"Mara Lindqvist", "LOCAL", "Olaf Brennecke", "Reading/Writing Mail", "Ines Albarran",
        "Receiving mail (mailer session)", "Tomasz Wierzba", "QWK-Mail"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  }
  EXPECT_EQ(screen.find("Sysop Test Account"), std::string::npos) << screen;  // excluded
  EXPECT_EQ(screen.find("Lucia Fenwright"), std::string::npos) << screen;     // on page two

  ASSERT_TRUE(pane.SendKeys({"NPage"}));
  ASSERT_TRUE(pane.WaitForText("Lucia Fenwright", kGenerousMs)) << pane.Capture();
  ASSERT_TRUE(pane.WaitForText("In chat with the sysop", kGenerousMs)) << pane.Capture();
  EXPECT_NE(pane.Capture().find("Piet van Halder"), std::string::npos);
  ASSERT_TRUE(pane.SendKeys({"Escape"}));
  ASSERT_TRUE(pane.WaitForText("Back to BBS ...", kGenerousMs)) << pane.Capture();
  EXPECT_EQ(pane.WaitForExit(kGenerousMs), 0);
}

}  // namespace
}  // namespace door_e2e
