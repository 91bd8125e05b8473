// End to end: the real door's /WHO screen with the caller on a pty or a
// socket: the caller's cursor keys, tagging, a node message that arrives as
// a file, special keys inside the message editor, a hang-up inside it, and
// several lines running the screen at once while morvset replaces SEMA.DAT.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "formats/semaphore_table.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

// ReadUntilShown and the screen checks look for this text to tell that the /WHO screen is up. The
// tests append to one received string throughout, so waiting for the screen to be drawn again
// means asking for the second showing.
const std::string kHelp = "move to least/next page";
const std::string kEditorNotice = "Message to tagged users";
// The literal is split after \xfa because a hex escape takes in every hex digit that follows, and
// the E of ENTER is one.
const std::string kPrompt =
    ">>>>> Press \xfa"
    "ENTER\xfa to continue <<<<<";

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Builds the whole text expected in a NODEn.RA file for one message: header, sender, the lines
// each closed with CR LF, then the fixed tail. Callers compare it byte for byte or search for it
// as one block, so a change in spacing here changes what the tests demand of the door.
std::string ExpectedMessage(const std::string& sender, const std::vector<std::string>& lines) {
  std::string text =
      "        MORV V1.00+   Who is online node message\r\n\r\n" + sender + "  said:\r\n\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\r\n\x0b]258\x01\r\n";
}

// Writes the same record twice. The name ends in ".none", a file that these tests do not create.
// The table needs two records because the morvset test pages from "record: 1/2" to "record: 2/2"
// and back.
void WriteSemaphoreTable(const std::string& path) {
  formats::SemaphoreRecord record;
  formats::SetSemaphoreLine(record, "3");
  formats::SetSemaphoreName(record, path + ".none");
  formats::SetSemaphoreMessage(record, "Mailer on line 3");
  std::string bytes(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
  ts::WriteBytes(path, bytes + bytes);
}

// A remote caller on line 1 of a BBS with the semaphore table above and the
// callers online.
void LayOutWhoOnline(const Installation& install, const std::vector<ts::UserOnFields>& online) {
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  WriteSemaphoreTable(install.programDir + "SEMA.DAT");
  ts::WriteUserOnBbs(install.systemDir, online);
}

// Tags the fourth line with cursor keys, sends it a message and leaves with Escape, then checks
// the files on disk. Nearly every step waits for text on the screen before the next keys are
// written, so the keys reach the part of the door they are meant for.
TEST(WhoOnlineEndToEndTest, CursorKeysTagAndAMessageArrivesAsAFileOverAPty) {
  Installation install;
  LayOutWhoOnline(install, {Online("Edda Winterbourne", 1), Online("Anna Ashford", 2),
                            Online("Bert Bell", 3), Online("Carl Crane", 4)});
  ts::PtyPair pty;
  ASSERT_TRUE(ts::OpenPtyPair(&pty));
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/WHO"}, false, {{"MORV_COM1", pty.slaveName}}));

  std::string received;
  ASSERT_TRUE(ReadUntilShown(pty.master, &received, kHelp)) << WithoutAnsi(received);
  // The test keeps its own slave end open until the screen has shown, which proves that the door
  // has opened the terminal by name. With no open slave, a read on the master could fail before
  // the door got there.
  ts::ClosePtySlave(pty);
  EXPECT_NE(WithoutAnsi(received).find("Who is online at Lantern Point BBS"), std::string::npos);
  EXPECT_NE(WithoutAnsi(received).find("Carl Crane"), std::string::npos);
  // Down three times, in the three forms terminals send: the cursor stands on line 4.
  ASSERT_TRUE(ts::WriteAll(pty.master, "\x1b[B\x1bOr\x1bOB W"));
  ASSERT_TRUE(ReadUntilShown(pty.master, &received, kEditorNotice)) << WithoutAnsi(received);
  // Home and Page down inside the editor do nothing; Escape alone sends.
  ASSERT_TRUE(ts::WriteAll(pty.master,
                           "Hello\x1b[H\x1b[6~ there\rbye\x7f\x7f"
                           "e!"));
  // The two DELs rub out "ye", so "bye" followed by "e!" leaves "be!" as the second line. The
  // pause sets the lone Escape apart from the typed text, since the same byte also begins the
  // cursor key sequences.
  Pause(300);
  ASSERT_TRUE(ts::WriteAll(pty.master, "\x1b"));
  ASSERT_TRUE(ReadUntilShown(pty.master, &received, kPrompt)) << WithoutAnsi(received);
  EXPECT_NE(WithoutAnsi(received).find("to Carl Crane ...  Ok!"), std::string::npos);
  ASSERT_TRUE(ts::WriteAll(pty.master, "\r"));
  // The count is 2 because received still holds the first drawing of the screen; a count of 1
  // would be met at once.
  ASSERT_TRUE(ReadUntilShown(pty.master, &received, kHelp, 2));
  Pause(100);
  ASSERT_TRUE(ts::WriteAll(pty.master, "\x1b"));
  EXPECT_EQ(door.Wait(), 0);
  ts::ClosePtyPair(pty);

  EXPECT_EQ(ToText(ts::ReadFile(install.systemDir + "NODE4.RA")),
            ExpectedMessage("Edda Winterbourne", {"Hello there", "be!"}));
  for (int line : {1, 2, 3}) {
    EXPECT_FALSE(ts::PathExists(install.systemDir + "NODE" + std::to_string(line) + ".RA"));
  }
  const std::string log = ToText(ts::ReadFile(install.logFile));
  EXPECT_TRUE(IsDoorLogLine(log, "MORV: Write Msg to Carl Crane")) << log;
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

// A terminal in "doorway" mode sends a PC key as NUL and its scan code: NUL
// then "P" is Down. A CR NUL Enter passes the prompt after the messages.
TEST(WhoOnlineEndToEndTest, NulAndAScanCodeIsTheExtendedKey) {
  Installation install;
  LayOutWhoOnline(
      install, {Online("Edda Winterbourne", 1), Online("Anna Ashford", 2), Online("Bert Bell", 3)});
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/WHO"}));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kHelp)) << WithoutAnsi(received);
  ASSERT_TRUE(ts::WriteAll(door.caller, std::string("\0P W", 4)));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kEditorNotice)) << WithoutAnsi(received);
  // Cursor keys as doorway pairs inside the editor do nothing.
  ASSERT_TRUE(ts::WriteAll(door.caller, std::string("Hi\0H\0K there", 13)));
  Pause(300);
  ASSERT_TRUE(ts::WriteAll(door.caller, "\x1b"));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPrompt)) << WithoutAnsi(received);
  ASSERT_TRUE(ts::WriteAll(door.caller, std::string("\r\0", 2)));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kHelp, 2));
  Pause(100);
  ASSERT_TRUE(ts::WriteAll(door.caller, "\x1b"));
  door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(ToText(ts::ReadFile(install.systemDir + "NODE2.RA")),
            ExpectedMessage("Edda Winterbourne", {"Hi there"}));
  EXPECT_FALSE(ts::PathExists(install.systemDir + "NODE3.RA"));
}

// Reads what the door sends to a caller's line in the background, so that
// the line never fills while the test works the sysop's console; stops at
// its end.
class LineDrain {
 public:
  // The predicate is never satisfied, so ReadUntil comes back by its own limit and the loop looks
  // at stop_ again. Each pass starts with a fresh chunk, so what was read is thrown away.
  explicit LineDrain(int fd)
      : thread_([this, fd] {
          while (!stop_) {
            std::string chunk;
            ts::ReadUntil(
                fd, &chunk, [](const std::string&) { return false; }, 50);
          }
        }) {}
  // The flag must be set before the join, or the loop would go on for ever. The join itself is
  // needed because destroying a thread that is still joinable ends the program.
  ~LineDrain() {
    stop_ = true;
    thread_.join();
  }

 private:
  // Must stay declared before thread_: members are initialised in this order, and the thread reads
  // the flag as soon as it starts.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

const std::string kCursorMark = "\u2219";

// The sysop's special keys in every form terminals send them, written to the
// console's terminal as bytes under several terminal types: the cursor keys
// move on /WHO and nothing else leaves it; in the message editor none of
// them sends the message, only the caller's Escape does.
class ConsoleKeysTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsoleKeysTest, SpecialKeysMoveOnWhoAndNeverSendTheMessage) {
  Installation install;
  LayOutWhoOnline(install, {Online("Edda Winterbourne", 1), Online("Anna Ashford", 2),
                            Online("Bert Bell", 3), Online("Carl Crane", 4)});
  ts::PtyPair caller;
  ASSERT_TRUE(ts::OpenPtyPair(&caller));
  ts::TmuxPaneOptions options;
  options.terminalType = GetParam();
  TmuxDoor door(options);
  ASSERT_TRUE(door.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(door.Start(install, {"/WHO"}, {{"MORV_COM1", caller.slaveName}}));
  // Declared after the door, so it is destroyed first, and the caller's line is still being
  // emptied until the test body ends.
  LineDrain drain(caller.master);
  auto cursorOnLine = [&](int line) {
    return door.WaitForScreen([line](const std::vector<std::string>& rows) {
      return Joined(rows).find(kHelp) != std::string::npos &&
             CharacterAt(rows[static_cast<size_t>(line * 2 + 5)], 2) == kCursorMark;
    });
  };
  ASSERT_TRUE(cursorOnLine(1)) << Joined(door.Screen());
  ts::ClosePtySlave(caller);

  const std::string esc = "\x1b";
  // Keys that do nothing on /WHO: the screen stays, the cursor too.
  ASSERT_TRUE(door.SendBytes(esc + "[1~" + esc + "[4~" + esc + "[H" + esc + "[F" + esc + "[C" +
                             esc + "[D" + esc + "OC" + esc + "OD"));
  // Keys without effect leave nothing to wait for. Without the pause the check below could pass
  // before the door had read them.
  Pause(300);
  ASSERT_TRUE(cursorOnLine(1)) << Joined(door.Screen());
  // The cursor keys, one form after another.
  const std::pair<std::string, int> moves[] = {{"[B", 2}, {"[1;5B", 3}, {"OB", 4}, {"OA", 3},
                                               {"[A", 2}, {"[5~", 1},   {"[B", 2}};
  // Waiting after each key ties a failure to one sequence. The cursor goes 2, 3, 4, 3, 2, then
  // Page Up takes it to 1, and the last Down leaves it on 2, so the message below goes to Anna
  // Ashford and NODE2.RA.
  for (const auto& [sequence, line] : moves) {
    ASSERT_TRUE(door.SendBytes(esc + sequence));
    ASSERT_TRUE(cursorOnLine(line)) << "after ESC " << sequence << "\n" << Joined(door.Screen());
  }
  ASSERT_TRUE(door.SendKeys({"Space"}));
  ASSERT_TRUE(door.SendKeys({"W"}));
  ASSERT_TRUE(door.WaitForScreen([](const std::vector<std::string>& rows) {
    return Joined(rows).find(kEditorNotice) != std::string::npos;
  })) << Joined(door.Screen());
  ASSERT_TRUE(door.SendKeys({"H", "i"}));
  // Each of these begins with the Escape byte, the very key that sends the message when the caller
  // presses it. A door that took that byte alone would write NODE2.RA here.
  for (const char* sequence :
       {"[1~", "[4~", "[H", "[F", "[A", "[B", "[C", "[D", "OA", "OB", "OC", "OD", "[5~", "[1;5B"}) {
    ASSERT_TRUE(door.SendBytes(esc + sequence));
  }
  Pause(300);
  EXPECT_FALSE(ts::PathExists(install.systemDir + "NODE2.RA")) << "sent before the Escape";
  EXPECT_NE(Joined(door.Screen()).find(kEditorNotice), std::string::npos) << Joined(door.Screen());
  ASSERT_TRUE(ts::WriteAll(caller.master, "\x1b"));
  // Only the end of the prompt is searched for: the pane's text is UTF-8, as kCursorMark is, and
  // the raw byte 0xfa in kPrompt cannot occur in valid UTF-8.
  ASSERT_TRUE(door.WaitForScreen([](const std::vector<std::string>& rows) {
    return Joined(rows).find("to continue <<<<<") != std::string::npos;
  })) << Joined(door.Screen());
  EXPECT_EQ(ToText(ts::ReadFile(install.systemDir + "NODE2.RA")),
            ExpectedMessage("Edda Winterbourne", {"Hi"}));
  ASSERT_TRUE(ts::WriteAll(caller.master, "\r"));
  ASSERT_TRUE(cursorOnLine(2)) << Joined(door.Screen());
  ASSERT_TRUE(ts::WriteAll(caller.master, "\x1b"));
  EXPECT_EQ(door.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, ConsoleKeysTest,
                         ::testing::Values("xterm", "vt220", "ansi", "screen"));

TEST(WhoOnlineEndToEndTest, HangingUpInsideTheMessageEditorWritesTheDropFilesBack) {
  Installation install;
  LayOutWhoOnline(install, {Online("Anna Ashford", 1)});
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/WHO"}));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kHelp)) << WithoutAnsi(received);
  ASSERT_TRUE(ts::WriteAll(door.caller, " W"));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kEditorNotice));
  ASSERT_TRUE(ts::WriteAll(door.caller, "half a mess"));
  Pause(100);
  close(door.caller);
  // Marks the descriptor as closed. Closing the same number twice could hit another file that has
  // been given it since.
  door.caller = -1;
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_FALSE(ts::PathExists(install.systemDir + "NODE1.RA"));
  const std::string log = ToText(ts::ReadFile(install.logFile));
  EXPECT_TRUE(IsDoorLogLine(log, "Carrier lost")) << log;
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

struct TableFailureCase {
  const char* name;
  std::string semaphoreTable;  // "-": no SEMA.DAT
  bool withUserOn;
  int exitCode;
};

TEST(WhoOnlineEndToEndTest, UnreadableFilesEndTheDoorWithTheirErrorAndTheDropFilesComeBack) {
  // One whole record of zero bytes. With 100 bytes more the table is 261 bytes long and ends in a
  // partial record; used alone it is readable, so the last case fails on USERON.BBS and not on the
  // table.
  std::string whole(161, '\0');
  const TableFailureCase cases[] = {
      {"a partial record at the end of SEMA.DAT", whole + std::string(100, '\0'), true, 100},
      {"no SEMA.DAT", "-", true, 2},
      {"no USERON.BBS", whole, false, 2},
  };
  // Each case gets an installation of its own, so a file written for one case cannot hide that it
  // is absent in the next.
  for (const TableFailureCase& c : cases) {
    Installation install;
    install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
    if (c.semaphoreTable != "-") ts::WriteBytes(install.programDir + "SEMA.DAT", c.semaphoreTable);
    if (c.withUserOn) ts::WriteUserOnBbs(install.systemDir, {Online("Anna Ashford", 2)});
    HeadlessDoor door;
    ASSERT_TRUE(door.Start(install, {"/WHO"})) << c.name;
    door.CallerBytes();
    EXPECT_EQ(door.Wait(), c.exitCode) << c.name;
    const std::string log = ToText(ts::ReadFile(install.logFile));
    EXPECT_NE(log.find("Runtime error"), std::string::npos) << c.name << "\n" << log;
    ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
  }
}

// A door on its own line: its line directory with its drop files, its
// caller on a socket.
struct LineDoor {
  std::string lineDir;
  ts::ExitInfoBbsFields exitInfo;
  ts::DorInfoFields dorInfo;
  ts::ChildProcess child;
  int caller = -1;

  // Also runs when a failed ASSERT leaves the test early. The two conditions skip what Start did
  // not get to.
  ~LineDoor() {
    if (child.pid > 0) ts::WaitChild(child, 1);
    ts::CloseChildStreams(child);
    if (caller >= 0) close(caller);
  }

  // The door runs in its own line directory with its own drop files, while RA points at the system
  // directory all the lines share; that is where the NODEn.RA files and USERON.BBS are.
  bool Start(const Installation& install, int line, const std::string& name) {
    lineDir = install.root.MakeSubdir("RA/NODE" + std::to_string(line)) + "/";
    exitInfo = RemoteCaller();
    exitInfo.userName = name;
    dorInfo = DorInfoOnCom1();
    ts::WriteExitInfoBbs(lineDir, exitInfo);
    ts::WriteDorInfo(lineDir, "DORINFO1.DEF", dorInfo);
    int childEnd = -1;
    if (!ts::OpenSocketPair(&caller, &childEnd)) return false;
    ts::ChildOptions options;
    options.program = install.morv;
    options.arguments = {"/WHO"};
    options.workingDirectory = lineDir;
    options.environment = {{"RA", install.systemDir}, {"MORV_COM1", "fd:7"}};
    // The number must agree with "fd:7" in MORV_COM1 above: the door finds its caller's socket by
    // it.
    options.inheritedFds = {{childEnd, 7}};
    bool started = ts::StartChild(options, &child);
    // Closed here whether or not the child started. While this process kept a copy, reading the
    // caller's end would not reach end of file after the door exits, and ReadToEnd relies on that.
    close(childEnd);
    return started;
  }
};

TEST(WhoOnlineEndToEndTest, SeveralLinesRunTheScreenWhileMorvsetReplacesTheTable) {
  constexpr int kLines = 3;
  constexpr int kMinRounds = 3;
  constexpr int kMinReplacements = 3;  // the editor's stores that fall among the doors' reads
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  Bytes config = DefaultMorvCfg();
  platform::PutI16(config.data(), 2590, 25);  // paging needs more than one page
  ts::WriteFile(install.programDir, "MORV.CFG", config);
  const std::string table = install.programDir + "SEMA.DAT";
  WriteSemaphoreTable(table);
  std::vector<ts::UserOnFields> online;
  for (int line = 1; line <= kLines; ++line)
    online.push_back(Online("Caller Of Line" + std::to_string(line), line));
  ts::WriteUserOnBbs(install.systemDir, online);

  // The sysop's editor on the same table: each round changes record 1's
  // message and stores it by paging to record 2 and back (a replacement of
  // SEMA.DAT each time), while the doors read it.
  std::filesystem::copy_file(BuildDir() + "/morvset", install.programDir + "morvset");
  ts::TmuxPane morvset;
  ASSERT_TRUE(morvset.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(morvset.Start("env LANG=C.UTF-8 " + ShellQuote(install.programDir + "morvset"),
                            install.programDir));
  ASSERT_TRUE(morvset.WaitForText("EXIT & SAVE", kGenerousMs)) << morvset.Capture();
  ASSERT_TRUE(morvset.SendKeys({"Down", "Down", "Enter"}));
  ASSERT_TRUE(morvset.WaitForText("record: 1/2", kGenerousMs)) << morvset.Capture();
  // Both are shared between the editor thread and the test, hence atomic. They are declared before
  // the thread because it holds references to them.
  std::atomic<bool> doorsRunning{true};
  std::atomic<int> replacements{0};
  std::thread editor([&] {
    while (doorsRunning) {
      const std::string message = "change " + std::to_string(replacements.load());
      bool stored = morvset.SendKeys({"Down", "Down", "Enter"}) &&
                    morvset.SendKeys(std::vector<std::string>(20, "BSpace")) &&
                    morvset.SendText(message) && morvset.SendKeys({"Enter", "PPage"}) &&
                    morvset.WaitForText("record: 2/2", kGenerousMs) &&
                    morvset.SendKeys({"NPage"}) && morvset.WaitForText("record: 1/2", kGenerousMs);
      EXPECT_TRUE(stored) << morvset.Capture();
      // Ends the thread instead of repeating a failed step. The count then stands still, and the
      // rounds below stop at 40 at the latest.
      if (!stored) break;
      ++replacements;
    }
  });

  // Held by pointer because LineDoor's destructor closes its descriptors: if a growing vector
  // copied the objects, destroying the old ones would close sockets still in use.
  std::vector<std::unique_ptr<LineDoor>> doors;
  for (int line = 1; line <= kLines; ++line) {
    doors.push_back(std::make_unique<LineDoor>());
    ASSERT_TRUE(doors.back()->Start(install, line, online[line - 1].userName));
  }
  std::vector<std::string> received(kLines);
  // All the doors have been started by now, and the rounds begin only when every one of them shows
  // the screen, so that they overlap.
  for (int i = 0; i < kLines; ++i) {
    ASSERT_TRUE(ReadUntilShown(doors[i]->caller, &received[i], kHelp)) << WithoutAnsi(received[i]);
  }
  int rounds = 0;
  // Runs at least three rounds and goes on until the editor has stored three times, with 40 as the
  // limit. The variable rounds keeps the number for the checks after the loop.
  for (int round = 0; round < 40 && (round < kMinRounds || replacements < kMinReplacements);
       ++round, ++rounds) {
    for (int i = 0; i < kLines; ++i) {
      std::string keys;
      for (int k = 0; k < 5; ++k) keys += "\x1b[6~\x1b[5~";
      // Typed ahead in one write after five trips of Page Down and Page Up: A tags the others, W
      // opens the editor, Escape sends the text, and the CR answers the prompt that follows.
      keys += "AWround " + std::to_string(round) + "\x1b\r";
      ASSERT_TRUE(ts::WriteAll(doors[i]->caller, keys));
    }
    // A loop of its own: the keys have gone to all the doors before any answer is awaited, so the
    // doors work at the same time. The prompt is counted over all output so far, which makes it
    // the first showing in round 0 and the second in round 1.
    for (int i = 0; i < kLines; ++i) {
      ASSERT_TRUE(ReadUntilShown(doors[i]->caller, &received[i], kPrompt, round + 1))
          << WithoutAnsi(received[i]);
    }
  }
  // Gives the last CR time to take each door from the prompt back to the screen, where Escape
  // leaves the door.
  Pause(200);
  for (int i = 0; i < kLines; ++i) ASSERT_TRUE(ts::WriteAll(doors[i]->caller, "\x1b"));
  for (int i = 0; i < kLines; ++i) {
    received[i] += ts::ReadToEnd(doors[i]->caller, kGenerousMs);
    EXPECT_EQ(ts::WaitChild(doors[i]->child, kGenerousMs), 0) << i;
    EXPECT_NE(WithoutAnsi(received[i]).find("Back to BBS ..."), std::string::npos);
  }
  // Must come before the join, which would otherwise wait for ever. The thread finishes the change
  // it is on, so after a successful round morvset stands on record 1 and the count no longer
  // moves.
  doorsRunning = false;
  editor.join();
  EXPECT_GE(replacements.load(), kMinReplacements);
  ASSERT_TRUE(morvset.SendKeys({"Escape"}));
  ASSERT_TRUE(morvset.WaitForText("EXIT & SAVE", kGenerousMs));
  ASSERT_TRUE(morvset.SendKeys({"Escape"}));
  EXPECT_EQ(morvset.WaitForExit(kGenerousMs), 0);
  std::vector<formats::SemaphoreRecord> records;
  // Reading the table back as two whole records shows that the replacements left it intact.
  ASSERT_EQ(formats::ReadSemaphoreTable(table, &records), 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(formats::SemaphoreMessage(records[0]),
            "change " + std::to_string(replacements.load() - 1));

  // Every file must hold each round's message from the other lines and none from its own: with
  // three lines and three rounds, six messages. The whole text is searched for, so messages mixed
  // into each other would fail, and the CR LF after the number keeps "round 1" from matching
  // "round 10".
  for (int line = 1; line <= kLines; ++line) {
    const std::string file =
        ToText(ts::ReadFile(install.systemDir + "NODE" + std::to_string(line) + ".RA"));
    for (int sender = 1; sender <= kLines; ++sender) {
      for (int round = 0; round < rounds; ++round) {
        const std::string message =
            ExpectedMessage(online[sender - 1].userName, {"round " + std::to_string(round)});
        EXPECT_EQ(file.find(message) != std::string::npos, sender != line)
            << "line " << line << " from " << sender << " round " << round;
      }
    }
  }
  // Each line's own EXITINFO.BBS must have its full size after the door has ended.
  for (const auto& door : doors) {
    EXPECT_EQ(ts::ReadFile(door->lineDir + "EXITINFO.BBS").size(), ts::kExitInfoBbsSize);
  }
}

}  // namespace
}  // namespace door_e2e
