// SetOnlineActivity: the door's name written into the caller's USERON.BBS
// record under RemoteAccess 2.0x, and nothing anywhere else.
#include <algorithm>
#include <string>
#include <vector>

#include "session/session_startup_test_fixture.h"
#include "support/faulty_file_calls.h"

namespace session_test {
namespace {

using session::Info;

// Writes a USERON.BBS into the test directory, runs SetOnlineActivity and looks at the file's
// bytes afterwards. SetUp prepares a RemoteAccess 2 session for John Smith, and FiveUsers builds
// records of which only the third name is the test's choice. Where a whole file is compared, the
// expected bytes are those read before the call, patched at a few offsets, so a stray write in any
// other record shows up too.
class OnlineActivityTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    Info().bbsKind = session::kBbsRemoteAccess2;
    Info().systemPath = SysPath();
    Info().userName = "John Smith";
  }
  static std::vector<ts::UserOnFields> FiveUsers(const std::string& third) {
    std::vector<ts::UserOnFields> records(5);
    const char* names[] = {"Anna One", "Bert Two", "", "Dora Four", "Emil Five"};
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].userName = names[i];
      records[i].line = static_cast<uint8_t>(i + 1);
      records[i].activityCode = 2;
      records[i].activityText = "READING";
    }
    records[2].userName = third;
    return records;
  }
  ts::Bytes UserOn() const { return ts::ReadFile(SysFile("USERON.BBS")); }
  // Runs the call; the exit code when it ended the program, -1 otherwise.
  static int Call(const std::string& text) {
    return EndCodeOf([&text] { session::SetOnlineActivity(text); });
  }
};

TEST_F(OnlineActivityTest, OnlyTheCallersRecordChanges) {
  ts::WriteUserOnBbs(sys, FiveUsers("John Smith"));
  ts::Bytes expected = UserOn();
  EXPECT_EQ(Call("MORV"), -1);
  // Two records of full size lie before the third; the offsets below count from its first byte.
  const size_t third = 2 * ts::kUserOnRecordSize;
  expected[third + 101] = 255;
  // The text is a length byte followed by its characters. Bytes from 108 on are not patched here,
  // so what stood behind the new text must stay.
  expected[third + 103] = 4;
  expected[third + 104] = 'M';
  expected[third + 105] = 'O';
  expected[third + 106] = 'R';
  expected[third + 107] = 'V';
  EXPECT_EQ(UserOn(), expected);
}

TEST_F(OnlineActivityTest, NameComparedWithoutCaseOfAsciiLetters) {
  ts::WriteUserOnBbs(sys, FiveUsers("JOHN SMITH"));
  Info().userName = "John Smith";
  EXPECT_EQ(Call("MORV"), -1);
  EXPECT_EQ(UserOn()[2 * ts::kUserOnRecordSize + 101], 255);
}

TEST_F(OnlineActivityTest, AccentedLettersMustMatchExactly) {
  Info().userName = "J\x81rgen Maier";                    // ü
  ts::WriteUserOnBbs(sys, FiveUsers("J\x9ARGEN MAIER"));  // Ü
  ts::Bytes before = UserOn();
  // Upper-casing leaves 0x81 alone, so it never equals 0x9A, although the other letters agree.
  EXPECT_EQ(Call("MORV"), -1);
  EXPECT_EQ(UserOn(), before);
  // With the same byte 0x81 in both names, only ASCII letters differ in case and the record is
  // found.
  ts::WriteUserOnBbs(sys, FiveUsers("J\x81RGEN MAIER"));
  EXPECT_EQ(Call("MORV"), -1);
  EXPECT_EQ(UserOn()[2 * ts::kUserOnRecordSize + 101], 255);
}

TEST_F(OnlineActivityTest, NoRecordOfTheCallerLeavesTheFile) {
  ts::WriteUserOnBbs(sys, FiveUsers("Someone Else"));
  ts::Bytes before = UserOn();
  EXPECT_EQ(Call("MORV"), -1);
  EXPECT_EQ(UserOn(), before);
}

TEST_F(OnlineActivityTest, TextIsCutToTenCharacters) {
  ts::WriteUserOnBbs(sys, FiveUsers("John Smith"));
  ts::Bytes expected = UserOn();
  EXPECT_EQ(Call("A DOOR NAME TOO LONG"), -1);
  // This is the offset of the length byte, so at - 2 is offset 101, the activity code.
  const size_t at = 2 * ts::kUserOnRecordSize + 103;
  expected[at - 2] = 255;
  // Ten of the twenty characters given remain, and the length byte must count the cut text.
  expected[at] = 10;
  std::string cut = "A DOOR NAM";
  for (size_t i = 0; i < cut.size(); ++i) expected[at + 1 + i] = static_cast<uint8_t>(cut[i]);
  EXPECT_EQ(UserOn(), expected);
}

TEST_F(OnlineActivityTest, OtherKindsAndNoKindDoNothing) {
  ts::WriteUserOnBbs(sys, FiveUsers("John Smith"));
  ts::Bytes before = UserOn();
  for (uint8_t kind : {session::kBbsNone, session::kBbsProBoard, session::kBbsRemoteAccess111,
                       session::kBbsSbbs, session::kBbsEzyCom}) {
    Info().bbsKind = kind;
    EXPECT_EQ(Call("MORV"), -1);
    EXPECT_EQ(UserOn(), before) << int(kind);
  }
}

TEST_F(OnlineActivityTest, MissingFileIsSilentlyIgnored) {
  EXPECT_EQ(Call("MORV"), -1);
  // The open must not create the file.
  EXPECT_FALSE(ts::PathExists(SysFile("USERON.BBS")));
}

TEST_F(OnlineActivityTest, EmptyFileEndsWithError100) {
  ts::WriteFile(sys, "USERON.BBS", {});
  // The first record is read without a check of the count, so the read itself ends the program.
  EXPECT_EQ(Call("MORV"), 100);
  EXPECT_TRUE(UserOn().empty());
}

TEST_F(OnlineActivityTest, TrailingPartialRecordIsNotRead) {
  std::vector<ts::UserOnFields> records = FiveUsers("Anyone");
  ts::Bytes bytes = ts::UserOnBbs(records);
  // A record is longer than 100 bytes, so the division by the record size still gives 5 and the
  // loop ends before the partial one.
  bytes.resize(bytes.size() + 100, 0);  // a partial sixth record
  ts::WriteFile(sys, "USERON.BBS", bytes);
  EXPECT_EQ(Call("MORV"), -1);
  EXPECT_EQ(UserOn(), bytes);
}

TEST_F(OnlineActivityTest, AfterARealStartUp) {
  ts::ExitInfoBbsFields exitInfo;
  exitInfo.baudRate = 0;
  exitInfo.userName = "Dora Four";
  BuildRa2(exitInfo);
  ts::WriteUserOnBbs(sys, FiveUsers("John Smith"));
  // The caller's name now comes from the start-up, replacing the John Smith of SetUp.
  ASSERT_EQ(Start(), kSessionOpened);
  EXPECT_EQ(Call("MORV"), -1);
  ts::Bytes after = UserOn();
  EXPECT_EQ(after[3 * ts::kUserOnRecordSize + 101], 255);
  // John Smith's record keeps code 2, which shows that the name set in SetUp is no longer used.
  EXPECT_EQ(after[2 * ts::kUserOnRecordSize + 101], 2);
}

// A short write injected at the record's write: the record comes out whole
// and new when the rest of the bytes go out, and as it was when the write
// then fails, the program ending with the write's error.
TEST_F(OnlineActivityTest, AShortWriteGivesTheRecordWholeOrAsItWas) {
  ts::WriteUserOnBbs(sys, FiveUsers("John Smith"));
  const ts::Bytes before = UserOn();
  ASSERT_EQ(Call("MORV"), -1);
  const ts::Bytes changed = UserOn();
  ASSERT_NE(changed, before);
  ts::WriteUserOnBbs(sys, FiveUsers("John Smith"));
  const std::vector<std::string> calls = ts::FileCallsOf([] { (void)Call("MORV"); });
  const auto write = std::find(calls.begin(), calls.end(), "write");
  ASSERT_NE(write, calls.end());
  struct Case {
    const char* what;
    int error;
    int writesFailingAfterShort;
    int exitCode;  // -1: the program goes on
  };
  const Case cases[] = {
      {"the rest taken", EIO, 0, -1},
      {"then an I/O error", EIO, 1, 29},
      {"then no room", ENOSPC, 1, 101},
  };
  for (const Case& c : cases) {
    ts::WriteUserOnBbs(sys, FiveUsers("John Smith"));
    ts::FileFault fault;
    fault.callNumber = static_cast<int>(write - calls.begin()) + 1;
    fault.error = c.error;
    fault.shortWrite = true;
    fault.writesFailingAfterShort = c.writesFailingAfterShort;
    int code;
    {
      ts::FaultyFileCalls faults(fault);
      code = Call("MORV");
      EXPECT_EQ(faults.HitCall(), "write") << c.what;
    }
    EXPECT_EQ(code, c.exitCode) << c.what;
    EXPECT_EQ(UserOn(), c.exitCode == -1 ? changed : before) << c.what;
  }
}

}  // namespace
}  // namespace session_test
