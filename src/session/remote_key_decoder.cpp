// The byte-at-a-time decoder of the caller's key sequences. ESC, then "[" or
// "O", then one final character from the key table; anything else gives the
// bytes taken so far as keys of their own.
#include "session/remote_key_decoder.h"

namespace session {
namespace {

constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanPageUp = 73;
constexpr uint8_t kScanPageDown = 81;

uint8_t ScanCodeAfterBracket(uint8_t ch) {
  switch (ch) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    default:
      return 0;
  }
}

uint8_t ScanCodeAfterO(uint8_t ch) {
  switch (ch) {
    case 'x':
      return kScanUp;
    case 'r':
      return kScanDown;
    case 'v':
      return kScanRight;
    case 't':
      return kScanLeft;
    case 'y':
      return kScanPageUp;
    case 's':
      return kScanPageDown;
    default:
      return 0;
  }
}

DecodedKeys Keys(RemoteKeyStatus status, int count, uint8_t first = 0, uint8_t second = 0) {
  DecodedKeys result;
  result.status = status;
  result.count = count;
  result.keys[0] = first;
  result.keys[1] = second;
  return result;
}

DecodedKeys Partial() { return Keys(RemoteKeyStatus::kPartial, 0); }

}  // namespace

DecodedKeys RemoteKeyFeed(RemoteKeyDecoder& decoder, uint8_t byte, int64_t nowMs) {
  switch (decoder.state) {
    case RemoteKeyState::kGround:
      if (byte != kKeyEsc) return Keys(RemoteKeyStatus::kComplete, 1, byte);
      decoder.state = RemoteKeyState::kAfterEsc;
      decoder.pauseDeadlineMs = nowMs + kKeySequencePauseMs;
      return Partial();
    case RemoteKeyState::kAfterEsc:
      if (byte != '[' && byte != 'O') {
        decoder = RemoteKeyDecoder{};
        return Keys(RemoteKeyStatus::kComplete, 2, kKeyEsc, byte);
      }
      // The second pause counts from the end of the first, as two whole
      // pauses one after the other would.
      decoder.state = RemoteKeyState::kAfterIntroducer;
      decoder.introducer = byte;
      decoder.pauseDeadlineMs += kKeySequencePauseMs;
      return Partial();
    case RemoteKeyState::kAfterIntroducer: {
      uint8_t introducer = decoder.introducer;
      uint8_t scanCode = introducer == '[' ? ScanCodeAfterBracket(byte) : ScanCodeAfterO(byte);
      decoder = RemoteKeyDecoder{};
      if (scanCode == 0) return Keys(RemoteKeyStatus::kInvalid, 2, kKeyEsc, introducer);
      return Keys(RemoteKeyStatus::kComplete, 2, 0, scanCode);
    }
  }
  return Partial();
}

bool RemoteKeyPending(const RemoteKeyDecoder& decoder) {
  return decoder.state != RemoteKeyState::kGround;
}

DecodedKeys RemoteKeyPauseOver(RemoteKeyDecoder& decoder) {
  RemoteKeyDecoder ended = decoder;
  decoder = RemoteKeyDecoder{};
  switch (ended.state) {
    case RemoteKeyState::kGround:
      break;
    case RemoteKeyState::kAfterEsc:
      return Keys(RemoteKeyStatus::kComplete, 1, kKeyEsc);
    case RemoteKeyState::kAfterIntroducer:
      return Keys(RemoteKeyStatus::kComplete, 2, kKeyEsc, ended.introducer);
  }
  return Keys(RemoteKeyStatus::kComplete, 0);
}

}  // namespace session
