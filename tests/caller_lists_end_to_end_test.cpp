// End to end: the real door with a caller on a socket, paging /TODAY by the
// caller's Enter, and /CALLER_DATE answered by the caller.
#include <gtest/gtest.h>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"

namespace door_e2e {
namespace {

const std::string kPrompt =
    ">>>>> Press \xfa"
    "ENTER\xfa to continue <<<<<";

std::vector<test_support::LastCallFields> ThirteenCalls() {
  std::vector<test_support::LastCallFields> calls;
  for (int i = 1; i <= 13; ++i) {
    test_support::LastCallFields call;
    call.userName = "Caller Number " + std::to_string(100 + i);
    call.userAlias = "Alias " + std::to_string(100 + i);
    call.line = static_cast<uint8_t>(1 + i % 3);
    call.timesCalled = i;
    calls.push_back(call);
  }
  return calls;
}

// Reads the caller's bytes until the screen text (without sequences) holds
// the text count times.
bool ReadUntilShown(int fd, std::string* received, const std::string& text, size_t count) {
  return test_support::ReadUntil(
      fd, received,
      [&](const std::string& bytes) {
        std::string plain = WithoutAnsi(bytes);
        size_t seen = 0;
        for (size_t at = plain.find(text); at != std::string::npos; at = plain.find(text, at + 1))
          ++seen;
        return seen >= count;
      },
      kGenerousMs);
}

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

}  // namespace
}  // namespace door_e2e
