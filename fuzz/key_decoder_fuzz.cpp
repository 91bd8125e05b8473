// The caller's key sequences: any byte stream, each byte arriving after a
// pause taken from the input, fed to the decoder as the key reader feeds it.
// A result never holds more keys than it may, a byte refused by a sequence is
// taken from the ground state, and no byte gives more than one key.
#include "fuzz_support.h"
#include "session/remote_key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace session;
  RemoteKeyDecoder decoder;
  int64_t now = 0;
  size_t keys = 0;
  auto take = [&](const DecodedKeys& decoded) {
    fuzz::Require(decoded.count >= 0 && decoded.count <= kMaxDecodedKeys, "decoded key count");
    keys += static_cast<size_t>(decoded.count);
  };
  // Pairs of (pause in milliseconds, byte received).
  for (size_t i = 0; i + 1 < size; i += 2) {
    now += data[i];
    if (RemoteKeyPending(decoder) && now >= decoder.pauseDeadlineMs) {
      DecodedKeys over = RemoteKeyPauseOver(decoder);
      fuzz::Require(over.status == RemoteKeyStatus::kComplete, "pause end is not complete");
      fuzz::Require(!RemoteKeyPending(decoder), "pending after the pause");
      take(over);
    }
    uint8_t byte = data[i + 1];
    DecodedKeys decoded = RemoteKeyFeed(decoder, byte, now);
    take(decoded);
    if (decoded.status == RemoteKeyStatus::kInvalid) {
      fuzz::Require(!RemoteKeyPending(decoder), "a refused byte left a sequence pending");
      DecodedKeys again = RemoteKeyFeed(decoder, byte, now);
      fuzz::Require(again.status != RemoteKeyStatus::kInvalid, "the ground state refused a byte");
      take(again);
    }
    if (RemoteKeyPending(decoder))
      fuzz::Require(decoder.pauseDeadlineMs > now, "a pending sequence without a pause");
  }
  if (RemoteKeyPending(decoder)) take(RemoteKeyPauseOver(decoder));
  fuzz::Require(keys <= size / 2, "more keys than bytes received");
  return 0;
}
