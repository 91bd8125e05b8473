// Tests of the telnet decoder and encoder: commands never become keys, every
// other byte passes as it is, a sequence split anywhere decodes the same; and the
// door's negotiation: what it asks for at the start, how it answers every
// request, and that two ends speaking these rules never loop.
#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// Decodes the whole input in one call with a fresh decoder, so no state leaks in from another
// case. The random test takes this as its reference.
std::string Decode(const std::string& bytes) {
  TelnetDecoder decoder;
  std::string keys;
  TelnetDecode(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &keys);
  return keys;
}

// Decodes the bytes in the given pieces, one decoder across all of them.
std::string DecodeInPieces(const std::string& bytes, const std::vector<size_t>& cuts) {
  TelnetDecoder decoder;
  std::string keys;
  size_t start = 0;
  // The cuts must ascend and stay within the input, since cut - start is unsigned and would wrap
  // around. A cut at 0 or at the end gives an empty piece, which must leave the decoder's state
  // alone.
  for (size_t cut : cuts) {
    TelnetDecode(decoder, reinterpret_cast<const uint8_t*>(bytes.data()) + start, cut - start,
                 &keys);
    start = cut;
  }
  TelnetDecode(decoder, reinterpret_cast<const uint8_t*>(bytes.data()) + start,
               bytes.size() - start, &keys);
  return keys;
}

struct DecodeCase {
  const char* name;
  std::string received;
  std::string keys;
};

const std::vector<DecodeCase>& DecodeCases() {
  static const std::vector<DecodeCase> cases = {
      {"plain bytes", "Hello", "Hello"},
      {"doubled IAC is one 0xFF",
       std::string("a\xFF\xFF"
                   "b"),
       std::string("a\xFF"
                   "b")},
      {"WILL ECHO consumed", std::string("\xFF\xFB\x01x"), "x"},
      {"DO, DONT, WONT consumed", std::string("\xFF\xFD\x18\xFF\xFE\x01\xFF\xFC\x03k"), "k"},
      {"option byte 255 consumed", std::string("\xFF\xFD\xFFq"), "q"},
      {"subnegotiation consumed", std::string("\xFF\xFA\x18\x00xterm\xFF\xF0z", 12), "z"},
      {"IAC IAC inside subnegotiation", std::string("\xFF\xFA\x18\xFF\xFF\x01\xFF\xF0y"), "y"},
      {"NOP and GA consumed",
       std::string("\xFF\xF1"
                   "a\xFF\xF9"
                   "b"),
       "ab"},
      {"CR NUL passes for the key decoder", std::string("a\r\0b", 4), std::string("a\r\0b", 4)},
      {"CR LF passes", "a\r\nb", "a\r\nb"},
      {"lone LF and NUL stay", std::string("\n\0", 2), std::string("\n\0", 2)},
      {"CR then IAC IAC", std::string("\r\xFF\xFF"), std::string("\r\xFF")},
      {"high bytes other than IAC stay", std::string("\xB0\xDB\xFE"), std::string("\xB0\xDB\xFE")},
  };
  return cases;
}

TEST(TelnetDecodeTest, TableOfSequences) {
  for (const DecodeCase& c : DecodeCases()) {
    EXPECT_EQ(Decode(c.received), c.keys) << c.name;
  }
}

TEST(TelnetDecodeTest, SplitAtEveryPointGivesTheSameKeys) {
  for (const DecodeCase& c : DecodeCases()) {
    for (size_t cut = 0; cut <= c.received.size(); ++cut) {
      EXPECT_EQ(DecodeInPieces(c.received, {cut}), c.keys) << c.name << " cut at " << cut;
    }
    std::vector<size_t> everyByte;
    // Cuts at 1 up to size - 1 make each piece one byte: four bytes give the cuts 1, 2 and 3.
    for (size_t i = 1; i < c.received.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(DecodeInPieces(c.received, everyByte), c.keys) << c.name << " byte by byte";
  }
}

TEST(TelnetDecodeTest, RandomStreamsDecodeAlikeInAnyPieces) {
  // The fixed seed repeats the same streams on each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  const std::string alphabet = std::string("\xFF\xFB\xFD\xFA\xF0\r\n\0a", 9);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i) bytes.push_back(alphabet[random() % alphabet.size()]);
    std::vector<size_t> cuts;
    for (size_t i = 1; i < length; ++i) {
      if (random() % 3 == 0) cuts.push_back(i);
    }
    // This shows only that both ways agree; which keys are right is settled by the table.
    EXPECT_EQ(DecodeInPieces(bytes, cuts), Decode(bytes));
  }
}

TEST(TelnetDecodeTest, DataAfterCommandsIsNotLost) {
  // The decoder returns to plain data after every kind of command.
  std::string received;
  // The range stops below 250, which opens a subnegotiation, and 251 to 254, which would take the
  // letter as their option byte. Command 240 gives A and 249 gives J.
  for (int command = 240; command <= 249; ++command) {
    received +=
        std::string("\xFF") + static_cast<char>(command) + static_cast<char>('A' + command - 240);
  }
  EXPECT_EQ(Decode(received), "ABCDEFGHIJ");
}

std::string Command(uint8_t verb, uint8_t option) {
  return std::string{static_cast<char>(kTelnetIac), static_cast<char>(verb),
                     static_cast<char>(option)};
}
const uint8_t kWill = kTelnetWill;
const uint8_t kWont = kTelnetWont;
const uint8_t kDo = kTelnetDo;
const uint8_t kDont = kTelnetDont;
const uint8_t kEcho = kTelnetEcho;
const uint8_t kSga = kTelnetSuppressGoAhead;
const uint8_t kBinary = kTelnetBinary;
const uint8_t kTerminalType = 24;
const uint8_t kWindowSize = 31;
const uint8_t kLinemode = 34;

// The answers the decoder sends to the bytes received.
std::string Answers(TelnetDecoder& decoder, const std::string& received) {
  std::string keys;
  std::string replies;
  TelnetDecode(decoder, reinterpret_cast<const uint8_t*>(received.data()), received.size(), &keys,
               &replies);
  return replies;
}

TEST(TelnetNegotiationTest, TheDoorAsksForCharacterModeWithItsOwnEcho) {
  TelnetDecoder decoder;
  std::string out;
  TelnetStartNegotiation(decoder, &out);
  EXPECT_EQ(out, Command(kWill, kEcho) + Command(kWill, kSga) + Command(kDo, kSga));
  // The client's agreement is no request: nothing is answered.
  EXPECT_EQ(Answers(decoder, Command(kDo, kEcho) + Command(kDo, kSga) + Command(kWill, kSga)), "");
  EXPECT_EQ(decoder.us[kEcho], TelnetOption::kYes);
  EXPECT_EQ(decoder.us[kSga], TelnetOption::kYes);
  EXPECT_EQ(decoder.him[kSga], TelnetOption::kYes);
  // Asked again for what is in force: still nothing.
  EXPECT_EQ(Answers(decoder, Command(kDo, kEcho) + Command(kWill, kSga)), "");
}

// Every request in each state of the option: the answer, and where the
// option stands after it.
TEST(TelnetNegotiationTest, RequestsAreAnsweredWithoutLoops) {
  struct Case {
    const char* name;
    std::string received;
    std::string answer;
  };
  const Case cases[] = {
      {"client offers binary", Command(kWill, kBinary), Command(kDo, kBinary)},
      {"client asks for binary", Command(kDo, kBinary), Command(kWill, kBinary)},
      {"binary twice is answered once",
       Command(kDo, kBinary) + Command(kDo, kBinary) + Command(kWill, kBinary) +
           Command(kWill, kBinary),
       Command(kWill, kBinary) + Command(kDo, kBinary)},
      {"client offers its echo", Command(kWill, kEcho), Command(kDont, kEcho)},
      {"refused twice when offered twice", Command(kWill, kEcho) + Command(kWill, kEcho),
       Command(kDont, kEcho) + Command(kDont, kEcho)},
      {"terminal type refused", Command(kWill, kTerminalType), Command(kDont, kTerminalType)},
      {"window size refused", Command(kWill, kWindowSize), Command(kDont, kWindowSize)},
      {"linemode refused", Command(kDo, kLinemode), Command(kWont, kLinemode)},
      {"option 255 refused", Command(kDo, 255), Command(kWont, 255)},
      {"off stays off without an answer", Command(kWont, kTerminalType) + Command(kDont, kLinemode),
       ""},
      {"binary on, then off", Command(kDo, kBinary) + Command(kDont, kBinary),
       Command(kWill, kBinary) + Command(kWont, kBinary)},
      {"echo refused by the client, never asked again",
       Command(kDont, kEcho) + Command(kDont, kEcho), ""},
      {"echo turned off after agreeing",
       Command(kDo, kEcho) + Command(kDont, kEcho) + Command(kDo, kEcho),
       Command(kWont, kEcho) + Command(kWill, kEcho)},
      {"subnegotiation consumed without an answer", std::string("\xFF\xFA\x18\x01\xFF\xF0", 6), ""},
  };
  for (const Case& c : cases) {
    TelnetDecoder decoder;
    std::string start;
    TelnetStartNegotiation(decoder, &start);
    EXPECT_EQ(Answers(decoder, c.received), c.answer) << c.name;
  }
}

// Two ends that both follow the rules, the door and a client that accepts
// or refuses each option at random and sometimes asks for one, settle after
// a few rounds: the talk ends, and the door echoes only when both agree.
TEST(TelnetNegotiationTest, TwoEndsSettleWithoutLooping) {
  std::mt19937 random(1143);
  for (int round = 0; round < 300; ++round) {
    TelnetDecoder door;
    TelnetDecoder client;  // the client's side kept by the same rules
    std::string toClient;
    TelnetStartNegotiation(door, &toClient);
    // The client's own opening: it offers and asks at random.
    std::string toDoor;
    for (uint8_t option : {kBinary, kEcho, kSga, kTerminalType, kWindowSize, kLinemode}) {
      if (random() % 2 == 0) toDoor += Command(random() % 2 == 0 ? kWill : kDo, option);
    }
    int exchanges = 0;
    while (!toClient.empty() || !toDoor.empty()) {
      ASSERT_LT(++exchanges, 20) << "negotiation does not end, round " << round;
      std::string doorSays = Answers(door, toDoor);
      std::string clientSays = Answers(client, toClient);
      toClient = doorSays;
      toDoor = clientSays;
    }
    // Where both agree, they agree on the same thing.
    EXPECT_EQ(door.us[kEcho] == TelnetOption::kYes, client.him[kEcho] == TelnetOption::kYes);
    EXPECT_EQ(door.him[kSga] == TelnetOption::kYes, client.us[kSga] == TelnetOption::kYes);
  }
}

TEST(TelnetEncodeTest, IacIsDoubledAndNothingElseChanges) {
  struct Case {
    std::string sent;
    std::string wire;
  } cases[] = {
      {"abc", "abc"},
      {std::string("\xFF"), std::string("\xFF\xFF")},
      {std::string("x\xFFy\xFF"), std::string("x\xFF\xFFy\xFF\xFF")},
      {std::string("\r\0\n\xFE", 4), std::string("\r\0\n\xFE", 4)},
  };
  for (const Case& c : cases) {
    std::string out;
    for (char ch : c.sent) TelnetEncodeByte(static_cast<uint8_t>(ch), &out);
    EXPECT_EQ(out, c.wire);
    EXPECT_EQ(Decode(out), c.sent);
  }
}

}  // namespace
}  // namespace platform
