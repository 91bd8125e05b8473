// The key decoder of both keyboards: any byte stream, each byte arriving
// after a pause taken from the input, fed to the decoder as the key reader
// feeds it. A result never holds more keys than it may, a byte refused by a
// sequence is taken from the ground state, no byte gives more than one key,
// a CR gives Enter at once with no pause pending behind it, and a NUL or LF
// right behind a CR gives nothing.
#include "fuzz_support.h"
#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  KeyDecoder decoder;
  int64_t now = 0;
  size_t keys = 0;
  auto take = [&](const DecodedKeys& decoded) {
    fuzz::Require(decoded.count >= 0 && decoded.count <= kMaxDecodedKeys, "decoded key count");
    keys += static_cast<size_t>(decoded.count);
  };
  // Pairs of (pause in milliseconds, byte received).
  for (size_t i = 0; i + 1 < size; i += 2) {
    now += data[i];
    if (KeyDecoderPending(decoder) && now >= decoder.pauseDeadlineMs) {
      DecodedKeys over = KeyDecoderPauseOver(decoder);
      fuzz::Require(over.status == KeyFeedStatus::kComplete, "pause end is not complete");
      fuzz::Require(!KeyDecoderPending(decoder), "pending after the pause");
      take(over);
    }
    const bool afterCr = decoder.state == KeyDecoderState::kAfterCr;
    uint8_t byte = data[i + 1];
    DecodedKeys decoded = KeyDecoderFeed(decoder, byte, now);
    take(decoded);
    if (afterCr && (byte == 0 || byte == '\n')) {
      fuzz::Require(decoded.status == KeyFeedStatus::kComplete && decoded.count == 0,
                    "the NUL or LF of a CR gave a key");
    }
    if (decoded.status == KeyFeedStatus::kInvalid) {
      fuzz::Require(!KeyDecoderPending(decoder), "a refused byte left a sequence pending");
      DecodedKeys again = KeyDecoderFeed(decoder, byte, now);
      fuzz::Require(again.status != KeyFeedStatus::kInvalid, "the ground state refused a byte");
      take(again);
      decoded = again;
    }
    if (decoder.state == KeyDecoderState::kAfterCr) {
      fuzz::Require(decoded.count == 1 && IsPlainKey(decoded.keys[decoded.count - 1], kEnterKey),
                    "a CR gave no Enter");
      fuzz::Require(!KeyDecoderPending(decoder), "a CR left a pause pending");
    }
    if (KeyDecoderPending(decoder))
      fuzz::Require(decoder.pauseDeadlineMs > now, "a pending sequence without a pause");
  }
  if (KeyDecoderPending(decoder)) take(KeyDecoderPauseOver(decoder));
  fuzz::Require(keys <= size / 2, "more keys than bytes received");
  return 0;
}
