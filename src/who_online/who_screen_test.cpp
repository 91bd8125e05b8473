// The /WHO screen driven by keys: the cursor and its mark, paging with the
// cursor row kept, tags kept across pages, the redraw after 20 seconds
// without a key (also across midnight), and "W" writing node messages.
#include "who_online/who_screen.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door_core/exclusion_list.h"
#include "platform/keyboard.h"
#include "platform/serial_line.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "who_online/node_messages.h"
#include "who_online/who_test_fixture.h"

namespace who_online {
namespace {

// Types a whole run of keys ahead, lets WhoIsOnline work through them until Escape, and then looks
// at the screen, the page state, the node files and the log. Time comes from a clock that runs a
// step of the test at each sleep, so a test can change a file or press a key in the middle of a
// wait. WhoIsOnline starts the page state afresh, so a second Run in a test begins on row 1 of the
// first page with nothing tagged. The last fixture leaves the screen out and tests the key wait
// alone, over a pair of sockets.
const std::string kDown("\0P", 2);
// The length is given because the string begins with a zero byte, at which a plain literal would
// be taken to end.
const std::string kUp("\0H", 2);
const std::string kPageUp("\0I", 2);
const std::string kPageDown("\0Q", 2);
const std::string kEscape = "\x1b";
const std::string kNoUser = "Frontdoor is waiting for Caller/Mail Session";

// A fake clock that runs a step of the test at each of the program's sleeps.
struct ScriptedClock : platform::FakeClock {
  // Step i runs at sleep i, counted from 0. Sleeps after the last step only move the time on.
  std::vector<std::function<void()>> steps;
  size_t sleeps = 0;
  void SleepMs(int64_t ms) override {
    // The time moves first, so that a step finds the clock where the sleep ends.
    Advance(ms);
    if (sleeps < steps.size()) steps[sleeps]();
    ++sleeps;
  }
};

class WhoScreenTest : public WhoTest {
 protected:
  void SetUp() override {
    WhoTest::SetUp();
    // Takes the place of the clock the base fixture works with; the next line carries that clock's
    // time over.
    platform::SetClockForTesting(&scripted_);
    scripted_.now = clock_.now;
    session::Info().userName = "Edda Winterbourne";
    session::Info().userAlias = "Frost";
    session::Info().localSession = true;
    session::Info().logFile = root_.File("RA.LOG");
  }
  void TearDown() override {
    door::ReleaseExclusionList();
    WhoTest::TearDown();
  }
  // Runs the screen with the keys typed ahead; the exit code when the
  // program ended, -1 when the screen returned.
  int Run(const std::string& keys) {
    // The keys have to end with Escape, or a clock step has to press it, because the screen's loop
    // returns on nothing else.
    platform::PushKeysForTesting(keys);
    return EndCodeOf([] { WhoIsOnline(); });
  }
  // The row (1..7) of the page whose cursor mark is drawn; 0 for none.
  static int CursorMarkRow() {
    int found = 0;
    for (int row = 1; row <= 7; ++row) {
      // A second mark turns the result into -1 and it stays so, which makes a test fail when the
      // old mark was not erased.
      if (At(2, row * 2 + 6, 1) == "\xF9") found = found == 0 ? row : -1;
    }
    return found;
  }
  // The tag mark is in the cursor's column, one screen row lower.
  static bool TagMarkOn(int pageRow) { return At(2, pageRow * 2 + 7, 1) == "\xFE"; }
  std::string NodeFile(int line) {
    return ts::ReadBytes(raDir_ + "NODE" + std::to_string(line) + ".RA");
  }

  ScriptedClock scripted_;
};

TEST_F(WhoScreenTest, EscapeLeavesAtOnceWithTheCursorOnTheFirstRow) {
  WriteUserOn({User("Anna Ashford", 2)});
  EXPECT_EQ(Run(kEscape), -1);
  EXPECT_EQ(CursorMarkRow(), 1);
  // The blink bit is added to the colour: 128 + 15 = 143.
  EXPECT_EQ(Attr(2, 8), 143);  // white, blinking
  EXPECT_EQ(Trimmed(At(11, 10, 35)), "Anna Ashford");
}

TEST_F(WhoScreenTest, CursorKeysMoveTheMarkAndTheOldOneIsErased) {
  WriteUserOn({});
  // Three steps down, the typed 2 among them, lead from row 1 to row 4, and Up leads back to row
  // 3.
  EXPECT_EQ(Run(kDown + kDown + "2" + kUp + kEscape), -1);
  EXPECT_EQ(CursorMarkRow(), 3);
  // The first 8 goes back to row 1; the second has no row and no page above it and changes
  // nothing.
  EXPECT_EQ(Run(kDown + "8" + "8" + kEscape), -1);
  EXPECT_EQ(CursorMarkRow(), 1);
}

TEST_F(WhoScreenTest, DownFromTheLastRowShowsTheNextPage) {
  WriteUserOn({User("Anna Ashford", 2), User("Bert Bell", 9)});
  std::string keys;
  // Six presses reach row 7 and the seventh goes over to the page from 8, with the cursor on row
  // 1.
  for (int i = 0; i < 7; ++i) keys += kDown;
  EXPECT_EQ(Run(keys + kEscape), -1);
  EXPECT_EQ(Page().firstLine, 8);
  EXPECT_EQ(CursorMarkRow(), 1);
  EXPECT_EQ(Trimmed(At(11, 10, 35)), "Bert Bell");
  EXPECT_EQ(From(11, 8), kNoUser);
}

TEST_F(WhoScreenTest, PageDownKeepsTheCursorRow) {
  WriteUserOn({});
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += kDown;  // row 6
  EXPECT_EQ(Run(keys + kPageDown + kEscape), -1);
  EXPECT_EQ(Page().firstLine, 8);
  EXPECT_EQ(Page().cursorRow, 6);
  EXPECT_EQ(CursorMarkRow(), 6);
  EXPECT_EQ(At(6, 18, 2), "13");
}

TEST_F(WhoScreenTest, TheLastPageOfTwentyFiveLines) {
  WriteUserOn({User("Anna Ashford", 25)});
  std::string keys = kPageDown + kPageDown + kPageDown;  // lines 22..25
  EXPECT_EQ(Run(keys + kDown + kDown + kDown + kDown + kDown + kEscape), -1);
  EXPECT_EQ(Page().firstLine, 22);
  EXPECT_EQ(Page().lastLine, 25);
  EXPECT_EQ(CursorMarkRow(), 4);
  EXPECT_EQ(Trimmed(At(11, 14, 35)), "Anna Ashford");
  // With no page left, the fourth Page Down moves the cursor from row 1 to the last row.
  EXPECT_EQ(Run(keys + kPageDown + kEscape), -1);
  EXPECT_EQ(CursorMarkRow(), 4);
}

TEST_F(WhoScreenTest, SevenLinesConfiguredGiveOnePage) {
  formats::SetNumberOfLines(config_, 7);
  WriteConfig();
  WriteUserOn({User("Anna Ashford", 8)});
  std::string keys;
  // Six presses reach row 7; the two left over and the Page Down have nowhere to go.
  for (int i = 0; i < 8; ++i) keys += kDown;
  EXPECT_EQ(Run(keys + kPageDown + kEscape), -1);
  EXPECT_EQ(Page().firstLine, 1);
  EXPECT_EQ(Page().lastLine, 7);
  EXPECT_EQ(CursorMarkRow(), 7);
  EXPECT_EQ(Trimmed(Row(22)), std::string(79, '\xC4'));
}

TEST_F(WhoScreenTest, ATypedPIsNotPageDown) {
  WriteUserOn({});
  EXPECT_EQ(Run("PpHQqI" + kEscape), -1);
  EXPECT_EQ(Page().firstLine, 1);
  EXPECT_EQ(CursorMarkRow(), 1);
}

TEST_F(WhoScreenTest, SpaceTagsUsersOnlyAndTwiceClearsTheMark) {
  door::AddExclusionLine("Hidden Harry");
  WriteUserOn({User("Anna Ashford", 1), User("Hidden Harry", 2)});
  // The first blank tags Anna on row 1. The second comes on row 2, where the excluded name has
  // left the slot without a user, so no tag is set.
  EXPECT_EQ(Run(" " + kDown + " " + kEscape), -1);
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_EQ(Attr(2, 9), 14);
  EXPECT_FALSE(TagMarkOn(2));
  EXPECT_FALSE(Page().tags[2]);
  EXPECT_TRUE(Page().tags[1]);
  // A new Run has no tags, so the first blank sets the tag and the second clears it. One blank is
  // a std::string because two literals cannot be added.
  EXPECT_EQ(Run(" " + std::string(" ") + kEscape), -1);
  EXPECT_FALSE(TagMarkOn(1));
}

TEST_F(WhoScreenTest, TagsAreKeptAcrossPagesAndAShowsOnEveryUser) {
  WriteUserOn({User("Anna Ashford", 2), User("Bert Bell", 9), User("Carl Crane", 14)});
  EXPECT_EQ(Run(kDown + " " + kPageDown + kPageUp + kEscape), -1);
  EXPECT_TRUE(TagMarkOn(2));
  // Tagging all lines returns kNothing, so no mark is drawn before Escape leaves the screen.
  EXPECT_EQ(Run("a" + kEscape), -1);
  EXPECT_FALSE(TagMarkOn(2));  // drawn anew with the next page only
  EXPECT_EQ(Run("A" + kPageDown + kEscape), -1);
  EXPECT_TRUE(TagMarkOn(2));  // line 9
  EXPECT_TRUE(TagMarkOn(7));  // line 14
  EXPECT_FALSE(TagMarkOn(1));
  EXPECT_EQ(Run("A" + kPageDown + kPageUp + kEscape), -1);
  EXPECT_TRUE(TagMarkOn(2));  // line 2
  EXPECT_FALSE(TagMarkOn(3));
}

TEST_F(WhoScreenTest, TwoHundredFiftyFiveLinesEndOnTheLastPageAndAEnds) {
  formats::SetNumberOfLines(config_, 255);
  WriteConfig();
  WriteUserOn({User("Anna Ashford", 255), User("Bert Bell", 253)});
  std::string keys;
  // 255 lines make 37 pages, so 36 presses reach the last one. The next moves the cursor to its
  // third and last row, and the others change nothing.
  for (int i = 0; i < 40; ++i) keys += kPageDown;
  // Page Up and Page Down after the A have the last page drawn again, which is what brings its
  // marks on the screen.
  EXPECT_EQ(Run(keys + "A" + kPageUp + kPageDown + kDown + kDown + kDown + kEscape), -1);
  EXPECT_EQ(Page().firstLine, 253);
  EXPECT_EQ(Page().lastLine, 255);
  EXPECT_EQ(CursorMarkRow(), 3);
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_TRUE(TagMarkOn(3));
  EXPECT_EQ(At(6, 12, 3), "255");
}

TEST_F(WhoScreenTest, TheNumberOfLinesOfADamagedFileIsBroughtIntoRange) {
  formats::SetNumberOfLines(config_, -5);
  WriteConfig();
  WriteUserOn({User("Anna Ashford", 1), User("Bert Bell", 2)});
  EXPECT_EQ(Run(kPageDown + kEscape), -1);
  EXPECT_EQ(Page().lastLine, 1);
  EXPECT_EQ(Trimmed(Row(10)), std::string(79, '\xC4'));
}

// The parameter is the hour the clock is set to before the screen starts.
class RedrawTest : public WhoScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(RedrawTest, TwentySecondsWithoutAKeyDrawThePageAfreshKeepingTagsAndCursor) {
  scripted_.Set(GetParam(), 59, 50);  // 23:59:50 crosses midnight during the wait
  WriteUserOn({User("Anna Ashford", 2), User("Bert Bell", 3)});
  int64_t started = scripted_.monotonic;
  // A step runs when a 20 second sleep ends. The first adds Dora to the file just before the first
  // redraw, which has to read it again to show her; the second presses Escape, so no second redraw
  // comes.
  scripted_.steps = {
      [this] {
        WriteUserOn({User("Anna Ashford", 2), User("Bert Bell", 3), User("Dora Dunn", 5)});
      },
      [] { platform::PushKeysForTesting(kEscape); },
  };
  EXPECT_EQ(Run(kDown + " " + kDown), -1);
  // The keys typed ahead are taken without sleeping, so the time passed is that of two full waits.
  EXPECT_EQ(scripted_.monotonic - started, 2 * 20000);
  EXPECT_EQ(Trimmed(At(11, 16, 35)), "Dora Dunn");
  EXPECT_TRUE(TagMarkOn(2));
  EXPECT_EQ(CursorMarkRow(), 3);
}

INSTANTIATE_TEST_SUITE_P(AtNoonAndMidnight, RedrawTest, ::testing::Values(11, 23));

TEST_F(WhoScreenTest, ThePageIsNotDrawnBeforeTwentySeconds) {
  WriteUserOn({User("Anna Ashford", 2)});
  // A step that does nothing takes the first sleep, so that the check runs at the end of the
  // second.
  scripted_.steps = {[] {}};
  // The first wait runs to the redraw; a key arriving during the second ends it.
  scripted_.steps.push_back([this] {
    EXPECT_EQ(scripted_.monotonic, 40000);
    platform::PushKeysForTesting(kEscape);
  });
  EXPECT_EQ(Run(""), -1);
  // Two sleeps for 40 seconds mean that a wait sleeps through to the redraw and does not wake up
  // in between to look for keys.
  EXPECT_EQ(scripted_.sleeps, 2u);
}

TEST_F(WhoScreenTest, WWritesTheMessageToTaggedUsersAndLogsEach) {
  WriteUserOn({User("Anna Ashford", 2), User("Bert Bell", 3)});
  const std::string keys = kDown + " " + "W" + "Hello Anna\r\rBye" + kEscape + "\r" + kEscape;
  EXPECT_EQ(Run(keys), -1);
  // The two Returns typed in a row come out as an empty line between the two texts.
  EXPECT_EQ(NodeFile(2),
            "        MORV V1.00+   Who is online node message\r\n\r\n"
            "Edda Winterbourne  said:\r\n\r\nHello Anna\r\n\r\nBye\r\n\r\n"
            "\x0b]258\x01\r\n");
  EXPECT_FALSE(std::filesystem::exists(raDir_ + "NODE3.RA"));
  EXPECT_FALSE(Page().tags[2]);  // delivered: the tag is gone
  const std::string log = ts::ReadBytes(root_.File("RA.LOG"));
  EXPECT_NE(log.find(" DOOR MORV: Write Msg to Anna Ashford\r\n"), std::string::npos) << log;
  const std::string sent = CapturedPlain();
  EXPECT_NE(sent.find("Writing messages ..."), std::string::npos);
  EXPECT_EQ(CursorMarkRow(), 2);  // the page drawn again, the cursor where it was
  EXPECT_EQ(Trimmed(At(11, 10, 35)), "Anna Ashford");
}

TEST_F(WhoScreenTest, WithHandleModeTheFileAndScreenNameAliasesTheLogTheName) {
  door::State().handleMode = true;
  WriteUserOn({User("Anna Ashford", 2)});
  // The blank before the W is the tag key and not part of the message.
  EXPECT_EQ(Run(kDown + " W" + "Hi" + kEscape + "\r" + kEscape), -1);
  EXPECT_NE(NodeFile(2).find("Frost  said:\r\n"), std::string::npos);
  const std::string sent = CapturedPlain();
  EXPECT_NE(sent.find("Alias Anna"), std::string::npos);
  EXPECT_NE(ts::ReadBytes(root_.File("RA.LOG")).find("Write Msg to Anna Ashford"),
            std::string::npos);
}

TEST_F(WhoScreenTest, AThenWReachesOnlyTheUsersTheScreenShows) {
  door::AddExclusionLine("Hidden Harry");
  WriteUserOn({User("Anna Ashford", 2), User("Hidden Harry", 3), User("Bert Bell", 30),
               User("Edda Winterbourne", 4), User("Old Record", 5), User("Carl Crane", 5)});
  EXPECT_EQ(Run("AW" + std::string("Hi all") + kEscape + "\r" + kEscape), -1);
  EXPECT_TRUE(std::filesystem::exists(raDir_ + "NODE2.RA"));
  EXPECT_TRUE(std::filesystem::exists(raDir_ + "NODE5.RA"));
  for (int line : {3, 4, 30}) {
    EXPECT_FALSE(std::filesystem::exists(raDir_ + "NODE" + std::to_string(line) + ".RA")) << line;
  }
  const std::string sent = CapturedPlain();
  EXPECT_EQ(sent.find("Hidden"), std::string::npos);
  EXPECT_EQ(sent.find("Bert"), std::string::npos);
  EXPECT_EQ(sent.find("Old Record"), std::string::npos);
  const std::string log = ts::ReadBytes(root_.File("RA.LOG"));
  EXPECT_NE(log.find("Write Msg to Carl Crane"), std::string::npos);
  EXPECT_EQ(log.find("Old Record"), std::string::npos);
  EXPECT_EQ(log.find("Hidden"), std::string::npos);
  // Only the delivered lines lose their tag.
  EXPECT_FALSE(Page().tags[2]);
  EXPECT_FALSE(Page().tags[5]);
  EXPECT_TRUE(Page().tags[3]);
  EXPECT_TRUE(Page().tags[4]);
  EXPECT_TRUE(Page().tags[1]);
}

TEST_F(WhoScreenTest, ASecondMessageToAWaitingLineLeavesBothInTheFile) {
  WriteUserOn({User("Anna Ashford", 2)});
  // Delivering the first message clears the tag, so the line is tagged again before the second W.
  // The cursor is still on row 2.
  EXPECT_EQ(
      Run(kDown + " W" + "first" + kEscape + "\r" + " W" + "second" + kEscape + "\r" + kEscape),
      -1);
  // The exact form of a message is checked further up. Here NodeMessageText builds the expected
  // text, as what matters is that the second message follows the first and does not replace it.
  MessageLines first{}, second{};
  first[0] = "first";
  second[0] = "second";
  EXPECT_EQ(NodeFile(2), NodeMessageText("Edda Winterbourne", first) +
                             NodeMessageText("Edda Winterbourne", second));
}

TEST_F(WhoScreenTest, NoTaggedUserWritesNothing) {
  WriteUserOn({User("Anna Ashford", 2)});
  EXPECT_EQ(Run("W" + kEscape + "\r" + kEscape), -1);
  EXPECT_FALSE(std::filesystem::exists(raDir_ + "NODE2.RA"));
  // Nothing was logged either, so the log file was not even created.
  EXPECT_FALSE(std::filesystem::exists(root_.File("RA.LOG")));
}

// The key wait of the screen with a caller on a line: it sleeps until the
// redraw is due instead of looking again and again, and a hang-up ends it.
class KeyWaitTest : public WhoTest {
 protected:
  // Counts how often the wait reads the time. A wait that kept looking would give a high count,
  // even where the fake time comes out right.
  struct CountingClock : platform::FakeClock {
    int looks = 0;
    int64_t MonotonicMs() override {
      ++looks;
      return FakeClock::MonotonicMs();
    }
  };
  void SetUp() override {
    WhoTest::SetUp();
    counting_.now = clock_.now;
    platform::SetClockForTesting(&counting_);
    int fds[2];
    // Two connected sockets take the place of the telephone line: the program has one end as its
    // port, and the test plays the caller on the other, where writing is typing and closing is
    // hanging up.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    lineEnd_ = fds[0];
    caller_ = fds[1];
    // The variable names the descriptor to use for port 1, so it is set before FossilOpen(1) opens
    // the port.
    env_ = std::make_unique<ts::ScopedEnv>("MORV_COM1", "fd:" + std::to_string(lineEnd_));
    ASSERT_TRUE(session::FossilOpen(1));
    session::SessionInfo& info = session::Info();
    info.comPort = 1;
    info.baudRate = 2400;
    // An hour is far more than the 20 seconds waited, so the time limit plays no part in these
    // tests.
    info.timeLeftMinutes = 60;
    info.startSeconds = 12 * 3600;
    info.localSession = false;
    info.sessionActive = true;
    info.logFile = root_.File("RA.LOG");
  }
  void TearDown() override {
    session::Info().sessionActive = false;
    if (platform::LineIsOpen()) platform::LineClose();
    // The hang-up test closes this end itself and sets it to -1, which keeps it from being closed
    // twice.
    if (caller_ >= 0) close(caller_);
    close(lineEnd_);
    env_.reset();
    WhoTest::TearDown();
  }
  CountingClock counting_;
  int lineEnd_ = -1;
  int caller_ = -1;
  std::unique_ptr<ts::ScopedEnv> env_;
};

TEST_F(KeyWaitTest, SleepsUntilTheRedrawIsDue) {
  const int64_t start = counting_.monotonic;
  // Readings made during SetUp do not count towards the limit below.
  counting_.looks = 0;
  EXPECT_FALSE(session::SessionAwaitKey(start + 20000));
  EXPECT_EQ(counting_.monotonic, start + 20000);
  EXPECT_LT(counting_.looks, 40);  // a few looks at the clock, not a loop of them
}

TEST_F(KeyWaitTest, AKeyFromTheCallerEndsTheWait) {
  // The byte is on the line before the wait begins, so the wait has to end without the fake time
  // moving at all.
  ASSERT_EQ(write(caller_, "x", 1), 1);
  const int64_t start = counting_.monotonic;
  EXPECT_TRUE(session::SessionAwaitKey(start + 20000));
  EXPECT_EQ(counting_.monotonic, start);
  EXPECT_EQ(session::SessionReadKey().character, 'x');
}

TEST_F(KeyWaitTest, AHangUpEndsTheProgramAtOnce) {
  // Closing the caller's end is what the program sees as the loss of the carrier.
  close(caller_);
  caller_ = -1;
  const int64_t start = counting_.monotonic;
  // The hang-up ends the program from inside the wait, with exit code 0; the -1 of a normal return
  // would mean that it went unnoticed.
  EXPECT_EQ(EndCodeOf([&] { session::SessionAwaitKey(start + 20000); }), 0);
  // The limit is fake time: the loss has to be noticed within a second and not only when the
  // redraw is due.
  EXPECT_LT(counting_.monotonic - start, 1000);
  EXPECT_NE(ts::ReadBytes(root_.File("RA.LOG")).find("DOOR Carrier lost"), std::string::npos);
}

}  // namespace
}  // namespace who_online
