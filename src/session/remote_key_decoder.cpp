// The byte-at-a-time decoder of the caller's key sequences. After ESC, "["
// begins a CSI sequence (parameter and intermediate bytes 20h-3Fh, then a
// final byte 40h-7Eh) and "O" an SS3 sequence (one final byte). A complete
// sequence gives its key or nothing; one cut short gives its bytes as keys.
#include "session/remote_key_decoder.h"

#include <string_view>

#include "platform/keyboard.h"

namespace session {
namespace {

struct SequenceKey {
  std::string_view body;  // what follows ESC [ or ESC O
  uint8_t scanCode;
};

constexpr SequenceKey kCsiKeys[] = {
    {"A", platform::kScanUp},      {"B", platform::kScanDown},    {"C", platform::kScanRight},
    {"D", platform::kScanLeft},    {"5~", platform::kScanPageUp}, {"6~", platform::kScanPageDown},
    {"H", platform::kScanHome},    {"1~", platform::kScanHome},   {"7~", platform::kScanHome},
    {"F", platform::kScanEnd},     {"4~", platform::kScanEnd},    {"8~", platform::kScanEnd},
    {"2~", platform::kScanInsert}, {"3~", platform::kScanDelete},
};

constexpr SequenceKey kSs3Keys[] = {
    {"x", platform::kScanUp},   {"r", platform::kScanDown},   {"v", platform::kScanRight},
    {"t", platform::kScanLeft}, {"y", platform::kScanPageUp}, {"s", platform::kScanPageDown},
    {"A", platform::kScanUp},   {"B", platform::kScanDown},   {"C", platform::kScanRight},
    {"D", platform::kScanLeft},
};

bool IsParameterOrIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

template <size_t N>
uint8_t ScanCodeOf(const SequenceKey (&keys)[N], std::string_view body) {
  for (const SequenceKey& key : keys) {
    if (key.body == body) return key.scanCode;
  }
  return 0;
}

DecodedKeys Partial() { return DecodedKeys{}; }

DecodedKeys Single(uint8_t key) {
  DecodedKeys result;
  result.status = RemoteKeyStatus::kComplete;
  result.keys[0] = key;
  result.count = 1;
  return result;
}

// The sequence is complete: its key, or nothing when it is none of ours.
DecodedKeys Complete(uint8_t scanCode) {
  DecodedKeys result;
  result.status = RemoteKeyStatus::kComplete;
  if (scanCode != 0) {
    result.keys[0] = 0;
    result.keys[1] = scanCode;
    result.count = 2;
  }
  return result;
}

// The bytes taken so far as keys of their own; back to the ground state.
DecodedKeys CutShort(RemoteKeyDecoder& decoder, RemoteKeyStatus status) {
  DecodedKeys result;
  result.status = status;
  for (int i = 0; i < decoder.takenCount; ++i) result.keys[result.count++] = decoder.taken[i];
  decoder = RemoteKeyDecoder{};
  return result;
}

void Take(RemoteKeyDecoder& decoder, uint8_t byte) { decoder.taken[decoder.takenCount++] = byte; }

std::string_view Body(const RemoteKeyDecoder& decoder) {
  return std::string_view(reinterpret_cast<const char*>(decoder.taken) + 2,
                          static_cast<size_t>(decoder.takenCount - 2));
}

}  // namespace

DecodedKeys RemoteKeyFeed(RemoteKeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  switch (decoder.state) {
    case RemoteKeyState::kGround:
      if (byte != kKeyEsc) return Single(byte);
      decoder.state = RemoteKeyState::kAfterEsc;
      Take(decoder, byte);
      decoder.pauseDeadlineMs = nowMs + kKeySequencePauseMs;
      return Partial();
    case RemoteKeyState::kAfterEsc:
      if (byte != '[' && byte != 'O') {
        DecodedKeys pair = CutShort(decoder, RemoteKeyStatus::kComplete);
        pair.keys[pair.count++] = byte;
        return pair;
      }
      // The second pause counts from the end of the first, as two whole
      // pauses one after the other would.
      decoder.state = byte == '[' ? RemoteKeyState::kCsi : RemoteKeyState::kSs3;
      Take(decoder, byte);
      decoder.pauseDeadlineMs += kKeySequencePauseMs;
      return Partial();
    case RemoteKeyState::kSs3:
      if (!IsFinal(byte)) return CutShort(decoder, RemoteKeyStatus::kInvalid);
      Take(decoder, byte);
      {
        uint8_t scanCode = ScanCodeOf(kSs3Keys, Body(decoder));
        decoder = RemoteKeyDecoder{};
        return Complete(scanCode);
      }
    case RemoteKeyState::kCsi:
      if (IsFinal(byte)) {
        Take(decoder, byte);
        uint8_t scanCode = ScanCodeOf(kCsiKeys, Body(decoder));
        decoder = RemoteKeyDecoder{};
        return Complete(scanCode);
      }
      // A byte that cannot belong to the sequence, or one more than is kept
      // (room is left for the final byte).
      if (!IsParameterOrIntermediate(byte) || decoder.takenCount == kMaxDecodedKeys - 1) {
        return CutShort(decoder, RemoteKeyStatus::kInvalid);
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

bool RemoteKeyPending(const RemoteKeyDecoder& decoder) {
  return decoder.state != RemoteKeyState::kGround;
}

DecodedKeys RemoteKeyPauseOver(RemoteKeyDecoder& decoder) {
  return CutShort(decoder, RemoteKeyStatus::kComplete);
}

}  // namespace session
