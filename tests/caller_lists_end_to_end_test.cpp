// End to end: the real door with a caller on a socket, paging /TODAY by the
// caller's Enter (in every form terminals send it, on every kind of line),
// and /CALLER_DATE answered by the caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <thread>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"
#include "support/tmux_pane.h"

namespace door_e2e {
namespace {

const std::string kPrompt =
    ">>>>> Press \xfa"
    "ENTER\xfa to continue <<<<<";

TEST(CallerListsEndToEndTest, TodayWithThirteenCallersPagedByTheCallersEnter) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::WriteLastCallBbs(install.systemDir, ThirteenCalls());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TODAY"}));

  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, 1)) << WithoutAnsi(received);
  std::string first = WithoutAnsi(received);
  EXPECT_NE(first.find("Today callers at Lantern Point BBS"), std::string::npos);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_NE(first.find("Caller Number " + std::to_string(100 + i)), std::string::npos) << i;
  }
  EXPECT_EQ(first.find("Caller Number 113"), std::string::npos);
  // The door waits on the prompt until the caller answers.
  EXPECT_FALSE(test_support::ReadUntilContains(door.caller, &received, "Caller Number 113", 400));
  first = WithoutAnsi(received);

  ASSERT_TRUE(test_support::WriteAll(door.caller, "\r"));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, 2)) << WithoutAnsi(received);
  std::string second = WithoutAnsi(received).substr(first.size());
  EXPECT_NE(second.find("Today callers at Lantern Point BBS"), std::string::npos);
  EXPECT_NE(second.find("Caller Number 113"), std::string::npos);
  EXPECT_EQ(second.find("Caller Number 112"), std::string::npos);

  ASSERT_TRUE(test_support::WriteAll(door.caller, "\r"));
  received += door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_NE(WithoutAnsi(received).find("Back to BBS ..."), std::string::npos);
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

TEST(CallerListsEndToEndTest, CallerDateAnsweredByTheCaller) {
  Installation install;
  test_support::ExitInfoBbsFields exitInfo = RemoteCaller();
  exitInfo.dateFormat = 1;  // day first
  install.LayOutRemoteAccess2(exitInfo, DorInfoOnCom1());
  // The archive as /SAVE leaves it: thirteen calls, the last six on 25.12.95.
  std::vector<test_support::ArchivedCallFields> archive;
  for (const test_support::LastCallFields& call : ThirteenCalls())
    archive.push_back({call, static_cast<uint8_t>(archive.size() < 7 ? 24 : 25), 12, 95});
  test_support::WriteMorvDat(install.programDir, archive);
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/CALLER_DATE"}));

  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received,
                             "Search for callers since which date? (DD.MM.YY): ", 1))
      << WithoutAnsi(received);
  // A typing slip taken back with DEL, as many terminals send for Backspace.
  ASSERT_TRUE(test_support::WriteAll(door.caller,
                                     "25.12.96\x7f"
                                     "5\r"));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, 1)) << WithoutAnsi(received);
  std::string text = WithoutAnsi(received);
  EXPECT_NE(received.find("25.12.96\x1b[D \x1b[D5"), std::string::npos);  // the echo came back
  EXPECT_NE(text.find("New callers since 25.12. 00:00 at Lantern Point BBS"), std::string::npos);
  for (int i = 1; i <= 13; ++i) {
    bool listed = text.find("Caller Number " + std::to_string(100 + i)) != std::string::npos;
    EXPECT_EQ(listed, i > 7) << i;
  }
  EXPECT_NE(text.find(" 25.12. 10:00   10:15   Somewhere"), std::string::npos) << text;
  ASSERT_TRUE(test_support::WriteAll(door.caller, "\r"));
  received += door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_NE(WithoutAnsi(received).find("Back to BBS ..."), std::string::npos);
  ExpectDropFilesWrittenBack(install, exitInfo, DorInfoOnCom1());
}

std::vector<test_support::LastCallFields> Calls(int count) {
  std::vector<test_support::LastCallFields> calls = ThirteenCalls();
  while (static_cast<int>(calls.size()) < count) {
    calls.push_back(calls[calls.size() % 13]);
    calls.back().userName = "Caller Number " + std::to_string(100 + calls.size());
  }
  calls.resize(static_cast<size_t>(count));
  return calls;
}

// The kinds of line a BBS hands a caller over on.
enum class LineKind { kTcp, kUnixSocket, kPty, kStdio };

// The door on a remote caller's line of the kind; fd is the caller's end.
struct CallerOnLine {
  HeadlessDoor door;
  test_support::PtyPair pty;
  int fd = -1;

  ~CallerOnLine() { test_support::ClosePtyPair(pty); }

  bool Start(const Installation& install, LineKind kind, const std::vector<std::string>& options) {
    switch (kind) {
      case LineKind::kTcp:
        if (!door.StartWithCallerOnTcp(install, options)) return false;
        fd = door.caller;
        return true;
      case LineKind::kUnixSocket:
        if (!door.Start(install, options)) return false;
        fd = door.caller;
        return true;
      case LineKind::kPty:
        if (!test_support::OpenPtyPair(&pty) ||
            !door.Start(install, options, false, {{"MORV_COM1", pty.slaveName}})) {
          return false;
        }
        fd = pty.master;
        return true;
      case LineKind::kStdio:
        if (!door.StartWithCallerOnStdio(install, options)) return false;
        fd = door.caller;
        return true;
    }
    return false;
  }
};

struct EnterCase {
  LineKind line;
  const char* lineName;
  std::string enter;
  const char* enterName;
};
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.lineName << " " << c.enterName; }

class EnterFormTest : public ::testing::TestWithParam<EnterCase> {};

// Each form of Enter passes one prompt: the first page's prompt gives way to
// the second page, which then waits; the next Enter ends the list.
TEST_P(EnterFormTest, EachEnterPagesOnce) {
  const EnterCase& c = GetParam();
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::WriteLastCallBbs(install.systemDir, ThirteenCalls());
  CallerOnLine caller;
  ASSERT_TRUE(caller.Start(install, c.line, {"/TODAY"}));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(caller.fd, &received, kPrompt, 1)) << WithoutAnsi(received);
  if (c.line == LineKind::kPty) test_support::ClosePtySlave(caller.pty);

  ASSERT_TRUE(test_support::WriteAll(caller.fd, c.enter));
  ASSERT_TRUE(ReadUntilShown(caller.fd, &received, kPrompt, 2)) << WithoutAnsi(received);
  EXPECT_NE(WithoutAnsi(received).find("Caller Number 113"), std::string::npos);
  EXPECT_FALSE(ReadUntilShown(caller.fd, &received, "Back to BBS", 1, 500))
      << "one Enter passed two prompts";

  ASSERT_TRUE(test_support::WriteAll(caller.fd, c.enter));
  EXPECT_TRUE(ReadUntilShown(caller.fd, &received, "Back to BBS", 1)) << WithoutAnsi(received);
  EXPECT_EQ(caller.door.Wait(), 0);
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

std::vector<EnterCase> EnterCases() {
  const std::pair<LineKind, const char*> lines[] = {{LineKind::kTcp, "Tcp"},
                                                    {LineKind::kUnixSocket, "UnixSocket"},
                                                    {LineKind::kPty, "Pty"},
                                                    {LineKind::kStdio, "Stdio"}};
  const std::pair<std::string, const char*> enters[] = {
      {"\r", "Cr"}, {"\r\n", "CrLf"}, {std::string("\r\0", 2), "CrNul"}, {"\n", "Lf"}};
  std::vector<EnterCase> cases;
  for (const auto& [line, lineName] : lines) {
    for (const auto& [enter, enterName] : enters)
      cases.push_back({line, lineName, enter, enterName});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLine, EnterFormTest, ::testing::ValuesIn(EnterCases()),
                         [](const ::testing::TestParamInfo<EnterCase>& param) {
                           return std::string(param.param.lineName) + param.param.enterName;
                         });

// A terminal that ends lines with CR NUL pages a list of three pages to its
// end, one page per Enter.
TEST(CallerListsEndToEndTest, CrNulPagesAListToItsEnd) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::WriteLastCallBbs(install.systemDir, Calls(25));
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TODAY"}));
  std::string received;
  for (size_t prompt = 1; prompt <= 3; ++prompt) {
    ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, prompt)) << WithoutAnsi(received);
    ASSERT_TRUE(test_support::WriteAll(door.caller, std::string("\r\0", 2)));
  }
  received += door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  const std::string text = WithoutAnsi(received);
  EXPECT_NE(text.find("Caller Number 125"), std::string::npos);
  EXPECT_NE(text.find("Back to BBS ..."), std::string::npos);
}

// A NUL with nothing behind it within the pause is no key: the Enter typed
// after it ends the prompt.
TEST(CallerListsEndToEndTest, ALoneNulThenEnterEndsThePrompt) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::WriteLastCallBbs(install.systemDir, ThirteenCalls());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TODAY"}));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, 1)) << WithoutAnsi(received);
  ASSERT_TRUE(test_support::WriteAll(door.caller, std::string("\0", 1)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(test_support::WriteAll(door.caller, "\r"));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, 2)) << WithoutAnsi(received);
  EXPECT_NE(WithoutAnsi(received).find("Caller Number 113"), std::string::npos);
  ASSERT_TRUE(test_support::WriteAll(door.caller, "\r"));
  door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
}

// The date answered by a CR NUL terminal: the NUL belongs to the Enter, the
// list follows, and its prompt waits for the next Enter.
TEST(CallerListsEndToEndTest, TheDateAnsweredWithCrNulLists) {
  Installation install;
  test_support::ExitInfoBbsFields exitInfo = RemoteCaller();
  exitInfo.dateFormat = 1;  // day first
  install.LayOutRemoteAccess2(exitInfo, DorInfoOnCom1());
  std::vector<test_support::ArchivedCallFields> archive;
  for (const test_support::LastCallFields& call : ThirteenCalls())
    archive.push_back({call, 25, 12, 95});
  test_support::WriteMorvDat(install.programDir, archive);
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/CALLER_DATE"}));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received,
                             "Search for callers since which date? (DD.MM.YY): ", 1));
  ASSERT_TRUE(test_support::WriteAll(door.caller, std::string("24.12.95\r\0", 10)));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, 1)) << WithoutAnsi(received);
  const std::string text = WithoutAnsi(received);
  EXPECT_NE(text.find("New callers since 24.12. 00:00 at Lantern Point BBS"), std::string::npos);
  EXPECT_NE(text.find("Caller Number 112"), std::string::npos);
  EXPECT_FALSE(ReadUntilShown(door.caller, &received, "Back to BBS", 1, 400));
  ASSERT_TRUE(test_support::WriteAll(door.caller, "\r"));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt, 2)) << WithoutAnsi(received);
  ASSERT_TRUE(test_support::WriteAll(door.caller, std::string("\r\0", 2)));
  received += door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_NE(WithoutAnsi(received).find("Back to BBS ..."), std::string::npos);
}

// A caller who hangs up on a list's prompt or on the date question ends the
// door at once, as every lost carrier does.
TEST(CallerListsEndToEndTest, AHangUpDuringAListEndsTheDoor) {
  struct Case {
    const char* option;
    const char* shown;  // what the caller sees when hanging up
  };
  const Case cases[] = {{"/TODAY", "to continue <<<<<"},
                        {"/CALLER_DATE", "Search for callers since which date?"}};
  for (const Case& c : cases) {
    Installation install;
    install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
    test_support::WriteLastCallBbs(install.systemDir, ThirteenCalls());
    HeadlessDoor door;
    ASSERT_TRUE(door.Start(install, {c.option}));
    std::string received;
    ASSERT_TRUE(ReadUntilShown(door.caller, &received, c.shown, 1)) << c.option;
    auto hungUp = std::chrono::steady_clock::now();
    close(door.caller);
    door.caller = -1;
    EXPECT_EQ(door.Wait(), 0) << c.option;
    EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(1)) << c.option;
    std::string log = ToText(test_support::ReadFile(install.logFile));
    EXPECT_TRUE(IsDoorLogLine(log, "Carrier lost")) << c.option << ": " << log;
    ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  }
}

// /SAVE is a maintenance run: its report is on the sysop's screen, the
// caller's line is never opened.
TEST(CallerListsEndToEndTest, SaveReportsOnTheSysopsScreenOnly) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::WriteLastCallBbs(install.systemDir, ThirteenCalls());
  test_support::PtyPair caller;
  ASSERT_TRUE(test_support::OpenPtyPair(&caller));
  TmuxDoor door;
  ASSERT_TRUE(door.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(door.Start(install, {"/SAVE"}, {{"MORV_COM1", caller.slaveName}}));
  ASSERT_EQ(door.WaitForExit(), 0);
  std::vector<std::string> rows = door.Screen();
  int searching = RowStartingWith(rows, "Searching for new entries ... Found!");
  ASSERT_GE(searching, 0) << Joined(rows);
  EXPECT_EQ(Trimmed(rows[static_cast<size_t>(searching) + 2]), "   \u2514 Caller Number 101");
  EXPECT_EQ(Trimmed(rows[static_cast<size_t>(searching) + 14]), "   \u2514 Caller Number 113");
  EXPECT_EQ(test_support::ReadFile(install.programDir + "MORV.DAT").size(), 13u * 121u);
  // Nothing reached the caller's line, and the drop files are as the BBS left them.
  std::string sent;
  EXPECT_FALSE(test_support::ReadUntil(
      caller.master, &sent, [](const std::string& bytes) { return !bytes.empty(); }, 200));
  EXPECT_EQ(test_support::ReadFile(install.ExitInfoPath()),
            test_support::ExitInfoBbs(RemoteCaller()));
  test_support::ClosePtyPair(caller);
}

// Two nodes' maintenance events run /SAVE at the same moment: the writers'
// lock (its lock file MORV.LCK) lets one archive at a time, so every call is
// archived once and no record is torn.
TEST(CallerListsEndToEndTest, TwoSavesAtOnceArchiveEveryCallOnce) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  std::vector<test_support::LastCallFields> calls = ThirteenCalls();
  test_support::WriteLastCallBbs(install.systemDir, calls);
  test_support::Bytes lastCall = test_support::LastCallBbs(calls);
  const std::string archivePath = install.programDir + "MORV.DAT";

  for (int round = 0; round < 2; ++round) {
    // In the first round the test holds the writers' lock until both doors
    // wait for it; in the second they start free.
    int held =
        open((install.programDir + "MORV.LCK").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0660);
    ASSERT_GE(held, 0);
    if (round == 0) {
      ASSERT_EQ(flock(held, LOCK_EX), 0);
    }
    HeadlessDoor first;
    HeadlessDoor second;
    ASSERT_TRUE(first.Start(install, {"/SAVE"}, false));
    ASSERT_TRUE(second.Start(install, {"/SAVE"}, false));
    if (round == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // Both wait for the lock: nothing is written while the test holds it.
      EXPECT_EQ(test_support::ReadFile(archivePath).size(), 0u);
      flock(held, LOCK_UN);
    }
    close(held);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);

    test_support::Bytes archive = test_support::ReadFile(archivePath);
    ASSERT_EQ(archive.size(), calls.size() * 121) << "round " << round;
    for (size_t k = 0; k < calls.size(); ++k) {
      EXPECT_TRUE(std::equal(lastCall.begin() + static_cast<long>(k * 118),
                             lastCall.begin() + static_cast<long>((k + 1) * 118),
                             archive.begin() + static_cast<long>(k * 121)))
          << "round " << round << " record " << k;
    }
    if (round == 0) {
      // New calls for the second round.
      calls.push_back(calls[0]);
      calls.back().timesCalled = 99;
      calls.push_back(calls[1]);
      calls.back().timesCalled = 98;
      test_support::WriteLastCallBbs(install.systemDir, calls);
      lastCall = test_support::LastCallBbs(calls);
      // The archive holds the first thirteen as they were written then.
      test_support::Bytes first13 = test_support::LastCallBbs(ThirteenCalls());
      std::copy(first13.begin(), first13.end(), lastCall.begin());
    }
  }
}

// A BBS that rewrites LASTCALL.BBS in place (cut to nothing, then its calls
// written one by one, the oldest gone and a new one behind), while /SAVE runs
// again and again and catches the list half written. Every list is seen whole
// by at least one run before the next rewrite: every call stands in the
// archive once, in the order of the calls.
TEST(CallerListsEndToEndTest, SavesWhileTheListIsRewrittenArchiveEveryCallOnce) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  constexpr int kListLength = 12;
  constexpr int kRewrites = 15;
  std::vector<test_support::LastCallFields> calls;
  for (int i = 0; i < kListLength + kRewrites; ++i) {
    test_support::LastCallFields call;
    call.userName = "Caller " + std::to_string(i);
    call.timesCalled = i + 1;
    calls.push_back(call);
  }
  auto list = [&](int first) {
    return std::vector<test_support::LastCallFields>(calls.begin() + first,
                                                     calls.begin() + first + kListLength);
  };
  const std::string lastCallPath = install.systemDir + "LASTCALL.BBS";
  test_support::WriteLastCallBbs(install.systemDir, list(0));
  {
    HeadlessDoor save;
    ASSERT_TRUE(save.Start(install, {"/SAVE"}, false));
    ASSERT_EQ(save.Wait(), 0);
  }

  std::atomic<int> savesDone{0};
  std::atomic<bool> rewritten{false};
  std::atomic<bool> stop{false};
  std::thread bbs([&] {
    for (int round = 1; round <= kRewrites && !stop; ++round) {
      test_support::Bytes bytes = test_support::LastCallBbs(list(round));
      int fd = open(lastCallPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) break;
      for (size_t at = 0; at < bytes.size(); at += 59) {  // half a record at a time
        if (write(fd, bytes.data() + at, 59) != 59) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      close(fd);
      const int seen = savesDone;
      while (savesDone < seen + 2 && !stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rewritten = true;
  });
  int runs = 0;
  while (!rewritten) {
    HeadlessDoor save;
    ASSERT_TRUE(save.Start(install, {"/SAVE"}, false)) << (stop = true, "");
    EXPECT_EQ(save.Wait(), 0);
    ++savesDone;
    ++runs;
  }
  bbs.join();

  std::vector<std::string> archived;
  test_support::Bytes archive = test_support::ReadFile(install.programDir + "MORV.DAT");
  ASSERT_EQ(archive.size() % 121, 0u);
  for (size_t at = 0; at < archive.size(); at += 121)
    archived.emplace_back(archive.begin() + static_cast<long>(at) + 2,
                          archive.begin() + static_cast<long>(at) + 2 + archive[at + 1]);
  std::vector<std::string> expected;
  for (const auto& call : calls) expected.push_back(call.userName);
  EXPECT_EQ(archived, expected) << runs << " runs";
}

// The demo as scripts/run-demo shows it: /SAVE archives the demo BBS's calls,
// then a session lists today's callers on two pages and the archived calls
// since yesterday.
TEST(CallerListsEndToEndTest, TheDemoShowsTodaysCallersAndTheArchiveSinceADate) {
  test_support::TempDir scratch;
  const std::string demo = scratch.path();
  auto run = [&](const std::string& program, const std::vector<std::string>& arguments) {
    test_support::ChildOptions options;
    options.program = program;
    options.arguments = arguments;
    options.stdoutMode = test_support::StreamMode::kPipe;
    test_support::ChildProcess child;
    if (!test_support::StartChild(options, &child)) return -1;
    test_support::ReadToEnd(child.stdoutFd, kGenerousMs);
    int code = test_support::WaitChild(child, kGenerousMs);
    test_support::CloseChildStreams(child);
    return code;
  };
  ASSERT_EQ(run(BuildDir() + "/demo_bbs", {demo}), 0);
  std::filesystem::copy_file(BuildDir() + "/morv", demo + "/morv");
  ASSERT_EQ(run(demo + "/run-door", {"/SAVE"}), 0);
  test_support::Bytes archive = test_support::ReadFile(demo + "/MORV.DAT");
  EXPECT_EQ(archive.size(), 16u * 121u);  // every call, hidden and excluded ones too

  test_support::TmuxPane pane;
  ASSERT_TRUE(pane.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(pane.Start(ShellQuote(demo + "/run-door") + " /TODAY /CALLER_DATE", demo));
  ASSERT_TRUE(pane.WaitForText("to continue <<<<<", kGenerousMs)) << pane.Capture();
  std::string screen = pane.Capture();
  EXPECT_NE(screen.find("Today callers at Harbour Lights BBS"), std::string::npos) << screen;
  for (const char* shown : {"Wanda Nachtigall", "Bertil Oxenstam", "Rosalind Achterber"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  }
  EXPECT_EQ(screen.find("Sysop Test Account"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Aino Kettunen"), std::string::npos) << screen;  // page two
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(pane.WaitForText("Aino Kettunen", kGenerousMs)) << pane.Capture();
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(pane.WaitForText("(DD.MM.YY): ", kGenerousMs)) << pane.Capture();

  std::time_t yesterday = std::time(nullptr) - 24 * 3600;
  char typed[16];
  std::strftime(typed, sizeof typed, "%d.%m.%y", std::localtime(&yesterday));
  ASSERT_TRUE(pane.SendText(typed));
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  std::string title = "New callers since " + std::string(typed, 6) + " 00:00 at Harbour Lights BBS";
  ASSERT_TRUE(pane.WaitForText(title, kGenerousMs)) << pane.Capture();
  ASSERT_TRUE(pane.WaitForText("to continue <<<<<", kGenerousMs)) << pane.Capture();
  screen = pane.Capture();
  // The call that began before midnight is dated yesterday.
  EXPECT_NE(screen.find(" " + std::string(typed, 6) + " 23:41   00:18"), std::string::npos)
      << screen;
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(pane.WaitForText("Aino Kettunen", kGenerousMs)) << pane.Capture();
  ASSERT_TRUE(pane.SendKeys({"Enter"}));
  ASSERT_TRUE(pane.WaitForText("Back to BBS ...", kGenerousMs)) << pane.Capture();
  EXPECT_EQ(pane.WaitForExit(kGenerousMs), 0);
}

}  // namespace
}  // namespace door_e2e
