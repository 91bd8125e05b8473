// The one decoder of key bytes, for the caller's line and the sysop's
// terminal alike, fed one received byte at a time. It makes whole keys in
// BIOS form: every form of Enter (CR, CR LF, CR NUL, a lone LF) is one Enter;
// a NUL with a byte behind it within the pause is the PC's pair of 0 and a
// scan code, as terminals in "doorway" mode send them, and alone is nothing;
// CSI (ESC [ parameters final) and SS3 (ESC O final) sequences of the cursor,
// page, Home, End, Insert, Delete and function keys become their scan codes,
// with or without modifiers, and other complete ones are dropped. The pause
// after each leading byte is the only timer; the decoder keeps its deadline,
// the reader decides when it has passed.
#pragma once

#include <cstdint>

#include "platform/bios_keys.h"

namespace platform {

// Time the rest of a sequence is given after each of its leading bytes.
constexpr int64_t kKeySequencePauseMs = 50;
// The longest sequence kept (ESC and "[" included); also the most keys one
// result can hold.
constexpr int kMaxDecodedKeys = 16;

enum class KeyDecoderState : uint8_t {
  kGround,    // between keys
  kAfterCr,   // a CR gave Enter; a NUL or LF right behind it belongs to it
  kAfterNul,  // NUL taken; a byte within the pause is its scan code
  kAfterEsc,  // ESC taken
  kCsi,       // ESC [ and perhaps parameter bytes taken
  kSs3,       // ESC O taken
};

struct KeyDecoder {
  KeyDecoderState state = KeyDecoderState::kGround;
  uint8_t taken[kMaxDecodedKeys] = {};  // the bytes of the pending sequence
  int takenCount = 0;
  int64_t pauseDeadlineMs = 0;  // while a sequence is pending
};

enum class KeyFeedStatus : uint8_t {
  kComplete,  // the byte was taken and ends a key: keys holds what it gives
              // (nothing for a complete sequence of no key of ours)
  kPartial,   // the byte was taken; the rest may follow until the deadline
  kInvalid,   // the byte does not continue what was begun and was not taken:
              // keys holds what that gives, and the byte is fed again, from
              // the ground state, after those keys
};

struct DecodedKeys {
  KeyFeedStatus status = KeyFeedStatus::kPartial;
  BiosKey keys[kMaxDecodedKeys] = {};
  int count = 0;
};

// Feeds one byte received at nowMs (on the monotonic clock).
DecodedKeys KeyDecoderFeed(KeyDecoder& decoder, uint8_t byte, int64_t nowMs);

// True while a sequence (or a NUL) has begun and its pause is running.
bool KeyDecoderPending(const KeyDecoder& decoder);

// The pause of a pending sequence has run out with nothing more received:
// what the sequence so far gives (status kComplete). Back to the ground state.
DecodedKeys KeyDecoderPauseOver(KeyDecoder& decoder);

// The scan code of a complete CSI or SS3 sequence, given what follows ESC [
// or ESC O (parameters and final byte); 0 for none of ours. Modifier
// parameters are ignored: "1;5B" is Down like "B".
uint8_t CsiScanCode(const uint8_t* body, int length);
uint8_t Ss3ScanCode(uint8_t final);

}  // namespace platform
