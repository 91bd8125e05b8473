// Tests of the FOSSIL port operations over a socketpair line: the port
// number, the line-parameter byte, and characters both ways.
#include "session/fossil.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "platform/wait.h"
#include "support/process_state.h"

namespace session {
namespace {

// Each row can be checked by hand as rate bits << 5, parity << 3, two stop bits << 2, data bits.
// 2400 7E1 gives 0xA0 + 0x18 + 0 + 0x02 = 0xBA. The 19200, 9, 'X', 3 row hits the fallback of
// every field but the rate, whose own bits are zero, hence 0x00.
TEST(LineParameterByteTest, FramingTable) {
  struct Case {
    int32_t rate;
    uint8_t dataBits;
    char parity;
    uint8_t stopBits;
    uint8_t expected;
  } cases[] = {
      {38400, 8, 'N', 1, 0x23}, {2400, 7, 'E', 1, 0xBA}, {9600, 8, 'O', 2, 0xEF},
      {300, 8, 'N', 1, 0x43},   {1200, 8, 'e', 1, 0x83},  // lower-case parity counts as none
      {4800, 6, 'o', 1, 0xC1},  {9600, 8, 'n', 1, 0xE3}, {19200, 5, 'N', 2, 0x04},
      {19200, 9, 'X', 3, 0x00}, {2400, 7, 'O', 1, 0xAA}, {1200, 6, 'E', 2, 0x9D},
  };
  for (const Case& c : cases) {
    // The int casts make a failure print the uint8_t fields as numbers instead of raw characters.
    EXPECT_EQ(LineParameterByte(c.rate, c.dataBits, c.parity, c.stopBits), c.expected)
        << c.rate << "," << int(c.dataBits) << "," << c.parity << "," << int(c.stopBits);
  }
}

// Gathers at least count bytes unless the stream ends, a read fails or 20 seconds pass. A short
// result is simply returned, so it shows up as a mismatch in the caller's comparison. One read may
// also bring more than count.
std::string ReadSome(int fd, size_t count) {
  std::string data;
  int64_t deadline = platform::MonotonicMs() + 20000;
  while (data.size() < count && platform::MonotonicMs() < deadline) {
    pollfd p = {fd, POLLIN, 0};
    // Polling one second at a time brings the loop back to its deadline check even when nothing
    // arrives.
    if (poll(&p, 1, 1000) <= 0) continue;
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

class FossilTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::InstallSignalHandlers();
    test_support::ResetProcessState();
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    lineEnd_ = pair[0];
    peer_ = pair[1];
    // COM2 is one end of the socket pair and peer_ plays the caller at the other; COM3 names a
    // path that cannot be opened. Both are set before a test body calls FossilOpen.
    setenv("MORV_COM2", ("fd:" + std::to_string(lineEnd_)).c_str(), 1);
    setenv("MORV_COM3", "/nonexistent/ttyS2", 1);
  }
  void TearDown() override {
    // The line is closed while its descriptor is still open, and before the environment goes.
    // Tests that have already closed it come through here a second time.
    FossilClose(2);
    close(lineEnd_);
    // A test that hangs up itself sets peer_ to -1, so a descriptor number is not closed twice.
    if (peer_ >= 0) close(peer_);
    unsetenv("MORV_COM2");
    unsetenv("MORV_COM3");
    test_support::ResetProcessState();
  }
  int lineEnd_ = -1;
  int peer_ = -1;
};

TEST_F(FossilTest, OpenSetsThePortOrNone) {
  EXPECT_TRUE(FossilOpen(2));
  EXPECT_EQ(FossilPort(), 1);
  EXPECT_TRUE(platform::LineIsOpen());
  // A failed open also drops the port of the earlier successful one, from 1 to 255.
  EXPECT_FALSE(FossilOpen(3));
  EXPECT_EQ(FossilPort(), 255);
  // COM 0 is refused before the platform layer is asked.
  EXPECT_FALSE(FossilOpen(0));
  EXPECT_EQ(FossilPort(), 255);
}

TEST_F(FossilTest, SetLineNamesThePortAndCloseClearsIt) {
  ASSERT_TRUE(FossilOpen(2));
  FossilSetLine(2, 38400, 8, 'N', 1);
  EXPECT_EQ(FossilPort(), 1);
  // FossilSetLine takes the port from its argument without opening anything: COM4 gives 3 though
  // COM2 was opened. FossilClose ignores its number, so closing 2 clears that too.
  FossilSetLine(4, 38400, 8, 'N', 1);
  EXPECT_EQ(FossilPort(), 3);
  FossilClose(2);
  EXPECT_EQ(FossilPort(), 255);
  EXPECT_FALSE(platform::LineIsOpen());
}

TEST_F(FossilTest, CharactersBothWaysAndCloseFlushes) {
  ASSERT_TRUE(FossilOpen(2));
  FossilSetLine(2, 38400, 8, 'N', 1);
  EXPECT_TRUE(FossilCarrier());
  ASSERT_EQ(write(peer_, "xy", 2), 2);
  int64_t deadline = platform::MonotonicMs() + 20000;
  while (!FossilCharReady() && platform::MonotonicMs() < deadline) platform::WaitForInput(deadline);
  ASSERT_TRUE(FossilCharReady());
  // Peeking leaves the character in place, so the next get returns 'x' again.
  EXPECT_EQ(FossilPeekChar(), 'x');
  EXPECT_EQ(FossilGetChar(), 'x');
  EXPECT_EQ(FossilGetChar(), 'y');
  for (char ch : std::string("Back to BBS")) FossilPutChar(static_cast<uint8_t>(ch));
  FossilClose(2);
  // Read only after the close, so this shows that closing did not discard pending output.
  EXPECT_EQ(ReadSome(peer_, 11), "Back to BBS");
  EXPECT_FALSE(FossilCarrier());
  EXPECT_FALSE(FossilCharReady());
}

// MORV_CHARSET=utf-8: code page 437 goes out as UTF-8, typed UTF-8 arrives as
// code page 437, also when a character's bytes arrive one at a time.
TEST_F(FossilTest, Utf8CallerGetsAndTypesCodePage437Characters) {
  setenv("MORV_CHARSET", "utf-8", 1);
  ASSERT_TRUE(FossilOpen(2));
  // The character set is chosen inside FossilOpen, so the variable can go at once without changing
  // this session.
  unsetenv("MORV_CHARSET");
  // The box characters and 0x81 become several bytes each; the space and the escape sequence are
  // below 0x80 and pass unchanged.
  for (char ch : std::string("\xC9\xCD\xBB \x1b[1m\x81")) FossilPutChar(static_cast<uint8_t>(ch));
  platform::LineFlush();
  EXPECT_EQ(ReadSome(peer_, 14), "\u2554\u2550\u2557 \x1b[1m\u00fc");

  ASSERT_EQ(write(peer_, "\xC3", 1), 1);
  // Waits out the full 300 ms rather than stopping at the first input, so the lone byte has time
  // to arrive before the check.
  int64_t deadline = platform::MonotonicMs() + 300;
  while (platform::MonotonicMs() < deadline) platform::WaitForInput(deadline);
  EXPECT_FALSE(FossilCharReady()) << "half a character is no character yet";
  // 0xA4 completes the 0xC3 that the decoder kept from the earlier check, giving U+00E4, which is
  // 0x84 in code page 437; 'x' queues behind it.
  ASSERT_EQ(write(peer_, "\xA4x", 2), 2);
  deadline = platform::MonotonicMs() + 20000;
  while (!FossilCharReady() && platform::MonotonicMs() < deadline) platform::WaitForInput(deadline);
  ASSERT_TRUE(FossilCharReady());
  EXPECT_EQ(FossilPeekChar(), 0x84);  // ä
  EXPECT_EQ(FossilGetChar(), 0x84);
  EXPECT_EQ(FossilGetChar(), 'x');
}

TEST_F(FossilTest, Cp437CallerIsUntranslated) {
  ASSERT_TRUE(FossilOpen(2));
  for (char ch : std::string("\xC9\x81")) FossilPutChar(static_cast<uint8_t>(ch));
  platform::LineFlush();
  EXPECT_EQ(ReadSome(peer_, 2), "\xC9\x81");
  // The same two bytes that make one character for a UTF-8 caller must arrive here as two.
  ASSERT_EQ(write(peer_, "\xC3\xA4", 2), 2);
  int64_t deadline = platform::MonotonicMs() + 20000;
  while (!FossilCharReady() && platform::MonotonicMs() < deadline) platform::WaitForInput(deadline);
  EXPECT_EQ(FossilGetChar(), 0xC3);
  EXPECT_EQ(FossilGetChar(), 0xA4);
}

TEST_F(FossilTest, PeerHangupIsNoCarrier) {
  ASSERT_TRUE(FossilOpen(2));
  EXPECT_TRUE(FossilCarrier());
  close(peer_);
  peer_ = -1;
  EXPECT_FALSE(FossilCarrier());
}

}  // namespace
}  // namespace session
