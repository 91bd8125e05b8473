// Tests of the key decoder: every sequence of the key table and every form of
// Enter whole, split at every byte boundary, and with the pause running out
// at every byte; the pause deadlines; and random timed streams checked
// against a reader written the plain way, looking ahead in the stream.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// When a piece of the caller's input arrives, measured against the pause of
// the sequence pending at that moment.
enum class When {
  kAtOnce,      // with the piece before
  kJustInTime,  // at the last moment the pause allows
  kTooLate,     // one millisecond after the pause has run out
};

// A key as one number: a character as itself, an extended key as 256 + its
// scan code.
int Code(BiosKey key) { return IsExtendedKey(key) ? 256 + key.scanCode : key.character; }
constexpr int Ext(int scanCode) { return 256 + scanCode; }

struct Piece {
  When when;
  std::string bytes;
};

// Feeds the pieces as the reader does: a pause that runs out before the next
// byte gives what the sequence so far gives; a byte the decoder leaves is fed
// again after the keys it produced; what is pending at the end runs out.
std::vector<int> DecodePieces(const std::vector<Piece>& pieces) {
  KeyDecoder decoder;
  std::vector<int> keys;
  auto append = [&keys](const DecodedKeys& decoded) {
    EXPECT_LE(decoded.count, kMaxDecodedKeys);
    for (int i = 0; i < decoded.count; ++i) keys.push_back(Code(decoded.keys[i]));
  };
  int64_t now = 1000;
  for (const Piece& piece : pieces) {
    bool pending = KeyDecoderPending(decoder);
    if (piece.when == When::kJustInTime && pending) now = decoder.pauseDeadlineMs;
    if (piece.when == When::kTooLate && pending) now = decoder.pauseDeadlineMs + 1;
    if (piece.when != When::kAtOnce && !pending) now += 1000;
    if (pending && now > decoder.pauseDeadlineMs) append(KeyDecoderPauseOver(decoder));
    for (char ch : piece.bytes) {
      DecodedKeys decoded = KeyDecoderFeed(decoder, static_cast<uint8_t>(ch), now);
      append(decoded);
      if (decoded.status == KeyFeedStatus::kInvalid) {
        EXPECT_FALSE(KeyDecoderPending(decoder));
        DecodedKeys again = KeyDecoderFeed(decoder, static_cast<uint8_t>(ch), now);
        EXPECT_NE(again.status, KeyFeedStatus::kInvalid);
        append(again);
      }
    }
  }
  if (KeyDecoderPending(decoder)) append(KeyDecoderPauseOver(decoder));
  EXPECT_FALSE(KeyDecoderPending(decoder));
  return keys;
}

std::string Esc(const std::string& rest) { return "\x1b" + rest; }

struct SequenceCase {
  const char* name;
  std::string sent;
  std::vector<int> keys;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// The key table, the other forms an ESC can begin, the forms of Enter and
// the NUL pairs.
const std::vector<SequenceCase>& KeyTable() {
  static const std::vector<SequenceCase> table = {
      {"ansi up", Esc("[A"), {Ext(72)}},
      {"ansi down", Esc("[B"), {Ext(80)}},
      {"ansi right", Esc("[C"), {Ext(77)}},
      {"ansi left", Esc("[D"), {Ext(75)}},
      {"vt100 up", Esc("Ox"), {Ext(72)}},
      {"vt100 down", Esc("Or"), {Ext(80)}},
      {"vt100 right", Esc("Ov"), {Ext(77)}},
      {"vt100 left", Esc("Ot"), {Ext(75)}},
      {"vt100 page up", Esc("Oy"), {Ext(73)}},
      {"vt100 page down", Esc("Os"), {Ext(81)}},
      {"application up", Esc("OA"), {Ext(72)}},
      {"application down", Esc("OB"), {Ext(80)}},
      {"application right", Esc("OC"), {Ext(77)}},
      {"application left", Esc("OD"), {Ext(75)}},
      {"application home", Esc("OH"), {Ext(71)}},
      {"application end", Esc("OF"), {Ext(79)}},
      {"page up", Esc("[5~"), {Ext(73)}},
      {"page down", Esc("[6~"), {Ext(81)}},
      {"home", Esc("[H"), {Ext(71)}},
      {"home 1", Esc("[1~"), {Ext(71)}},
      {"home 7", Esc("[7~"), {Ext(71)}},
      {"end", Esc("[F"), {Ext(79)}},
      {"end 4", Esc("[4~"), {Ext(79)}},
      {"end 8", Esc("[8~"), {Ext(79)}},
      {"insert", Esc("[2~"), {Ext(82)}},
      {"delete", Esc("[3~"), {Ext(83)}},
      {"f1", Esc("OP"), {Ext(59)}},
      {"f4", Esc("OS"), {Ext(62)}},
      {"f5", Esc("[15~"), {Ext(63)}},
      {"f10", Esc("[21~"), {Ext(68)}},
      {"control down", Esc("[1;5B"), {Ext(80)}},
      {"shift up", Esc("[1;2A"), {Ext(72)}},
      {"alt page up", Esc("[5;3~"), {Ext(73)}},
      {"control delete", Esc("[3;5~"), {Ext(83)}},
      {"control end", Esc("[1;5F"), {Ext(79)}},
      {"unknown paste start dropped", Esc("[200~") + "b", {'b'}},
      {"back tab dropped", Esc("[Z") + "b", {'b'}},
      {"numbered letter dropped", Esc("[2A") + "b", {'b'}},
      {"unknown number dropped", Esc("[9~") + "b", {'b'}},
      {"private parameters dropped", Esc("[?1;2c") + "b", {'b'}},
      {"unknown ss3 dropped", Esc("Oq") + "b", {'b'}},
      {"control byte cuts csi", Esc("[2\r"), {27, '[', '2', 13}},
      {"escape after bracket", Esc("[") + Esc("[C"), {27, '[', Ext(77)}},
      {"digit cuts ss3", Esc("O5"), {27, 'O', '5'}},
      {"other character", Esc("q"), {27, 'q'}},
      {"two escapes", Esc("\x1b"), {27, 27}},
      {"escape then enter", Esc("\r\n"), {27, 13}},
      {"escape then nul pair", Esc(std::string("\0P", 2)), {27, Ext(80)}},
      {"lone escape", Esc(""), {27}},
      {"escape bracket alone", Esc("["), {27, '['}},
      {"escape O alone", Esc("O"), {27, 'O'}},
      {"csi cut by the pause", Esc("[20"), {27, '[', '2', '0'}},
      {"plain key", "a", {'a'}},
      {"byte 255", "\xff", {255}},
      {"delete byte", "\x7f", {127}},
      {"cr", "\r", {13}},
      {"cr lf", "\r\n", {13}},
      {"cr nul", std::string("\r\0", 2), {13}},
      {"lone lf", "\n", {13}},
      {"two lfs", "\n\n", {13, 13}},
      {"cr cr", "\r\r", {13, 13}},
      {"cr lf lf", "\r\n\n", {13, 13}},
      {"cr nul nul", std::string("\r\0\0", 3), {13}},
      {"cr then key", "\rx", {13, 'x'}},
      {"cr then sequence", "\r" + Esc("[B"), {13, Ext(80)}},
      {"nul pair down", std::string("\0P", 2), {Ext(80)}},
      {"nul pair f1", std::string("\0;", 2), {Ext(59)}},
      {"nul pair of nul", std::string("\0\0", 2), {Ext(0)}},
      {"nul pair of cr", std::string("\0\r", 2), {Ext(13)}},
      {"lone nul", std::string("\0", 1), {}},
  };
  return table;
}

// What the table gives for the start of a sequence cut short by the pause:
// its bytes as keys, nothing for a NUL.
std::vector<int> CutShort(const std::string& start) {
  std::vector<int> keys;
  if (start == std::string(1, '\0')) return keys;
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
    KeyDecoder probe;
    bool pendingAtCut = true;
    for (char ch : start) {
      KeyDecoderFeed(probe, static_cast<uint8_t>(ch), 0);
      pendingAtCut = KeyDecoderPending(probe);
    }
    if (!pendingAtCut || rest.find_first_of(std::string("\x1b\r\n\0", 4)) != std::string::npos)
      continue;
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

TEST(KeyDecoderTest, PausesCountFromTheEscape) {
  KeyDecoder decoder;
  EXPECT_EQ(KeyDecoderFeed(decoder, 27, 500).status, KeyFeedStatus::kPartial);
  EXPECT_EQ(decoder.pauseDeadlineMs, 550);
  // The "[" arrives early: its pause still follows the whole first one.
  EXPECT_EQ(KeyDecoderFeed(decoder, '[', 510).status, KeyFeedStatus::kPartial);
  EXPECT_EQ(decoder.pauseDeadlineMs, 600);
  DecodedKeys up = KeyDecoderFeed(decoder, 'A', 600);
  EXPECT_EQ(up.status, KeyFeedStatus::kComplete);
  EXPECT_FALSE(KeyDecoderPending(decoder));
}

TEST(KeyDecoderTest, ByteThatCannotFollowIsLeftForAKeyOfItsOwn) {
  KeyDecoder decoder;
  KeyDecoderFeed(decoder, 27, 0);
  KeyDecoderFeed(decoder, 'O', 0);
  DecodedKeys cut = KeyDecoderFeed(decoder, '\r', 0);
  EXPECT_EQ(cut.status, KeyFeedStatus::kInvalid);
  ASSERT_EQ(cut.count, 2);
  EXPECT_EQ(Code(cut.keys[0]), 27);
  EXPECT_EQ(Code(cut.keys[1]), 'O');
  DecodedKeys again = KeyDecoderFeed(decoder, '\r', 0);
  EXPECT_EQ(again.status, KeyFeedStatus::kComplete);
  ASSERT_EQ(again.count, 1);
  EXPECT_EQ(Code(again.keys[0]), 13);
}

TEST(KeyDecoderTest, EachParameterByteGivesTheRestAnotherPause) {
  KeyDecoder decoder;
  KeyDecoderFeed(decoder, 27, 0);
  KeyDecoderFeed(decoder, '[', 0);
  EXPECT_EQ(decoder.pauseDeadlineMs, 100);
  KeyDecoderFeed(decoder, '2', 30);
  EXPECT_EQ(decoder.pauseDeadlineMs, 100);  // not shortened
  KeyDecoderFeed(decoder, '0', 90);
  EXPECT_EQ(decoder.pauseDeadlineMs, 140);
  EXPECT_TRUE(KeyDecoderPending(decoder));
}

// A parameter run longer than any key is cut where the kept bytes end; the
// decoder never holds more than it can give back.
TEST(KeyDecoderTest, OverlongSequenceIsCutAtTheLimit) {
  std::string sent = Esc("[") + std::string(20, '1') + "~";
  std::vector<int> want = {27, '['};
  for (int i = 2; i < kMaxDecodedKeys - 1; ++i) want.push_back('1');
  for (size_t i = want.size(); i < sent.size(); ++i) want.push_back(static_cast<uint8_t>(sent[i]));
  EXPECT_EQ(DecodePieces({{When::kAtOnce, sent}}), want);
}

TEST(KeyDecoderTest, PauseOverWithNothingPendingGivesNothing) {
  KeyDecoder decoder;
  DecodedKeys nothing = KeyDecoderPauseOver(decoder);
  EXPECT_EQ(nothing.count, 0);
}

// A reader written the plain way: take a byte; a CR is Enter and takes a NUL
// or LF right behind it along; a LF is Enter; after a NUL or an ESC look
// ahead at what arrived within the pauses (counted from the ESC, then from
// each parameter byte) and match the whole sequence against the key lists.
struct TimedByte {
  int64_t atMs;
  uint8_t byte;
};

// The scan code of a whole sequence after ESC, its modifier ignored.
int ScanCodeOfSequence(const std::string& sequence) {
  static const std::vector<std::pair<std::string, int>> keys = {
      {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},   {"[F", 79},
      {"[1~", 71},  {"[7~", 71},  {"[4~", 79},  {"[8~", 79},  {"[2~", 82},  {"[3~", 83},
      {"[5~", 73},  {"[6~", 81},  {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62},
      {"[15~", 63}, {"[17~", 64}, {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68},
      {"Ox", 72},   {"Or", 80},   {"Ov", 77},   {"Ot", 75},   {"Oy", 73},   {"Os", 81},
      {"OA", 72},   {"OB", 80},   {"OC", 77},   {"OD", 75},   {"OH", 71},   {"OF", 79},
      {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},
  };
  std::string plain = sequence;
  if (sequence[0] == '[') {
    const char final = sequence.back();
    const std::string parameters = sequence.substr(1, sequence.size() - 2);
    const std::string number = parameters.substr(0, parameters.find(';'));
    if (number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int value = number.empty() ? -1 : std::stoi(number);
    if (final == '~') {
      plain = "[" + std::to_string(value) + "~";
    } else {
      if (value != -1 && value != 1) return 0;
      plain = std::string("[") + final;
    }
  }
  for (const auto& [text, code] : keys) {
    if (text == plain) return code;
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
    if (ch == '\r') {
      keys.push_back(13);
      if (next < stream.size() && (stream[next].byte == 0 || stream[next].byte == '\n')) ++next;
      continue;
    }
    if (ch == '\n') {
      keys.push_back(13);
      continue;
    }
    if (ch == 0) {
      if (arrivedBy(now + 50)) {
        now = std::max(now, stream[next].atMs);
        keys.push_back(Ext(stream[next++].byte));
      } else {
        now += 50;
      }
      continue;
    }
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
    uint8_t introducer = stream[next].byte;
    if (introducer == 27) {
      ++next;
      keys.insert(keys.end(), {27, 27});
      continue;
    }
    if (introducer != '[' && introducer != 'O') {
      keys.push_back(27);  // the byte is a key of its own
      continue;
    }
    ++next;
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
        if (code != 0) keys.push_back(Ext(code));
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
  KeyDecoder decoder;
  std::vector<int> keys;
  auto append = [&keys](const DecodedKeys& decoded) {
    for (int i = 0; i < decoded.count; ++i) keys.push_back(Code(decoded.keys[i]));
  };
  int64_t now = 0;
  for (const TimedByte& timed : stream) {
    now = std::max(now, timed.atMs);
    if (KeyDecoderPending(decoder) && now > decoder.pauseDeadlineMs) {
      append(KeyDecoderPauseOver(decoder));
    }
    DecodedKeys decoded = KeyDecoderFeed(decoder, timed.byte, now);
    append(decoded);
    if (decoded.status == KeyFeedStatus::kInvalid) append(KeyDecoderFeed(decoder, timed.byte, now));
  }
  if (KeyDecoderPending(decoder)) append(KeyDecoderPauseOver(decoder));
  return keys;
}

TEST(KeyDecoderTest, RandomTimedStreamsDecodeAsTheLookAheadReader) {
  const std::string alphabet =
      std::string("\x1b\x1b\x1b\x1b[[[OOABCDHFPxrvtysZq~~~1234567890;;\r\r\n\0\0\xff", 45);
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
}  // namespace platform
