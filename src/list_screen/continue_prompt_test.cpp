// Tests of ContinuePrompt: the spot's steps and their rhythm (on the fake
// clock, and on the caller's side of a real line), the key rule for keys
// typed during the sweep and ahead of it, CR LF from a terminal, one write
// per step, and a hang-up during the prompt.
#include "list_screen/continue_prompt.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "list_screen/list_test_fixture.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace list_screen {
namespace {

using list_screen_test::EndCodeOf;
using list_screen_test::Occurrences;

constexpr uint8_t kRow = 10;
constexpr size_t kLength = 37;

// A fake clock that types keys on the local keyboard after a given sleep, as
// if they were pressed during that pause.
struct TypingClock : platform::FakeClock {
  std::map<int, std::string> keysAfterSleep;  // 1-based count of sleeps
  int sleeps = 0;
  void SleepMs(int64_t ms) override {
    Advance(ms);
    ++sleeps;
    auto found = keysAfterSleep.find(sleeps);
    if (found != keysAfterSleep.end()) platform::PushKeysForTesting(found->second);
  }
};

class ContinuePromptTest : public list_screen_test::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    typing_.Set(10, 0, 0);
    platform::SetClockForTesting(&typing_);
  }

  // Runs the list prompt on row kRow; the fake milliseconds it took.
  int64_t RunPrompt() {
    int64_t start = typing_.monotonic;
    ContinuePrompt(kContinueText, kContinueColumn, kRow);
    return typing_.monotonic - start;
  }

  // The attributes of the prompt's characters on the local screen.
  static std::vector<int> PromptColours() {
    std::vector<int> colours;
    for (size_t i = 0; i < kLength; ++i) {
      colours.push_back(platform::ScreenAttr(static_cast<int>(kContinueColumn + i), kRow));
    }
    return colours;
  }

  // All dark grey but the spot of step i: 7, 15, 7 from position i on.
  static std::vector<int> SpotAt(size_t i) {
    std::vector<int> colours(kLength, 8);
    const int spot[3] = {7, 15, 7};
    for (size_t k = 0; k < 3 && i + k <= kLength; ++k) colours[i + k - 1] = spot[k];
    return colours;
  }

  TypingClock typing_;
};

TEST_F(ContinuePromptTest, TextDrawnInDarkGreyAtItsPlace) {
  StartSession();
  platform::PushKeysForTesting("\r");
  RunPrompt();
  EXPECT_EQ(Row(kRow).substr(kContinueColumn - 1, kLength), std::string(kContinueText));
  EXPECT_EQ(PromptColours(), std::vector<int>(kLength, 8));
  EXPECT_EQ(kContinueText.size(), kLength);
  EXPECT_EQ(kContinueColumn, 21);
}

TEST_F(ContinuePromptTest, SpotMovesOneStepEvery100Ms) {
  StartSession();
  struct Case {
    int stepsBeforeEnter;
    size_t spotAt;
  };
  // After the last position the sweep starts again at the left.
  const Case cases[] = {{1, 1}, {2, 2}, {7, 7}, {35, 35}, {37, 37}, {38, 1}, {40, 3}};
  for (const Case& c : cases) {
    typing_.sleeps = 0;
    typing_.keysAfterSleep = {{c.stepsBeforeEnter, "\r"}};
    EXPECT_EQ(RunPrompt(), 100 * c.stepsBeforeEnter) << c.stepsBeforeEnter;
    EXPECT_EQ(PromptColours(), SpotAt(c.spotAt)) << c.stepsBeforeEnter;
    EXPECT_EQ(typing_.sleeps, c.stepsBeforeEnter);
  }
}

TEST_F(ContinuePromptTest, OtherKeysAreThrownAwayOnlyEnterLeaves) {
  StartSession();
  typing_.keysAfterSleep = {{1, "x"}, {2, "q"}, {3, "\x1b"}, {4, " "}, {6, "\r"}};
  EXPECT_EQ(RunPrompt(), 600);
  EXPECT_FALSE(platform::KeyPressed());
}

TEST_F(ContinuePromptTest, AnExtendedKeyIsThrownAwayWhole) {
  StartSession();
  // Cursor up (0, 72) and then Enter; the scan code 72 is not left behind.
  typing_.keysAfterSleep = {{1, std::string("\0H", 2)}, {3, "\r"}};
  EXPECT_EQ(RunPrompt(), 300);
  EXPECT_FALSE(platform::KeyPressed());
}

TEST_F(ContinuePromptTest, AWaitingEnterEndsItAtOnceAndIsConsumed) {
  StartSession();
  platform::PushKeysForTesting("\r");
  EXPECT_EQ(RunPrompt(), 0);
  EXPECT_FALSE(platform::KeyPressed());
  // The next prompt therefore waits for its own Enter.
  typing_.keysAfterSleep = {{4, "\r"}};
  EXPECT_EQ(RunPrompt(), 400);
}

TEST_F(ContinuePromptTest, AWaitingOtherKeyIsThrownAway) {
  StartSession();
  platform::PushKeysForTesting("x");
  typing_.keysAfterSleep = {{2, "\r"}};
  EXPECT_EQ(RunPrompt(), 200);
  EXPECT_FALSE(platform::KeyPressed());
}

TEST_F(ContinuePromptTest, EnterBehindOtherWaitingKeysEndsIt) {
  StartSession();
  platform::PushKeysForTesting("ab\rc");
  EXPECT_EQ(RunPrompt(), 0);
  // The key behind the Enter stays for whoever reads next.
  ASSERT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 'c');
}

TEST_F(ContinuePromptTest, CrLfFromTheCallerPagesOnePage) {
  OpenRemoteLine();
  StartSession();
  SendFromCaller("\r\n");
  EXPECT_EQ(RunPrompt(), 0);
  // The LF is thrown away by the next prompt, which waits for Enter.
  typing_.keysAfterSleep = {{3, "\r"}};
  EXPECT_EQ(RunPrompt(), 300);
  EXPECT_FALSE(session::SessionKeyWaiting());
}

TEST_F(ContinuePromptTest, EmptyTextWaitsForEnterWithoutDrawing) {
  StartSession();
  size_t mark = Captured().size();
  typing_.keysAfterSleep = {{1, "x"}, {5, "\r"}};
  int64_t start = typing_.monotonic;
  ContinuePrompt("", kContinueColumn, kRow);
  EXPECT_EQ(typing_.monotonic - start, 500);
  // Only the cursor and colour of the (empty) text were sent.
  EXPECT_EQ(Occurrences(CapturedSince(mark), "\x1b[1;37m"), 0u);
}

TEST_F(ContinuePromptTest, ShortTextsDrawTheCharactersThatExist) {
  StartSession();
  typing_.keysAfterSleep = {{2, "\r"}};
  int64_t start = typing_.monotonic;
  ContinuePrompt("ab", 5, kRow);
  EXPECT_EQ(typing_.monotonic - start, 200);
  // Step 2: the spot at "b" (7); "a" back to dark grey.
  EXPECT_EQ(platform::ScreenAttr(5, kRow), 8);
  EXPECT_EQ(platform::ScreenAttr(6, kRow), 7);
  EXPECT_EQ(platform::ScreenAttr(7, kRow), 7);  // nothing drawn behind the text
}

TEST_F(ContinuePromptTest, AHangUpDuringThePromptEndsTheProgram) {
  OpenRemoteLine();
  StartSession();
  HangUp();
  EXPECT_EQ(EndCodeOf([&] { RunPrompt(); }), 0);
  EXPECT_LT(typing_.monotonic, 200);
}

// On a real clock and a real line: the caller's side sees one piece of
// output per step, about every 100 ms.
TEST_F(ContinuePromptTest, CallerReceivesOneWritePerStepEvery100Ms) {
  platform::SetClockForTesting(nullptr);
  platform::DateTime now = platform::Now();
  session::Info().startSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  OpenRemoteLine();
  StartSession();
  ReceivedByCaller();  // the start of the session

  struct Arrival {
    std::chrono::steady_clock::time_point at;
    std::string bytes;
  };
  std::vector<Arrival> arrivals;
  int peer = peer_;
  std::thread caller([&] {
    auto start = std::chrono::steady_clock::now();
    char chunk[4096];
    for (;;) {
      pollfd fd{peer, POLLIN, 0};
      if (poll(&fd, 1, 20) > 0) {
        ssize_t n = read(peer, chunk, sizeof chunk);
        if (n <= 0) break;
        arrivals.push_back({std::chrono::steady_clock::now(), std::string(chunk, n)});
      }
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1250)) {
        ASSERT_EQ(write(peer, "\r", 1), 1);
        break;
      }
    }
  });
  RunPrompt();
  caller.join();

  // The first piece holds the text and the first step. Every later piece
  // begins with a step (no write splits one) and nearly always holds just
  // one; a caller that reads late may find two together.
  ASSERT_GE(arrivals.size(), 8u);
  size_t steps = 0;
  size_t single = 0;
  for (size_t k = 1; k < arrivals.size(); ++k) {
    size_t inPiece = Occurrences(arrivals[k].bytes, "\x1b[1;37m");
    EXPECT_GE(inPiece, 1u) << "piece " << k;
    EXPECT_EQ(arrivals[k].bytes.rfind("\x1b[10;", 0), 0u) << "piece " << k;
    steps += inPiece;
    if (inPiece == 1) ++single;
  }
  EXPECT_GE(single * 4, (arrivals.size() - 1) * 3);
  // About ten steps a second from the second piece to the last.
  double spanMs =
      std::chrono::duration<double, std::milli>(arrivals.back().at - arrivals[1].at).count();
  double msPerStep =
      spanMs / static_cast<double>(steps - Occurrences(arrivals[1].bytes, "\x1b[1;37m"));
  EXPECT_GT(msPerStep, 90.0);
  EXPECT_LT(msPerStep, 130.0);
}

}  // namespace
}  // namespace list_screen
