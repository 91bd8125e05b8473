// The byte-at-a-time key decoder. After ESC, "[" begins a CSI sequence
// (parameter and intermediate bytes 20h-3Fh, then a final byte 40h-7Eh) and
// "O" an SS3 sequence (one final byte). A complete sequence gives its key or
// nothing; one cut short gives its bytes as keys.
#include "platform/key_decoder.h"

#include <cstddef>

namespace platform {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kNul = 0;

// CSI sequences that end in a letter ("ESC [ A"; "ESC [ 1 ; 5 A" modified).
struct LetterKey {
  uint8_t final;
  uint8_t scanCode;
};
constexpr LetterKey kCsiLetterKeys[] = {
    {'A', kScanUp},   {'B', kScanDown}, {'C', kScanRight},
    {'D', kScanLeft}, {'H', kScanHome}, {'F', kScanEnd},
};

// CSI sequences "ESC [ number ~" ("ESC [ 5 ; 3 ~" modified).
struct NumberedKey {
  int number;
  uint8_t scanCode;
};
constexpr NumberedKey kCsiNumberedKeys[] = {
    {1, kScanHome},    {7, kScanHome},    {4, kScanEnd},      {8, kScanEnd},     {2, kScanInsert},
    {3, kScanDelete},  {5, kScanPageUp},  {6, kScanPageDown}, {11, kScanF1},     {12, kScanF1 + 1},
    {13, kScanF1 + 2}, {14, kScanF1 + 3}, {15, kScanF1 + 4},  {17, kScanF1 + 5}, {18, kScanF1 + 6},
    {19, kScanF1 + 7}, {20, kScanF1 + 8}, {21, kScanF1 + 9},
};

// SS3 sequences of their own ("ESC O x": the keypad's arrows and pages,
// F1 to F4); the cursor, Home and End letters are those of CSI.
constexpr LetterKey kSs3Keys[] = {
    {'x', kScanUp},     {'r', kScanDown},     {'v', kScanRight}, {'t', kScanLeft},
    {'y', kScanPageUp}, {'s', kScanPageDown}, {'P', kScanF1},    {'Q', kScanF1 + 1},
    {'R', kScanF1 + 2}, {'S', kScanF1 + 3},
};

bool IsParameterOrIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

template <size_t N>
uint8_t LetterScanCode(const LetterKey (&keys)[N], uint8_t final) {
  for (const LetterKey& key : keys) {
    if (key.final == final) return key.scanCode;
  }
  return 0;
}

DecodedKeys Partial() { return DecodedKeys{}; }

DecodedKeys Nothing() {
  DecodedKeys result;
  result.status = KeyFeedStatus::kComplete;
  return result;
}

DecodedKeys Single(BiosKey key) {
  DecodedKeys result;
  result.status = KeyFeedStatus::kComplete;
  result.keys[0] = key;
  result.count = 1;
  return result;
}

// The sequence is complete: its key, or nothing when it is none of ours.
DecodedKeys Complete(uint8_t scanCode) {
  return scanCode != 0 ? Single(ExtendedKey(scanCode)) : Nothing();
}

// The bytes taken so far as keys of their own (a NUL alone gives nothing);
// back to the ground state.
DecodedKeys CutShort(KeyDecoder& decoder, KeyFeedStatus status) {
  DecodedKeys result;
  result.status = status;
  if (decoder.state != KeyDecoderState::kAfterNul) {
    for (int i = 0; i < decoder.takenCount; ++i) {
      result.keys[result.count++] = PlainKey(decoder.taken[i]);
    }
  }
  decoder = KeyDecoder{};
  return result;
}

void Take(KeyDecoder& decoder, uint8_t byte) { decoder.taken[decoder.takenCount++] = byte; }

DecodedKeys Begin(KeyDecoder& decoder, KeyDecoderState state, uint8_t byte, int64_t nowMs) {
  decoder.state = state;
  Take(decoder, byte);
  decoder.pauseDeadlineMs = nowMs + kKeySequencePauseMs;
  return Partial();
}

DecodedKeys FromGround(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  switch (byte) {
    case kEsc:
      return Begin(decoder, KeyDecoderState::kAfterEsc, byte, nowMs);
    case kNul:
      return Begin(decoder, KeyDecoderState::kAfterNul, byte, nowMs);
    case kCr:
      decoder.state = KeyDecoderState::kAfterCr;
      return Single(PlainKey(kEnterKey));
    case kLf:
      return Single(PlainKey(kEnterKey));
    default:
      return Single(PlainKey(byte));
  }
}

}  // namespace

uint8_t CsiScanCode(const uint8_t* body, int length) {
  if (length < 1) return 0;
  const uint8_t final = body[length - 1];
  // The first parameter, up to a ";" (what follows it is the modifier).
  int number = 0;
  int digits = 0;
  for (int i = 0; i < length - 1 && body[i] != ';'; ++i) {
    if (body[i] < '0' || body[i] > '9' || digits == 3) return 0;
    number = number * 10 + (body[i] - '0');
    ++digits;
  }
  if (final == '~') {
    for (const NumberedKey& key : kCsiNumberedKeys) {
      if (digits > 0 && key.number == number) return key.scanCode;
    }
    return 0;
  }
  // A letter key carries no number of its own, or 1 before its modifier.
  if (digits > 0 && number != 1) return 0;
  return LetterScanCode(kCsiLetterKeys, final);
}

uint8_t Ss3ScanCode(uint8_t final) {
  const uint8_t scanCode = LetterScanCode(kSs3Keys, final);
  return scanCode != 0 ? scanCode : LetterScanCode(kCsiLetterKeys, final);
}

DecodedKeys KeyDecoderFeed(KeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  switch (decoder.state) {
    case KeyDecoderState::kGround:
      return FromGround(decoder, byte, nowMs);
    case KeyDecoderState::kAfterCr:
      decoder = KeyDecoder{};
      if (byte == kNul || byte == kLf) return Nothing();
      return FromGround(decoder, byte, nowMs);
    case KeyDecoderState::kAfterNul:
      decoder = KeyDecoder{};
      return Single(ExtendedKey(byte));
    case KeyDecoderState::kAfterEsc:
      if (byte == kEsc) {
        // Two Escapes at once are two Escape keys.
        DecodedKeys pair = CutShort(decoder, KeyFeedStatus::kComplete);
        pair.keys[pair.count++] = PlainKey(kEscapeKey);
        return pair;
      }
      if (byte != '[' && byte != 'O') return CutShort(decoder, KeyFeedStatus::kInvalid);
      // The second pause counts from the end of the first, as two whole
      // pauses one after the other would.
      decoder.state = byte == '[' ? KeyDecoderState::kCsi : KeyDecoderState::kSs3;
      Take(decoder, byte);
      decoder.pauseDeadlineMs += kKeySequencePauseMs;
      return Partial();
    case KeyDecoderState::kSs3:
      if (!IsFinal(byte)) return CutShort(decoder, KeyFeedStatus::kInvalid);
      decoder = KeyDecoder{};
      return Complete(Ss3ScanCode(byte));
    case KeyDecoderState::kCsi:
      if (IsFinal(byte)) {
        Take(decoder, byte);
        uint8_t scanCode = CsiScanCode(decoder.taken + 2, decoder.takenCount - 2);
        decoder = KeyDecoder{};
        return Complete(scanCode);
      }
      // A byte that cannot belong to the sequence, or one more than is kept
      // (room is left for the final byte).
      if (!IsParameterOrIntermediate(byte) || decoder.takenCount == kMaxDecodedKeys - 1) {
        return CutShort(decoder, KeyFeedStatus::kInvalid);
      }
      Take(decoder, byte);
      // Each further byte gives the rest another pause from its arrival.
      if (decoder.pauseDeadlineMs < nowMs + kKeySequencePauseMs) {
        decoder.pauseDeadlineMs = nowMs + kKeySequencePauseMs;
      }
      return Partial();
  }
  return Partial();
}

bool KeyDecoderPending(const KeyDecoder& decoder) {
  return decoder.state != KeyDecoderState::kGround && decoder.state != KeyDecoderState::kAfterCr;
}

DecodedKeys KeyDecoderPauseOver(KeyDecoder& decoder) {
  if (!KeyDecoderPending(decoder)) return Nothing();
  return CutShort(decoder, KeyFeedStatus::kComplete);
}

}  // namespace platform
