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
      {"unlisted after bracket", Esc("[Z"), {27, '[', 'Z'}},
      {"unlisted after O", Esc("OA"), {27, 'O', 'A'}},
      {"escape after bracket", Esc("[") + Esc("[C"), {27, '[', 0, 77}},
      {"other character", Esc("q"), {27, 'q'}},
      {"two escapes", Esc("\x1b"), {27, 27}},
      {"lone escape", Esc(""), {27}},
      {"escape bracket alone", Esc("["), {27, '['}},
      {"escape O alone", Esc("O"), {27, 'O'}},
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

TEST(RemoteKeyDecoderTest, UnlistedFinalIsLeftForAKeyOfItsOwn) {
  RemoteKeyDecoder decoder;
  RemoteKeyFeed(decoder, 27, 0);
  RemoteKeyFeed(decoder, 'O', 0);
  DecodedKeys cut = RemoteKeyFeed(decoder, 'A', 0);
  EXPECT_EQ(cut.status, RemoteKeyStatus::kInvalid);
  ASSERT_EQ(cut.count, 2);
  EXPECT_EQ(cut.keys[0], 27);
  EXPECT_EQ(cut.keys[1], 'O');
  DecodedKeys again = RemoteKeyFeed(decoder, 'A', 0);
  EXPECT_EQ(again.status, RemoteKeyStatus::kComplete);
  ASSERT_EQ(again.count, 1);
  EXPECT_EQ(again.keys[0], 'A');
}

TEST(RemoteKeyDecoderTest, PauseOverWithNothingPendingGivesNothing) {
  RemoteKeyDecoder decoder;
  DecodedKeys nothing = RemoteKeyPauseOver(decoder);
  EXPECT_EQ(nothing.count, 0);
}

// The reader as it was written before the decoder: take a byte; after ESC
// look ahead at what arrived within the pauses, counted from the ESC.
struct TimedByte {
  int64_t atMs;
  uint8_t byte;
};

std::vector<int> LookAheadReader(const std::vector<TimedByte>& stream) {
  auto scanCode = [](uint8_t introducer, uint8_t final) -> int {
    const std::string bracket = "ABCD";
    const std::string oKeys = "xrvtys";
    const int bracketCodes[] = {72, 80, 77, 75};
    const int oCodes[] = {72, 80, 77, 75, 73, 81};
    if (introducer == '[') {
      size_t at = bracket.find(static_cast<char>(final));
      return at == std::string::npos ? 0 : bracketCodes[at];
    }
    size_t at = oKeys.find(static_cast<char>(final));
    return at == std::string::npos ? 0 : oCodes[at];
  };
  std::vector<int> keys;
  size_t next = 0;
  int64_t now = 0;
  auto arrivedBy = [&](int64_t deadline) {
    return next < stream.size() && stream[next].atMs <= deadline;
  };
  while (next < stream.size()) {
    now = std::max(now, stream[next].atMs);
    uint8_t ch = stream[next++].byte;
    if (ch != 27) {
      keys.push_back(ch);
      continue;
    }
    int64_t escAt = now;
    if (!arrivedBy(escAt + 50)) {
      keys.push_back(27);
      now = escAt + 50;
      continue;
    }
    now = std::max(now, stream[next].atMs);
    uint8_t introducer = stream[next++].byte;
    if (introducer != '[' && introducer != 'O') {
      keys.insert(keys.end(), {27, introducer});
      continue;
    }
    if (!arrivedBy(escAt + 100)) {
      keys.insert(keys.end(), {27, introducer});
      now = escAt + 100;
      continue;
    }
    now = std::max(now, stream[next].atMs);
    int code = scanCode(introducer, stream[next].byte);
    if (code == 0) {
      keys.insert(keys.end(), {27, introducer});  // the byte stays for later
      continue;
    }
    ++next;
    keys.insert(keys.end(), {0, code});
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
  const std::string alphabet = "\x1b\x1b\x1b[[OOABCDxrvtysZq~2\r\xff";
  const int64_t gaps[] = {0, 0, 0, 1, 49, 50, 51, 99, 100, 101, 300};
  std::mt19937 random(20261222);
  for (int round = 0; round < 20000; ++round) {
    std::vector<TimedByte> stream;
    int64_t at = 0;
    size_t length = 1 + random() % 12;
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
