// End to end: a caller whose terminal speaks UTF-8 (MORV_CHARSET=utf-8). The
// caller's stream is valid UTF-8 and, read back through code page 437's
// published table over its 128 upper bytes, is byte for byte what the door
// sent, which DOOR.ANS holds in code page 437; umlauts the caller types in
// UTF-8 reach the node message file as their code page 437 bytes.
#include <chrono>
#include <set>
#include <thread>

#include "door_end_to_end_test_fixture.h"
#include "support/cp437_upper_half.h"
#include "support/last_call_file.h"

namespace door_e2e {
namespace {

namespace ts = test_support;

// The prompt of the lists as a UTF-8 terminal shows it.
const std::string kPromptUtf8 = ">>>>> Press \u00b7ENTER\u00b7 to continue <<<<<";

// Strict UTF-8 to code points; false on any malformed or overlong form.
bool DecodeStrictly(const std::string& bytes, std::vector<char32_t>* out) {
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (length > 1 && c < kSmallest[length]) return false;
    out->push_back(c);
    i += static_cast<size_t>(length);
  }
  return true;
}

// The code page 437 bytes the code points stand for; false for a code point
// above 7Fh that is not in the upper half of the table.
bool BackToCp437(const std::vector<char32_t>& codePoints, std::string* out) {
  for (char32_t c : codePoints) {
    if (c < 0x80) {
      *out += static_cast<char>(c);
      continue;
    }
    const char32_t* found =
        std::find(std::begin(ts::kCp437UpperHalf), std::end(ts::kCp437UpperHalf), c);
    if (found == std::end(ts::kCp437UpperHalf)) return false;
    *out += static_cast<char>(0x80 + (found - ts::kCp437UpperHalf));
  }
  return true;
}

// Eight callers whose names hold the 128 upper bytes, sixteen each.
std::vector<ts::LastCallFields> CallersNamedInEveryUpperByte() {
  std::vector<ts::LastCallFields> calls;
  for (int group = 0; group < 8; ++group) {
    ts::LastCallFields call;
    call.userName.clear();
    for (int k = 0; k < 16; ++k) call.userName += static_cast<char>(0x80 + group * 16 + k);
    call.userAlias = "Alias " + std::to_string(group);
    calls.push_back(call);
  }
  return calls;
}

TEST(CallerCharsetEndToEndTest, TheUtf8StreamDecodesToWhatTheDoorSent) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  ts::WriteLastCallBbs(install.systemDir, CallersNamedInEveryUpperByte());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TEST", "/TODAY"}, true, {{"MORV_CHARSET", "utf-8"}}));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPromptUtf8)) << received;
  ASSERT_TRUE(ts::WriteAll(door.caller, "\r"));
  received += door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(door.Stderr(), "");

  std::vector<char32_t> codePoints;
  ASSERT_TRUE(DecodeStrictly(received, &codePoints)) << "not valid UTF-8";
  std::string screen;
  ASSERT_TRUE(BackToCp437(codePoints, &screen)) << "a character outside code page 437";
  // DOOR.ANS holds, in code page 437, what the local screen showed before
  // the line was open, then everything the caller was sent.
  const std::string captured = ToText(ts::ReadFile(install.programDir + "DOOR.ANS"));
  ASSERT_GE(captured.size(), screen.size());
  const std::string sent = captured.substr(captured.size() - screen.size());
  EXPECT_EQ(screen, sent);
  EXPECT_EQ(screen.rfind(kStartupBytes, 0), 0u);
  std::set<unsigned char> upper;
  for (char ch : sent) {
    if (static_cast<unsigned char>(ch) >= 0x80) upper.insert(static_cast<unsigned char>(ch));
  }
  EXPECT_EQ(upper.size(), 128u) << "every upper byte was sent";
  EXPECT_NE(WithoutAnsi(screen).find("Back to BBS ..."), std::string::npos);
  ExpectDropFilesWrittenBack(install, RemoteCaller(), DorInfoOnCom1());
}

// Without MORV_CHARSET the caller gets the code page 437 bytes themselves.
TEST(CallerCharsetEndToEndTest, TheDefaultStreamIsCodePage437) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  ts::WriteLastCallBbs(install.systemDir, CallersNamedInEveryUpperByte());
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/TEST", "/TODAY"}));
  std::string received;
  const std::string prompt =
      ">>>>> Press \xfa"
      "ENTER\xfa to continue <<<<<";
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, prompt));
  ASSERT_TRUE(ts::WriteAll(door.caller, "\r"));
  received += door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);
  const std::string captured = ToText(ts::ReadFile(install.programDir + "DOOR.ANS"));
  ASSERT_GE(captured.size(), received.size());
  EXPECT_EQ(captured.substr(captured.size() - received.size()), received);
  EXPECT_NE(received.find("\x80\x81\x82"), std::string::npos);
}

TEST(CallerCharsetEndToEndTest, TypedUtf8UmlautsReachTheNodeMessageAsCodePage437) {
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  ts::UserOnFields caller;
  caller.userName = "Edda Winterbourne";
  caller.alias = "Frost";
  caller.line = 1;
  ts::UserOnFields other;
  other.userName = "Carl Crane";
  other.alias = "Carl";
  other.line = 2;
  ts::WriteUserOnBbs(install.systemDir, {caller, other});
  ts::WriteFile(install.programDir, "SEMA.DAT", {});
  HeadlessDoor door;
  ASSERT_TRUE(door.Start(install, {"/WHO"}, true, {{"MORV_CHARSET", "utf-8"}}));
  std::string received;
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, "move to least/next page")) << received;
  ASSERT_TRUE(ts::WriteAll(door.caller, "\x1b[B W"));  // to line 2, tag, write
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, "Message to tagged users"))
      << WithoutAnsi(received);
  ASSERT_TRUE(ts::WriteAll(door.caller, "Gr\u00fc\u00dfe aus K\u00f6ln, \u00c4rger \u20ac"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(ts::WriteAll(door.caller, "\x1b"));
  ASSERT_TRUE(ReadUntilShown(door.caller, &received, kPromptUtf8)) << received;
  ASSERT_TRUE(ts::WriteAll(door.caller, "\r"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(ts::WriteAll(door.caller, "\x1b"));
  received += door.CallerBytes();
  EXPECT_EQ(door.Wait(), 0);

  const std::string message = ToText(ts::ReadFile(install.systemDir + "NODE2.RA"));
  EXPECT_NE(message.find("Gr\x81\xE1"
                         "e aus K\x94ln, \x8Erger ?\r\n"),
            std::string::npos)
      << message;
  // The echo of the typed text reached the caller in UTF-8 again.
  EXPECT_NE(WithoutAnsi(received).find("K\u00f6ln"), std::string::npos);
}

}  // namespace
}  // namespace door_e2e
