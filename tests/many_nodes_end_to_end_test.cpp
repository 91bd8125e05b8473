// End to end: eight lines at once, each door with its own caller on a pty.
// Four run /WHO and send node messages to everyone online, four run /TODAY
// and /CALLER_LAST again and again, while the sysop's editor changes
// SEMA.DAT, the BBS adds calls to LASTCALL.BBS and /SAVE runs on two lines.
// No run fails, every message arrives exactly once, and MORV.DAT holds each
// call once, in whole records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "formats/archive_record.h"
#include "formats/last_call_record.h"
#include "formats/semaphore_table.h"
#include "support/last_call_file.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

constexpr int kLines = 8;
constexpr int kWhoLines = 4;  // lines 1..4; lines 5..8 run the lists
constexpr int kRounds = 10;
const std::string kFarewell = "Back to BBS ...";

std::string CallerName(int line) { return "Caller Of Line " + std::to_string(line); }

// What the caller's terminal shows as text: the bytes as they arrive without
// their ESC [ parameters letter sequences, as WithoutAnsi gives them, but
// taken out a piece at a time, so that a long session costs only its bytes.
class ShownText {
 public:
  void Add(std::string_view piece) {
    for (char c : piece) Take(c);
  }
  const std::string& text() const { return text_; }

 private:
  void Take(char c) {
    if (held_.empty()) {
      if (c == '\x1b') {
        held_ = c;
      } else {
        text_ += c;
      }
      return;
    }
    held_ += c;
    if (held_.size() == 2) {
      if (c != '[') Release();
      return;
    }
    if (std::isalpha(static_cast<unsigned char>(c))) {
      held_.clear();  // a whole sequence: not shown
    } else if (!std::isdigit(static_cast<unsigned char>(c)) && c != ';') {
      Release();
    }
  }
  // Not a sequence after all: its ESC is text, and what follows is read again.
  void Release() {
    const std::string rest = held_.substr(1);
    held_.clear();
    text_ += '\x1b';
    Add(rest);
  }

  std::string text_;
  std::string held_;  // the sequence begun
};

// A door on its line: its own line directory and drop files, the caller on
// a pty of its own whose terminal reads everything the door sends, as a
// caller's terminal does (a thread keeps the pty drained).
struct NodeDoor {
  ts::PtyPair pty;
  ts::ChildProcess child;
  std::thread reader;
  std::mutex lock;
  std::condition_variable arrived;
  ShownText shown;     // everything received, as text
  bool ended = false;  // the line has closed
  size_t promptsAnswered = 0;

  ~NodeDoor() {
    if (child.pid > 0) ts::WaitChild(child, 1);
    ts::ClosePtySlave(pty);
    if (reader.joinable()) reader.join();
    ts::ClosePtyPair(pty);
  }

  bool Start(const Installation& install, int line, const std::vector<std::string>& options) {
    const std::string lineDir = install.root.MakeSubdir("RA/NODE" + std::to_string(line)) + "/";
    ts::ExitInfoBbsFields exitInfo = RemoteCaller();
    exitInfo.userName = CallerName(line);
    exitInfo.lastCallDate = "01-01-95";
    ts::WriteExitInfoBbs(lineDir, exitInfo);
    ts::WriteDorInfo(lineDir, "DORINFO1.DEF", DorInfoOnCom1());
    if (!ts::OpenPtyPair(&pty)) return false;
    ts::ChildOptions run;
    run.program = install.morv;
    run.arguments = options;
    run.workingDirectory = lineDir;
    run.environment = {{"RA", install.systemDir}, {"MORV_COM1", pty.slaveName}};
    if (!ts::StartChild(run, &child)) return false;
    reader = std::thread([this] {
      char buffer[4096];
      for (;;) {
        ssize_t got = read(pty.master, buffer, sizeof buffer);
        std::lock_guard<std::mutex> hold(lock);
        if (got <= 0) {
          ended = true;
          arrived.notify_all();
          return;
        }
        shown.Add(std::string_view(buffer, static_cast<size_t>(got)));
        arrived.notify_all();
      }
    });
    // The test keeps its slave until the door has the line open: a master
    // whose slave nobody holds reads as ended.
    if (!Await([](const std::string& text) { return !text.empty(); })) return false;
    ts::ClosePtySlave(pty);
    return true;
  }

  // Waits until the predicate holds for what was shown (without the colour
  // sequences); false when the line closes first or the time runs out.
  bool Await(const std::function<bool(const std::string&)>& done, int timeoutMs = kGenerousMs) {
    std::unique_lock<std::mutex> hold(lock);
    return arrived.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
      return done(shown.text()) || ended;
    }) && done(shown.text());
  }
  bool AwaitShown(const std::string& text, size_t count) {
    return Await([&](const std::string& plain) { return Occurrences(plain, text) >= count; });
  }
  std::string Shown() {
    std::lock_guard<std::mutex> hold(lock);
    return shown.text();
  }

  // Answers each ContinuePrompt with one Enter once it is shown, until the
  // door shows the text; false when the line closes or the time runs out.
  bool EnterAtPromptsUntil(const std::string& text, size_t count) {
    for (;;) {
      if (!Await([&](const std::string& plain) {
            return Occurrences(plain, text) >= count ||
                   Occurrences(plain, kContinue) > promptsAnswered;
          }))
        return false;
      if (Occurrences(Shown(), text) >= count) return true;
      if (!ts::WriteAll(pty.master, "\r")) return false;
      ++promptsAnswered;
    }
  }

  // Enter at the prompts until the door says farewell; its exit code.
  int EnterUntilTheEnd() {
    EnterAtPromptsUntil(kFarewell, 1);
    return ts::WaitChild(child, kGenerousMs);
  }
};

// A /SAVE on a line without a caller; its exit code, -1 when it did not
// end in time or could not be started.
int RunSave(const Installation& install) {
  ts::ChildOptions run;
  run.program = install.morv;
  run.arguments = {"/SAVE"};
  run.workingDirectory = install.lineDir;
  run.environment = {{"RA", install.systemDir}};
  ts::ChildProcess child;
  if (!ts::StartChild(run, &child)) return -1;
  return ts::WaitChild(child, kGenerousMs);
}

std::string RecordBytes(const formats::SemaphoreRecord& record) {
  return std::string(record.bytes.begin(), record.bytes.end());
}

// The text shown is the same however the bytes arrive in pieces.
TEST(ShownTextTest, MatchesTheWholeTextWithoutItsSequencesForEverySplit) {
  const std::string samples[] = {
      "\x1b[2J\x1b[1;1HHello\x1b[0;37;40m world",
      "a\x1b\x1b[31mb\x1b[c\x1bx\x1b[12;\x1b[1;1H",
      "\x1b[1;34m>>>>> Press \xfa\x1b[15mENTER\x1b[7m\xfa to continue <<<<<",
      "\x1b]2;title\x07\x1b[5m\x1b[;mtext\x1b[1;2;3X\x1b[1;+mend",
  };
  for (const std::string& sample : samples) {
    for (size_t split = 0; split <= sample.size(); ++split) {
      ShownText shown;
      shown.Add(std::string_view(sample).substr(0, split));
      shown.Add(std::string_view(sample).substr(split));
      EXPECT_EQ(shown.text(), WithoutAnsi(sample)) << "split at " << split;
    }
  }
}

TEST(ManyNodesEndToEndTest, EightLinesWhileTheTableIsEditedAndSaveRuns) {
  signal(SIGPIPE, SIG_IGN);
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  Bytes config = DefaultMorvCfg();
  platform::PutI16(config.data(), 2590, kLines);
  ts::WriteFile(install.programDir, "MORV.CFG", config);
  std::vector<ts::UserOnFields> online;
  for (int line = 1; line <= kLines; ++line) {
    ts::UserOnFields user;
    user.userName = CallerName(line);
    user.line = static_cast<uint8_t>(line);
    online.push_back(user);
  }
  ts::WriteUserOnBbs(install.systemDir, online);
  const std::string table = install.programDir + "SEMA.DAT";
  formats::SemaphoreRecord busy;
  formats::SetSemaphoreLine(busy, "2");
  formats::SetSemaphoreName(busy, install.systemDir + "BUSY2.SEM");
  formats::SetSemaphoreMessage(busy, "Mailer on line 2");
  ts::WriteBytes(table, RecordBytes(busy) + RecordBytes(busy));
  ts::WriteBytes(install.systemDir + "BUSY2.SEM", "");

  // The BBS: a new call every 10 ms, the file of the last twenty calls
  // replaced in one step each time, as a BBS keeps it.
  std::atomic<bool> running{true};
  std::atomic<int> callsMade{0};
  std::thread bbs([&] {
    std::vector<ts::LastCallFields> calls;
    while (running) {
      ts::LastCallFields call;
      call.userName = "Call " + std::to_string(callsMade.load());
      call.line = static_cast<uint8_t>(callsMade % kLines + 1);
      call.timesCalled = callsMade + 1;
      calls.push_back(call);
      if (calls.size() > 20) calls.erase(calls.begin());
      ts::WriteBytes(install.systemDir + "LASTCALL.NEW", ToText(ts::LastCallBbs(calls)));
      std::filesystem::rename(install.systemDir + "LASTCALL.NEW",
                              install.systemDir + "LASTCALL.BBS");
      ++callsMade;
      callsMade.notify_all();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  callsMade.wait(0);  // until the first call is in the file

  // The sysop's editor: record 1 replaced, a record appended and removed.
  std::atomic<int> edits{0};
  std::thread editor([&] {
    while (running) {
      formats::SemaphoreRecord record = busy;
      formats::SetSemaphoreMessage(record, "Edit " + std::to_string(edits.load()));
      EXPECT_EQ(formats::ReplaceSemaphoreRecord(table, 1, record), 0);
      EXPECT_EQ(formats::AppendSemaphoreRecord(table, record), 0);
      EXPECT_EQ(formats::RemoveSemaphoreRecord(table, 3), 0);
      ++edits;
    }
  });

  // /SAVE on two lines, over and over.
  std::mutex failuresLock;
  std::vector<std::string> failures;
  auto fail = [&](const std::string& what) {
    std::lock_guard<std::mutex> hold(failuresLock);
    failures.push_back(what);
  };
  std::atomic<int> saves{0};
  std::vector<std::thread> savers;
  for (int s = 0; s < 2; ++s) {
    savers.emplace_back([&] {
      while (running) {
        const int code = RunSave(install);
        if (code != 0) fail("/SAVE ended with " + std::to_string(code));
        ++saves;
      }
    });
  }

  // Lines 5..8: the lists, one door after another on each line.
  std::atomic<int> listRuns{0};
  std::vector<std::thread> listLines;
  for (int line = kWhoLines + 1; line <= kLines; ++line) {
    listLines.emplace_back([&, line] {
      for (int run = 0; running; ++run) {
        const char* option = run % 2 == 0 ? "/TODAY" : "/CALLER_LAST";
        NodeDoor door;
        if (!door.Start(install, line, {option})) return fail("a door did not start");
        int code = door.EnterUntilTheEnd();
        if (code != 0) {
          const std::string shown = door.Shown();
          fail(std::string(option) + " ended with " + std::to_string(code) + " after showing " +
               shown.substr(shown.size() > 400 ? shown.size() - 400 : 0));
        }
        ++listRuns;
      }
    });
  }

  // Lines 1..4: /WHO, each round a message to everyone online ("A" tags
  // every line of the page, "W" writes to them).
  std::vector<std::unique_ptr<NodeDoor>> who;
  std::string whoFailure;
  auto runWho = [&]() -> bool {
    for (int line = 1; line <= kWhoLines; ++line) {
      who.push_back(std::make_unique<NodeDoor>());
      if (!who.back()->Start(install, line, {"/WHO"})) return false;
    }
    for (int i = 0; i < kWhoLines; ++i) {
      if (!who[i]->AwaitShown(kWhoHelp, 1)) {
        whoFailure = "line " + std::to_string(i + 1) + " showed no screen";
        return false;
      }
    }
    for (int round = 0; round < kRounds; ++round) {
      for (int i = 0; i < kWhoLines; ++i) {
        if (!ts::WriteAll(who[i]->pty.master, "AWround " + std::to_string(round) + " from line " +
                                                  std::to_string(i + 1) + "\x1b"))
          return false;
      }
      for (int i = 0; i < kWhoLines; ++i) {
        // Back on the page once it is drawn again after the prompt.
        if (!who[i]->AwaitShown(kContinue, round + 1) ||
            !who[i]->EnterAtPromptsUntil(kWhoHelp, Occurrences(who[i]->Shown(), kWhoHelp) + 1)) {
          whoFailure = "line " + std::to_string(i + 1) + " round " + std::to_string(round) +
                       " did not come back from its prompt";
          return false;
        }
      }
    }
    for (int i = 0; i < kWhoLines; ++i) {
      if (!ts::WriteAll(who[i]->pty.master, "\x1b")) return false;
      EXPECT_EQ(ts::WaitChild(who[i]->child, kGenerousMs), 0) << "line " << i + 1;
    }
    return true;
  };
  const auto began = std::chrono::steady_clock::now();
  const bool whoRan = runWho();
  // The lines, the BBS, the editor and the archivers go on together for a
  // while after the messages, so that many /SAVE runs meet new calls.
  std::this_thread::sleep_until(began + std::chrono::seconds(4));
  running = false;
  bbs.join();
  editor.join();
  for (std::thread& saver : savers) saver.join();
  for (std::thread& lists : listLines) lists.join();
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  if (!whoRan) {
    for (size_t i = 0; i < who.size(); ++i) {
      const std::string shown = who[i]->Shown();
      ADD_FAILURE() << "/WHO on line " << i + 1 << " showed at last: "
                    << shown.substr(shown.size() > 600 ? shown.size() - 600 : 0);
    }
  }
  ASSERT_TRUE(whoRan) << whoFailure;
  EXPECT_GT(saves.load(), 2);
  EXPECT_GT(listRuns.load(), 4);
  EXPECT_GT(edits.load(), 2);

  // Each message once in the file of every other line.
  for (int line = 1; line <= kLines; ++line) {
    const std::string file =
        ToText(ts::ReadFile(install.systemDir + "NODE" + std::to_string(line) + ".RA"));
    for (int sender = 1; sender <= kWhoLines; ++sender) {
      for (int round = 0; round < kRounds; ++round) {
        const std::string text =
            "round " + std::to_string(round) + " from line " + std::to_string(sender);
        EXPECT_EQ(Occurrences(file, text + "\r\n"), sender == line ? 0u : 1u)
            << "NODE" << line << ".RA, " << text;
      }
    }
  }

  // One more /SAVE; then every call of LASTCALL.BBS is archived, each once.
  EXPECT_EQ(RunSave(install), 0);
  const std::string archive = ToText(ts::ReadFile(install.programDir + "MORV.DAT"));
  ASSERT_EQ(archive.size() % formats::kArchiveRecordSize, 0u);
  std::map<std::string, int> archived;
  for (size_t at = 0; at < archive.size(); at += formats::kArchiveRecordSize) {
    formats::ArchiveRecord record =
        formats::DecodeArchiveRecord(reinterpret_cast<const uint8_t*>(archive.data()) + at);
    ++archived[formats::LastCallName(formats::ArchivedCall(record))];
  }
  for (const auto& [name, count] : archived) EXPECT_EQ(count, 1) << name << " archived twice";
  const std::string lastCalls = ToText(ts::ReadFile(install.systemDir + "LASTCALL.BBS"));
  for (size_t at = 0; at < lastCalls.size(); at += formats::kLastCallRecordSize) {
    std::string name = formats::LastCallName(
        formats::DecodeLastCall(reinterpret_cast<const uint8_t*>(lastCalls.data()) + at));
    EXPECT_EQ(archived.count(name), 1u) << name << " not archived";
  }
  std::vector<formats::SemaphoreRecord> records;
  EXPECT_EQ(formats::ReadSemaphoreTable(table, &records), 0);
  EXPECT_EQ(records.size(), 2u);
}

}  // namespace
}  // namespace door_e2e
