// The caller's key sequences decoded one received byte at a time: whole CSI
// (ESC [ parameters final) and SS3 (ESC O final) sequences; those of the
// cursor, page, Home, End, Insert and Delete keys become the PC's 0 + scan
// code, other complete ones are dropped. The pause after each leading byte
// is the only timer; the decoder keeps its deadline, the reader decides when
// it has passed.
#pragma once

#include <cstdint>

namespace session {

constexpr uint8_t kKeyEsc = 27;
// Time the rest of a sequence is given after each of its leading bytes.
constexpr int64_t kKeySequencePauseMs = 50;
// The longest sequence kept (ESC and "[" included); also the most keys one
// result can hold.
constexpr int kMaxDecodedKeys = 16;

enum class RemoteKeyState : uint8_t {
  kGround,    // between keys
  kAfterEsc,  // ESC taken
  kCsi,       // ESC [ and perhaps parameter bytes taken
  kSs3,       // ESC O taken
};

struct RemoteKeyDecoder {
  RemoteKeyState state = RemoteKeyState::kGround;
  uint8_t taken[kMaxDecodedKeys] = {};  // the bytes of the pending sequence
  int takenCount = 0;
  int64_t pauseDeadlineMs = 0;  // while a sequence is pending
};

enum class RemoteKeyStatus : uint8_t {
  kComplete,  // the byte was taken and ends a key: keys holds what it gives
              // (nothing for a complete sequence of no key of ours)
  kPartial,   // the byte was taken; the rest may follow until the deadline
  kInvalid,   // the byte does not continue the sequence and was not taken:
              // keys holds what the sequence so far gives, and the byte is
              // fed again, from the ground state, after those keys
};

struct DecodedKeys {
  RemoteKeyStatus status = RemoteKeyStatus::kPartial;
  uint8_t keys[kMaxDecodedKeys] = {};
  int count = 0;
};

// Feeds one byte received at nowMs (on the monotonic clock).
DecodedKeys RemoteKeyFeed(RemoteKeyDecoder& decoder, uint8_t byte, int64_t nowMs);

// True while a sequence has begun and its pause is running.
bool RemoteKeyPending(const RemoteKeyDecoder& decoder);

// The pause of a pending sequence has run out with nothing more received:
// what the sequence so far gives (status kComplete). Back to the ground state.
DecodedKeys RemoteKeyPauseOver(RemoteKeyDecoder& decoder);

}  // namespace session
