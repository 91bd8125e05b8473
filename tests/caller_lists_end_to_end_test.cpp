// End to end: the real door with a caller on a socket, paging /TODAY by the
// caller's Enter, and /CALLER_DATE answered by the caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <chrono>
#include <ctime>
#include <filesystem>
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
  test_support::Bytes lastCall = test_support::LastCallBbs(ThirteenCalls());
  test_support::Bytes archive;
  for (size_t k = 0; k < 13; ++k) {
    archive.insert(archive.end(), lastCall.begin() + static_cast<long>(k * 118),
                   lastCall.begin() + static_cast<long>((k + 1) * 118));
    archive.push_back(k < 7 ? 24 : 25);
    archive.push_back(12);
    archive.push_back(95);
  }
  test_support::WriteFile(install.programDir, "MORV.DAT", archive);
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

// Two nodes' maintenance events run /SAVE at the same moment: the lock on
// MORV.DAT lets one archive at a time, so every call is archived once and no
// record is torn.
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
    int held = open(archivePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
