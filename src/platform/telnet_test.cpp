// Tests of the telnet decoder and encoder: commands never become keys, CR NUL
// and CR LF become CR, and a sequence split anywhere decodes the same.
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

// Inputs holding a NUL carry an explicit length, as the literal would otherwise end there.
// Literals are split before a or b because a hex escape would take those letters as further
// digits. In CR CR LF the second CR falls through to plain data, is delivered and arms the decoder
// again, so only the LF is dropped.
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
      {"CR NUL is CR", std::string("a\r\0b", 4), "a\rb"},
      {"CR LF is CR", "a\r\nb", "a\rb"},
      {"CR then other byte", "\rx", "\rx"},
      {"CR CR LF", "\r\r\n", "\r\r"},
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
    // Streams with a CR do not survive the round trip: the encoder adds nothing behind a CR, yet
    // the decoder drops a NUL or LF there. CR NUL LF 0xFE would come back as CR LF 0xFE.
    if (c.sent.find('\r') == std::string::npos) {
      EXPECT_EQ(Decode(out), c.sent);
    }
  }
}

}  // namespace
}  // namespace platform
