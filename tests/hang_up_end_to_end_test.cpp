// End to end: the caller hangs up at 200 moments drawn at random (from a
// fixed seed) across every screen of the door, at a prompt or in the middle
// of the output: each run ends with exit code 0 and "Carrier lost" in the
// BBS log, and the drop files come back byte for byte but for the minutes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

// One key the caller types once the text has been shown that many times.
struct Step {
  std::string awaited;
  size_t occurrence;
  std::string key;
};

struct Screen {
  const char* option;
  std::vector<Step> steps;  // the run's keys, short of the one that would end it
};

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"/TODAY", {{kContinue, 1, "\r"}, {kContinue, 2, "\r"}}},
      {"/WHO",
       {{kWhoHelp, 1, "\x1b[B"},
        {kWhoHelp, 1, " "},
        {kWhoHelp, 1, "\x1b[6~"},
        {kWhoHelp, 1, "w"},
        {"Message to tagged users", 1, "Hello, are you there?\r"}}},
      {"/CALLER_LAST", {{kContinue, 1, "\r"}}},
      {"/CALLER_NEW", {}},
      {"/CALLER_DATE", {{"(MM-DD-YY): ", 1, "01-01-95\r"}, {kContinue, 1, "\r"}}},
  };
  return screens;
}

// The remote caller, who called last on 15 March 1995.
ts::ExitInfoBbsFields Caller() {
  ts::ExitInfoBbsFields fields = RemoteCaller();
  fields.lastCallDate = "03-15-95";
  return fields;
}

// Thirty calls today, thirty archived ones since the caller's previous call,
// nine users online: every screen has more than one page.
void LayOutBusyBbs(const Installation& install) {
  install.LayOutRemoteAccess2(Caller(), DorInfoOnCom1());
  std::vector<ts::LastCallFields> calls;
  for (int n = 1; n <= 30; ++n) {
    ts::LastCallFields call;
    call.line = static_cast<uint8_t>(n % 9 + 1);
    call.userName = "Caller " + std::to_string(n);
    call.timesCalled = n % 4 + 1;
    calls.push_back(call);
  }
  ts::WriteLastCallBbs(install.systemDir, calls);
  ts::Bytes lastCalls = ts::LastCallBbs(calls);
  std::string archive;
  for (size_t at = 0; at < lastCalls.size(); at += ts::kLastCallRecordSize) {
    archive.append(lastCalls.begin() + static_cast<long>(at),
                   lastCalls.begin() + static_cast<long>(at + ts::kLastCallRecordSize));
    archive += std::string("\x05\x03\x60", 3);  // 5 March 1996
  }
  ts::WriteBytes(install.programDir + "MORV.DAT", archive);
  std::vector<ts::UserOnFields> online;
  for (int n = 1; n <= 9; ++n) {
    ts::UserOnFields user;
    user.userName = n == 1 ? "Edda Winterbourne" : "Online User " + std::to_string(n);
    user.line = static_cast<uint8_t>(n);
    online.push_back(user);
  }
  ts::WriteUserOnBbs(install.systemDir, online);
  ts::Bytes config = DefaultMorvCfg();
  platform::PutI16(config.data(), 2590, 9);
  ts::WriteFile(install.programDir, "MORV.CFG", config);
  ts::WriteBytes(install.programDir + "SEMA.DAT", "");
}

// Copying the program and starting a door take turns: a door forked while
// another thread still holds its copy open for writing could not be
// executed (text file busy).
std::mutex copyOrStart;

struct Moment {
  size_t screen;
  size_t steps;  // keys typed before the hang-up
  int delayMs;   // after the last awaited text (or the start)
};

// One run: the door on its own BBS, the keys, then the hang-up. Failures are
// collected as text, since the runs go on side by side.
std::string RunAndHangUp(const Moment& moment) {
  const Screen& screen = Screens()[moment.screen];
  std::ostringstream where;
  where << screen.option << " after " << moment.steps << " keys and " << moment.delayMs << " ms: ";
  std::unique_ptr<Installation> made;
  HeadlessDoor door;
  {
    std::lock_guard<std::mutex> hold(copyOrStart);
    made = std::make_unique<Installation>();
    LayOutBusyBbs(*made);
    if (!door.Start(*made, {screen.option})) return where.str() + "the door did not start";
  }
  const Installation& install = *made;
  std::string received;
  for (size_t i = 0; i < moment.steps; ++i) {
    // A screen or step that never comes fails the run: the hang-up is
    // meant to reach the door there, not at whatever it shows instead.
    const Step& step = screen.steps[i];
    if (!ReadUntilShown(door.caller, &received, step.awaited, step.occurrence)) {
      const std::string shown = WithoutAnsi(received);
      return where.str() + "key " + std::to_string(i + 1) + ": \"" + step.awaited + "\" (" +
             std::to_string(step.occurrence) + ". time) was not shown; the screen ended with \"" +
             shown.substr(shown.size() > 200 ? shown.size() - 200 : 0) + "\"";
    }
    if (!ts::WriteAll(door.caller, step.key)) {
      return where.str() + "key " + std::to_string(i + 1) + " could not be typed";
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(moment.delayMs));
  close(door.caller);
  door.caller = -1;
  int code = door.Wait();
  std::string problems;
  if (code != 0) problems += "exit code " + std::to_string(code) + "; ";
  std::string log = ToText(ts::ReadFile(install.logFile));
  if (log.find(" DOOR Carrier lost\r\n") == std::string::npos) problems += "no Carrier lost; ";
  {
    // The drop-file check reports through gtest; it is thread-safe.
    ExpectDropFilesWrittenBack(install, Caller(), DorInfoOnCom1());
  }
  return problems.empty() ? "" : where.str() + problems;
}

TEST(HangUpEndToEndTest, TwoHundredHangUpsAcrossEveryScreenEndCleanly) {
  signal(SIGPIPE, SIG_IGN);  // a door that has ended closes the line
  constexpr int kRuns = 200;
  constexpr unsigned kSeed = 1994;
  std::mt19937 random(kSeed);
  std::vector<Moment> moments;
  for (int i = 0; i < kRuns; ++i) {
    Moment moment;
    moment.screen = random() % Screens().size();
    moment.steps = random() % (Screens()[moment.screen].steps.size() + 1);
    moment.delayMs = static_cast<int>(random() % 300);
    moments.push_back(moment);
  }

  std::mutex lock;
  std::vector<std::string> failures;
  size_t next = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 10; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        Moment moment;
        {
          std::lock_guard<std::mutex> hold(lock);
          if (next == moments.size()) return;
          moment = moments[next++];
        }
        std::string failure = RunAndHangUp(moment);
        if (!failure.empty()) {
          std::lock_guard<std::mutex> hold(lock);
          failures.push_back(failure);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kRuns << " runs (seed " << kSeed
                                << ")";
}

}  // namespace
}  // namespace door_e2e
