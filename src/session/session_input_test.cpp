// Tests of the key input: the caller's escape sequences turned into PC key
// codes, the pauses that judge them, local keys, and the waits that charge
// minutes and notice a hang-up while nothing is typed.
#include "session/session_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_whole_file.h"
#include "session/session_output_test_fixture.h"

namespace session_io_test {
namespace {

using session::Info;
using session::SessionReadKey;

// A key as one number: a character as itself, an extended key as 256 + its
// scan code.
int Code(platform::BiosKey key) {
  return platform::IsExtendedKey(key) ? 256 + key.scanCode : key.character;
}
constexpr int Ext(int scanCode) { return 256 + scanCode; }

class InputTest : public SessionIoTest {
 protected:
  void StartRemoteSession(uint16_t minutes = 30) {
    OpenRemoteLine();
    StartSession(2400, minutes);
  }

  std::vector<int> ReadKeys(size_t count) {
    std::vector<int> keys;
    for (size_t i = 0; i < count; ++i) keys.push_back(Code(SessionReadKey()));
    return keys;
  }
};

// A fake clock that hands the caller's next bytes to the line whenever the
// program sleeps, as if they arrived during the pause.
struct DeliveringClock : platform::FakeClock {
  int peer = -1;
  std::deque<std::string> arrivals;
  // Time moves on by the whole pause before the bytes are written, one entry of arrivals per
  // sleep. An empty entry lets a sleep pass with nothing arriving.
  void SleepMs(int64_t ms) override {
    Advance(ms);
    if (arrivals.empty()) return;
    std::string bytes = arrivals.front();
    arrivals.pop_front();
    if (!bytes.empty()) {
      EXPECT_EQ(write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
  }
};

// A fake clock that stops a test whose waits return without letting time
// pass: the program looks at the clock again and again instead of waiting.
struct SpinGuardClock : platform::FakeClock {
  struct Spinning {};
  int looks = 0;
  int64_t MonotonicMs() override {
    // Only a loop that never really waits gets this far; the exception breaks out of it, so the
    // test fails instead of hanging.
    if (++looks > 100000) throw Spinning{};
    return FakeClock::MonotonicMs();
  }
};

struct SequenceCase {
  const char* name;
  std::string sent;
  std::vector<int> wantKeys;
  int64_t wantPauseMs;  // time spent in the escape pauses
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class RemoteSequenceTest : public InputTest, public ::testing::WithParamInterface<SequenceCase> {};

// The whole input is in the line before the first read, so fake time passes only where a sequence
// is left unfinished.
TEST_P(RemoteSequenceTest, DeliversPcKeys) {
  const SequenceCase& c = GetParam();
  StartRemoteSession();
  SendFromCaller(c.sent);
  int64_t before = clock_.monotonic;
  EXPECT_EQ(ReadKeys(c.wantKeys.size()), c.wantKeys);
  EXPECT_EQ(clock_.monotonic - before, c.wantPauseMs);
  // This looks at the keyboard and the line, not at the decoded queue; the exact key list above
  // covers the queue.
  EXPECT_FALSE(session::SessionKeyWaiting());  // nothing left in the line
}

// The rest of the sequence arrives during the first pause, after each byte
// in turn (a CR gives its Enter at once, without a pause).
TEST_P(RemoteSequenceTest, SplitAtEveryByteGivesTheSameKeys) {
  const SequenceCase& c = GetParam();
  StartRemoteSession();
  DeliveringClock clock;
  clock.peer = peer_;
  for (size_t cut = 1; cut < c.sent.size(); ++cut) {
    if (c.sent[cut - 1] == '\r') continue;
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    clock.now = clock_.now;
    clock.monotonic = clock_.monotonic;
    clock.arrivals = {c.sent.substr(cut)};
    platform::SetClockForTesting(&clock);
    SendFromCaller(c.sent.substr(0, cut));
    EXPECT_EQ(ReadKeys(c.wantKeys.size()), c.wantKeys);
    EXPECT_TRUE(clock.arrivals.empty());
    EXPECT_FALSE(session::SessionKeyWaiting());
    platform::SetClockForTesting(&clock_);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RemoteSequenceTest,
                         ::testing::ValuesIn(std::vector<SequenceCase>{
                             {"ansi up", Esc("[A"), {Ext(72)}, 0},
                             {"ansi down", Esc("[B"), {Ext(80)}, 0},
                             {"ansi right", Esc("[C"), {Ext(77)}, 0},
                             {"ansi left", Esc("[D"), {Ext(75)}, 0},
                             {"vt100 up", Esc("Ox"), {Ext(72)}, 0},
                             {"vt100 down", Esc("Or"), {Ext(80)}, 0},
                             {"vt100 right", Esc("Ov"), {Ext(77)}, 0},
                             {"vt100 left", Esc("Ot"), {Ext(75)}, 0},
                             {"vt100 page up", Esc("Oy"), {Ext(73)}, 0},
                             {"vt100 page down", Esc("Os"), {Ext(81)}, 0},
                             {"unknown after bracket dropped", Esc("[Z") + "b", {'b'}, 0},
                             {"application up", Esc("OA"), {Ext(72)}, 0},
                             {"unknown after O dropped", Esc("Oq") + "b", {'b'}, 0},
                             {"page up", Esc("[5~"), {Ext(73)}, 0},
                             {"page down", Esc("[6~"), {Ext(81)}, 0},
                             {"home", Esc("[H"), {Ext(71)}, 0},
                             {"home 1", Esc("[1~"), {Ext(71)}, 0},
                             {"home 7", Esc("[7~"), {Ext(71)}, 0},
                             {"end", Esc("[F"), {Ext(79)}, 0},
                             {"end 4", Esc("[4~"), {Ext(79)}, 0},
                             {"end 8", Esc("[8~"), {Ext(79)}, 0},
                             {"insert", Esc("[2~"), {Ext(82)}, 0},
                             {"delete", Esc("[3~"), {Ext(83)}, 0},
                             {"unknown paste start dropped", Esc("[200~") + "b", {'b'}, 0},
                             {"control down", Esc("[1;5B"), {Ext(80)}, 0},
                             {"control byte after bracket", Esc("[\r"), {27, '[', 13}, 0},
                             {"csi cut by the pause", Esc("[20"), {27, '[', '2', '0'}, 100},
                             {"other character", Esc("q"), {27, 'q'}, 0},
                             {"two escapes", Esc("\x1b"), {27, 27}, 0},
                             {"lone escape", Esc(""), {27}, 50},
                             {"escape bracket alone", Esc("["), {27, '['}, 100},
                             {"escape O alone", Esc("O"), {27, 'O'}, 100},
                             {"plain key", "a", {'a'}, 0},
                             {"key after a sequence", Esc("[A") + "b", {Ext(72), 'b'}, 0},
                             {"cr", "\r", {13}, 0},
                             {"cr lf", "\r\n", {13}, 0},
                             {"cr nul", std::string("\r\0", 2), {13}, 0},
                             {"lone lf", "\n", {13}, 0},
                             {"two enters cr lf", "\r\n\r\n", {13, 13}, 0},
                             {"two enters lf", "\n\n", {13, 13}, 0},
                             {"two enters cr nul", std::string("\r\0\r\0", 4), {13, 13}, 0},
                             {"nul pair down", std::string("\0P", 2), {Ext(80)}, 0},
                         }),
                         CaseName<SequenceCase>);

TEST_F(InputTest, SequenceArrivingDuringThePausesIsOneKey) {
  StartRemoteSession();
  DeliveringClock clock;
  clock.now = clock_.now;
  clock.monotonic = clock_.monotonic;
  clock.peer = peer_;
  clock.arrivals = {"[", "A"};
  platform::SetClockForTesting(&clock);
  SendFromCaller(Esc(""));
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{Ext(72)}));
  EXPECT_FALSE(session::SessionKeyWaiting());
}

// A key is waiting only when it is whole: a sequence within its pause is
// none yet, and a LF behind a CR already read is no key of its own.
TEST_F(InputTest, KeyWaitingSeesOnlyWholeKeys) {
  StartRemoteSession();
  SendFromCaller(Esc("[A"));
  EXPECT_TRUE(session::SessionKeyWaiting());
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{Ext(72)}));
  EXPECT_FALSE(session::SessionKeyWaiting());

  SendFromCaller(Esc("["));
  EXPECT_FALSE(session::SessionKeyWaiting());
  SendFromCaller("B");
  EXPECT_TRUE(session::SessionKeyWaiting());
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{Ext(80)}));

  SendFromCaller("\r");
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{13}));
  SendFromCaller("\n");
  EXPECT_FALSE(session::SessionKeyWaiting());
  SendFromCaller(std::string("\0", 1));
  EXPECT_FALSE(session::SessionKeyWaiting());
  SendFromCaller("P");
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{Ext(80)}));
}

// The one wait with a deadline: it ends at the deadline when nothing came,
// at once when a whole key is there, and a sequence begun before the
// deadline is judged when its pause is over, not before.
TEST_F(InputTest, AwaitKeyEndsAtTheDeadlineOrWithAWholeKey) {
  StartRemoteSession();
  int64_t start = clock_.monotonic;
  EXPECT_FALSE(session::SessionAwaitKey(start + 300));
  EXPECT_EQ(clock_.monotonic, start + 300);

  SendFromCaller("q");
  start = clock_.monotonic;
  EXPECT_TRUE(session::SessionAwaitKey(start + 300));
  EXPECT_EQ(clock_.monotonic, start);
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{'q'}));

  SendFromCaller(Esc(""));
  start = clock_.monotonic;
  EXPECT_FALSE(session::SessionAwaitKey(start + 20));
  EXPECT_TRUE(session::SessionAwaitKey(start + 300));
  EXPECT_EQ(clock_.monotonic, start + 50);  // the Escape's pause
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{27}));

  // A lone NUL gives nothing: the wait goes on to its deadline.
  SendFromCaller(std::string("\0", 1));
  start = clock_.monotonic;
  EXPECT_FALSE(session::SessionAwaitKey(start + 300));
  EXPECT_EQ(clock_.monotonic, start + 300);
  SendFromCaller("\r");
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{13}));
}

TEST_F(InputTest, LocalCursorKeyGivesTheSameCodes) {
  StartSession();  // local
  platform::PushKeysForTesting(std::string("\0H", 2));
  EXPECT_TRUE(session::SessionKeyWaiting());
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{Ext(72)}));
}

TEST_F(InputTest, QueuedKeysComeFirstThenLocalThenRemote) {
  StartRemoteSession();
  // ESC [ cut short by the pause gives two keys; the second waits queued.
  SendFromCaller(Esc("["));
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{27}));
  SendFromCaller("r");
  platform::PushKeysForTesting("l");
  EXPECT_EQ(ReadKeys(3), (std::vector<int>{'[', 'l', 'r'}));
}

TEST_F(InputTest, LocalSessionDoesNotReadTheLine) {
  StartRemoteSession();
  Info().localSession = true;
  SendFromCaller("r");
  EXPECT_FALSE(session::SessionKeyWaiting());
  platform::PushKeysForTesting("l");
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{'l'}));
}

TEST_F(InputTest, StatusIsUpdatedAfterTheKey) {
  StartRemoteSession(30);
  SendFromCaller("a");
  clock_.Set(10, 1, 0);
  EXPECT_EQ(ReadKeys(1), (std::vector<int>{'a'}));
  EXPECT_EQ(Info().timeLeftMinutes, 29);
  EXPECT_EQ(Row(25).substr(57, 5), "   29");
}

TEST_F(InputTest, WaitingChargesEachMinuteAndEndsWhenTheTimeIsUp) {
  Info().logFile = dir_.File("BBS.LOG");
  StartRemoteSession(2);
  // Starting at 42 seconds shows that the waits aim at whole minutes since start-up: 18 seconds to
  // 10:01:00, then 60 to 10:02:00. Plain 60-second waits would end at 10:02:42.
  clock_.Set(10, 0, 42);
  try {
    SessionReadKey();
    FAIL() << "the read returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(Info().timeLeftMinutes, 0);
  // The waits ended on the whole minutes since start-up, not later.
  EXPECT_EQ(clock_.now.hour, 10);
  EXPECT_EQ(clock_.now.minute, 2);
  EXPECT_EQ(clock_.now.second, 0);
  std::string log;
  // A nonzero result means the log could not be read, as it was never created; a lost carrier, in
  // contrast, does leave a log line.
  EXPECT_NE(platform::DosReadWholeFile(Info().logFile, &log), 0);  // no log line for the time
}

TEST_F(InputTest, HangUpDuringTheWaitEndsWithCarrierLost) {
  // Real time is needed here because another thread closes the line while the read is blocked. The
  // start time is taken from the same clock, so that no minutes seem to have passed already.
  platform::SetClockForTesting(nullptr);
  platform::DateTime now = platform::Now();
  Info().startSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  Info().logFile = dir_.File("BBS.LOG");
  StartRemoteSession(30);
  int caller = peer_;
  // The thread closes this descriptor, so the fixture gives it up first and it has a single owner.
  peer_ = -1;
  std::thread hangUp([caller] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    close(caller);
  });
  bool ended = false;
  try {
    SessionReadKey();
  } catch (const ProgramEnd& end) {
    ended = true;
    EXPECT_EQ(end.code, 0);
  }
  // Joined before the first assertion that can leave the test, since destroying a thread that is
  // still joinable terminates the process. Catching the program's end above keeps that exception
  // from skipping the join.
  hangUp.join();
  EXPECT_TRUE(ended);
  std::string log;
  ASSERT_EQ(platform::DosReadWholeFile(Info().logFile, &log), 0);
  EXPECT_NE(log.find(" DOOR Carrier lost\r\n"), std::string::npos);
  EXPECT_EQ(RowTrimmed(2), "Carrier lost");
}

TEST_F(InputTest, CarrierDropDuringTheKeyWaitEndsWithin250Ms) {
  Info().logFile = dir_.File("BBS.LOG");
  OpenRemoteModemLine();
  StartSession(2400, 30);
  // Written by the other thread at the moment of the drop, so the limit is measured from the real
  // drop and not from the planned 300 ms.
  std::atomic<int64_t> droppedAt{0};
  std::thread drop = DropCarrierAfter(300, &droppedAt);
  EXPECT_EQ(EndCodeOf([] { SessionReadKey(); }), 0);
  // Read before the join, so that waiting for the thread does not count towards the 250 ms.
  int64_t endedAt = platform::MonotonicMs();
  drop.join();
  EXPECT_LT(endedAt - droppedAt, 250);
  std::string log;
  ASSERT_EQ(platform::DosReadWholeFile(Info().logFile, &log), 0);
  EXPECT_NE(log.find(" DOOR Carrier lost\r\n"), std::string::npos);
}

// The caller hangs up inside a key sequence (or a NUL pair): the carrier
// watch of the wait ends the program for the lost carrier, without waiting
// out the pause and without looking at the clock in a loop.
struct HangUpCase {
  const char* name;
  std::string sent;
};
void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }

class HangUpInSequenceTest : public InputTest, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(HangUpInSequenceTest, PausesWaitAndTheProgramEndsWithCarrierLost) {
  const HangUpCase& c = GetParam();
  Info().logFile = dir_.File("BBS.LOG");
  StartRemoteSession();
  SpinGuardClock clock;
  clock.now = clock_.now;
  clock.monotonic = clock_.monotonic;
  platform::SetClockForTesting(&clock);
  SendFromCaller(c.sent);
  HangUp();
  int64_t before = clock.monotonic;
  try {
    SessionReadKey();
    FAIL() << "the read returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 0);
  } catch (const SpinGuardClock::Spinning&) {
    FAIL() << "the wait spun";
  }
  EXPECT_EQ(clock.monotonic - before, 0);
  std::string log;
  ASSERT_EQ(platform::DosReadWholeFile(Info().logFile, &log), 0);
  EXPECT_NE(log.find(" DOOR Carrier lost\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, HangUpInSequenceTest,
                         ::testing::ValuesIn(std::vector<HangUpCase>{
                             {"after escape", Esc("")},
                             {"after escape bracket", Esc("[")},
                             {"after escape O", Esc("O")},
                             {"after nul", std::string("\0", 1)},
                         }),
                         CaseName<HangUpCase>);

}  // namespace
}  // namespace session_io_test
