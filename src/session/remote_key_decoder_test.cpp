// Tests of the caller's key-sequence decoder: every sequence of the key table
// whole, split at every byte boundary, and with the pause running out at
// every byte; the pause deadlines; and random timed streams checked against a
// reader written the plain way, looking ahead in the stream.
#include "session/remote_key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace session {
namespace {

// When a piece of the caller's input arrives, measured against the pause of
// the sequence pending at that moment.
enum class When {
  kAtOnce,      // with the piece before
  kJustInTime,  // at the last moment the pause allows
  kTooLate,     // one millisecond after the pause has run out
};

struct Piece {
  When when;
  std::string bytes;
};

// Feeds the pieces as the reader does: a pause that runs out before the next
// byte gives what the sequence so far gives; a byte the decoder leaves is fed
// again after the keys it produced; what is pending at the end runs out.
std::vector<int> DecodePieces(const std::vector<Piece>& pieces) {
  RemoteKeyDecoder decoder;
  std::vector<int> keys;
  auto append = [&keys](const DecodedKeys& decoded) {
    EXPECT_LE(decoded.count, kMaxDecodedKeys);
    for (int i = 0; i < decoded.count; ++i) keys.push_back(decoded.keys[i]);
  };
  int64_t now = 1000;
  for (const Piece& piece : pieces) {
    bool pending = RemoteKeyPending(decoder);
    if (piece.when == When::kJustInTime && pending) now = decoder.pauseDeadlineMs;
    if (piece.when == When::kTooLate && pending) now = decoder.pauseDeadlineMs + 1;
    if (piece.when != When::kAtOnce && !pending) now += 1000;
    if (pending && now > decoder.pauseDeadlineMs) append(RemoteKeyPauseOver(decoder));
    for (char ch : piece.bytes) {
      DecodedKeys decoded = RemoteKeyFeed(decoder, static_cast<uint8_t>(ch), now);
      append(decoded);
      if (decoded.status == RemoteKeyStatus::kInvalid) {
        EXPECT_FALSE(RemoteKeyPending(decoder));
        DecodedKeys again = RemoteKeyFeed(decoder, static_cast<uint8_t>(ch), now);
        EXPECT_NE(again.status, RemoteKeyStatus::kInvalid);
        append(again);
      }
    }
  }
  if (RemoteKeyPending(decoder)) append(RemoteKeyPauseOver(decoder));
  EXPECT_FALSE(RemoteKeyPending(decoder));
  return keys;
}

std::string Esc(const std::string& rest) { return "\x1b" + rest; }

struct SequenceCase {
  const char* name;
  std::string sent;
  std::vector<int> keys;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// The key table, and the other forms an ESC can begin.
const std::vector<SequenceCase>& KeyTable() {
  static const std::vector<SequenceCase> table = {
      {"ansi up", Esc("[A"), {0, 72}},
      {"ansi down", Esc("[B"), {0, 80}},
      {"ansi right", Esc("[C"), {0, 77}},
      {"ansi left", Esc("[D"), {0, 75}},
      {"vt100 up", Esc("Ox"), {0, 72}},
      {"vt100 down", Esc("Or"), {0, 80}},
      {"vt100 right", Esc("Ov"), {0, 77}},
      {"vt100 left", Esc("Ot"), {0, 75}},
      {"vt100 page up", Esc("Oy"), {0, 73}},
      {"vt100 page down", Esc("Os"), {0, 81}},
      {"application up", Esc("OA"), {0, 72}},
      {"application down", Esc("OB"), {0, 80}},
      {"application right", Esc("OC"), {0, 77}},
      {"application left", Esc("OD"), {0, 75}},
      {"page up", Esc("[5~"), {0, 73}},
      {"page down", Esc("[6~"), {0, 81}},
      {"home", Esc("[H"), {0, 71}},
      {"home 1", Esc("[1~"), {0, 71}},
      {"home 7", Esc("[7~"), {0, 71}},
      {"end", Esc("[F"), {0, 79}},
      {"end 4", Esc("[4~"), {0, 79}},
      {"end 8", Esc("[8~"), {0, 79}},
      {"insert", Esc("[2~"), {0, 82}},
      {"delete", Esc("[3~"), {0, 83}},
      {"unknown paste start dropped", Esc("[200~") + "b", {'b'}},
      {"back tab dropped", Esc("[Z") + "b", {'b'}},
      {"modified up dropped", Esc("[1;5A") + "b", {'b'}},
      {"unknown number dropped", Esc("[9~") + "b", {'b'}},
      {"unknown ss3 dropped", Esc("OQ") + "b", {'b'}},
      {"control byte cuts csi", Esc("[2\r"), {27, '[', '2', '\r'}},
      {"escape after bracket", Esc("[") + Esc("[C"), {27, '[', 0, 77}},
      {"digit cuts ss3", Esc("O5"), {27, 'O', '5'}},
      {"other character", Esc("q"), {27, 'q'}},
      {"two escapes", Esc("\x1b"), {27, 27}},
      {"lone escape", Esc(""), {27}},
      {"escape bracket alone", Esc("["), {27, '['}},
      {"escape O alone", Esc("O"), {27, 'O'}},
      {"csi cut by the pause", Esc("[20"), {27, '[', '2', '0'}},
      {"plain key", "a", {'a'}},
      {"byte 255", "\xff", {255}},
  };
  return table;
}

// What the table gives for the start of a sequence cut short by the pause.
std::vector<int> CutShort(const std::string& start) {
  std::vector<int> keys;
  for (char ch : start) keys.push_back(static_cast<uint8_t>(ch));
  return keys;
}

class KeyTableTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeyTableTest, WholeSequence) {
  EXPECT_EQ(DecodePieces({{When::kAtOnce, GetParam().sent}}), GetParam().keys);
}

TEST_P(KeyTableTest, SplitAtEveryByteBoundary) {
  const SequenceCase& c = GetParam();
  for (size_t cut = 1; cut < c.sent.size(); ++cut) {
    for (When when : {When::kAtOnce, When::kJustInTime}) {
      SCOPED_TRACE("cut after byte " + std::to_string(cut));
      EXPECT_EQ(DecodePieces({{When::kAtOnce, c.sent.substr(0, cut)}, {when, c.sent.substr(cut)}}),
                c.keys);
    }
  }
}

TEST_P(KeyTableTest, EveryByteInAPieceOfItsOwnJustInTime) {
  const SequenceCase& c = GetParam();
  std::vector<Piece> pieces;
  for (char ch : c.sent) pieces.push_back({When::kJustInTime, std::string(1, ch)});
  EXPECT_EQ(DecodePieces(pieces), c.keys);
}

// The pause runs out after each leading byte of a sequence in turn: the bytes
// before give what the table gives for them, the rest are keys of their own.
TEST_P(KeyTableTest, PauseRunsOutAtEveryByte) {
  const SequenceCase& c = GetParam();
  for (size_t cut = 1; cut < c.sent.size(); ++cut) {
    std::string start = c.sent.substr(0, cut);
    std::string rest = c.sent.substr(cut);
    RemoteKeyDecoder probe;
    bool pendingAtCut = true;
    for (char ch : start) {
      RemoteKeyFeed(probe, static_cast<uint8_t>(ch), 0);
      pendingAtCut = RemoteKeyPending(probe);
    }
    if (!pendingAtCut || rest.find('\x1b') != std::string::npos) continue;
    SCOPED_TRACE("pause over after byte " + std::to_string(cut));
    std::vector<int> want = CutShort(start);
    for (char ch : rest) want.push_back(static_cast<uint8_t>(ch));
    EXPECT_EQ(DecodePieces({{When::kAtOnce, start}, {When::kTooLate, rest}}), want);
  }
}

std::string CaseName(const ::testing::TestParamInfo<SequenceCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p) {
    if (*p != ' ') name += *p;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyTableTest, ::testing::ValuesIn(KeyTable()), CaseName);

TEST(RemoteKeyDecoderTest, PausesCountFromTheEscape) {
  RemoteKeyDecoder decoder;
  EXPECT_EQ(RemoteKeyFeed(decoder, 27, 500).status, RemoteKeyStatus::kPartial);
  EXPECT_EQ(decoder.pauseDeadlineMs, 550);
  // The "[" arrives early: its pause still follows the whole first one.
  EXPECT_EQ(RemoteKeyFeed(decoder, '[', 510).status, RemoteKeyStatus::kPartial);
  EXPECT_EQ(decoder.pauseDeadlineMs, 600);
  DecodedKeys up = RemoteKeyFeed(decoder, 'A', 600);
  EXPECT_EQ(up.status, RemoteKeyStatus::kComplete);
  EXPECT_FALSE(RemoteKeyPending(decoder));
}

TEST(RemoteKeyDecoderTest, ByteThatCannotFollowIsLeftForAKeyOfItsOwn) {
  RemoteKeyDecoder decoder;
  RemoteKeyFeed(decoder, 27, 0);
  RemoteKeyFeed(decoder, 'O', 0);
  DecodedKeys cut = RemoteKeyFeed(decoder, '\r', 0);
  EXPECT_EQ(cut.status, RemoteKeyStatus::kInvalid);
  ASSERT_EQ(cut.count, 2);
  EXPECT_EQ(cut.keys[0], 27);
  EXPECT_EQ(cut.keys[1], 'O');
  DecodedKeys again = RemoteKeyFeed(decoder, '\r', 0);
  EXPECT_EQ(again.status, RemoteKeyStatus::kComplete);
  ASSERT_EQ(again.count, 1);
  EXPECT_EQ(again.keys[0], '\r');
}

TEST(RemoteKeyDecoderTest, EachParameterByteGivesTheRestAnotherPause) {
  RemoteKeyDecoder decoder;
  RemoteKeyFeed(decoder, 27, 0);
  RemoteKeyFeed(decoder, '[', 0);
  EXPECT_EQ(decoder.pauseDeadlineMs, 100);
  RemoteKeyFeed(decoder, '2', 30);
  EXPECT_EQ(decoder.pauseDeadlineMs, 100);  // not shortened
  RemoteKeyFeed(decoder, '0', 90);
  EXPECT_EQ(decoder.pauseDeadlineMs, 140);
  EXPECT_TRUE(RemoteKeyPending(decoder));
}

// A parameter run longer than any key is cut where the kept bytes end; the
// decoder never holds more than it can give back.
TEST(RemoteKeyDecoderTest, OverlongSequenceIsCutAtTheLimit) {
  std::string sent = Esc("[") + std::string(20, '1') + "~";
  std::vector<int> want = {27, '['};
  for (int i = 2; i < kMaxDecodedKeys - 1; ++i) want.push_back('1');
  for (size_t i = want.size(); i < sent.size(); ++i) want.push_back(static_cast<uint8_t>(sent[i]));
  EXPECT_EQ(DecodePieces({{When::kAtOnce, sent}}), want);
}

TEST(RemoteKeyDecoderTest, PauseOverWithNothingPendingGivesNothing) {
  RemoteKeyDecoder decoder;
  DecodedKeys nothing = RemoteKeyPauseOver(decoder);
  EXPECT_EQ(nothing.count, 0);
}

// A reader written the plain way: take a byte; after ESC look ahead at what
// arrived within the pauses (counted from the ESC, then from each parameter
// byte) and match the whole sequence against the key lists.
struct TimedByte {
  int64_t atMs;
  uint8_t byte;
};

int ScanCodeOfSequence(const std::string& sequence) {
  static const std::vector<std::pair<std::string, int>> keys = {
      {"[A", 72},  {"[B", 80},  {"[C", 77},  {"[D", 75}, {"[5~", 73}, {"[6~", 81},
      {"[H", 71},  {"[1~", 71}, {"[7~", 71}, {"[F", 79}, {"[4~", 79}, {"[8~", 79},
      {"[2~", 82}, {"[3~", 83}, {"Ox", 72},  {"Or", 80}, {"Ov", 77},  {"Ot", 75},
      {"Oy", 73},  {"Os", 81},  {"OA", 72},  {"OB", 80}, {"OC", 77},  {"OD", 75},
  };
  for (const auto& [text, code] : keys) {
    if (text == sequence) return code;
  }
  return 0;
}

std::vector<int> LookAheadReader(const std::vector<TimedByte>& stream) {
  std::vector<int> keys;
  size_t next = 0;
  int64_t now = 0;
  auto arrivedBy = [&](int64_t deadline) {
    return next < stream.size() && stream[next].atMs <= deadline;
  };
  auto giveTaken = [&keys](const std::string& taken) {
    keys.push_back(27);
    for (char ch : taken) keys.push_back(static_cast<uint8_t>(ch));
  };
  while (next < stream.size()) {
    now = std::max(now, stream[next].atMs);
    uint8_t ch = stream[next++].byte;
    if (ch != 27) {
      keys.push_back(ch);
      continue;
    }
    int64_t deadline = now + 50;
    if (!arrivedBy(deadline)) {
      keys.push_back(27);
      now = deadline;
      continue;
    }
    now = std::max(now, stream[next].atMs);
    uint8_t introducer = stream[next++].byte;
    if (introducer != '[' && introducer != 'O') {
      keys.insert(keys.end(), {27, introducer});
      continue;
    }
    deadline += 50;
    std::string taken(1, static_cast<char>(introducer));
    for (;;) {
      if (!arrivedBy(deadline)) {
        giveTaken(taken);
        now = deadline;
        break;
      }
      now = std::max(now, stream[next].atMs);
      uint8_t byte = stream[next].byte;
      bool final = byte >= 0x40 && byte <= 0x7E;
      bool parameter = introducer == '[' && byte >= 0x20 && byte <= 0x3F;
      if (final) {
        ++next;
        int code = ScanCodeOfSequence(taken + static_cast<char>(byte));
        if (code != 0) keys.insert(keys.end(), {0, code});
        break;
      }
      if (!parameter || taken.size() + 1 == kMaxDecodedKeys - 1) {
        giveTaken(taken);  // the byte stays for later
        break;
      }
      ++next;
      taken += static_cast<char>(byte);
      deadline = std::max(deadline, now + 50);
    }
  }
  return keys;
}

std::vector<int> DecodeTimed(const std::vector<TimedByte>& stream) {
  RemoteKeyDecoder decoder;
  std::vector<int> keys;
  auto append = [&keys](const DecodedKeys& decoded) {
    for (int i = 0; i < decoded.count; ++i) keys.push_back(decoded.keys[i]);
  };
  int64_t now = 0;
  for (const TimedByte& timed : stream) {
    now = std::max(now, timed.atMs);
    if (RemoteKeyPending(decoder) && now > decoder.pauseDeadlineMs) {
      append(RemoteKeyPauseOver(decoder));
    }
    DecodedKeys decoded = RemoteKeyFeed(decoder, timed.byte, now);
    append(decoded);
    if (decoded.status == RemoteKeyStatus::kInvalid)
      append(RemoteKeyFeed(decoder, timed.byte, now));
  }
  if (RemoteKeyPending(decoder)) append(RemoteKeyPauseOver(decoder));
  return keys;
}

TEST(RemoteKeyDecoderTest, RandomTimedStreamsDecodeAsTheLookAheadReader) {
  const std::string alphabet = "\x1b\x1b\x1b\x1b[[[OOABCDHFxrvtysZq~~~1234567890;\r\xff";
  const int64_t gaps[] = {0, 0, 0, 1, 49, 50, 51, 99, 100, 101, 300};
  std::mt19937 random(20261222);
  for (int round = 0; round < 20000; ++round) {
    std::vector<TimedByte> stream;
    int64_t at = 0;
    size_t length = 1 + random() % 24;
    for (size_t i = 0; i < length; ++i) {
      at += gaps[random() % std::size(gaps)];
      stream.push_back({at, static_cast<uint8_t>(alphabet[random() % alphabet.size()])});
    }
    std::vector<int> want = LookAheadReader(stream);
    std::vector<int> got = DecodeTimed(stream);
    if (got != want) {
      std::string shown;
      for (const TimedByte& timed : stream) {
        shown += std::to_string(timed.atMs) + ":" + std::to_string(timed.byte) + " ";
      }
      FAIL() << "stream " << shown;
    }
  }
}

}  // namespace
}  // namespace session
