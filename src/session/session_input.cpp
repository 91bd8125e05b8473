// Keys from the local keyboard and the remote caller as one source of whole
// keys. The caller's bytes go through the key decoder, which turns every form
// of Enter into one Enter and a terminal's cursor, page and editing keys into
// the PC's scan codes. Waiting blocks in the platform's wait until input
// arrives, a sequence's pause ends, the caller's deadline or the next status
// minute is due, so the carrier watch and the time limit act on time.
#include "session/session_input.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_status.h"

namespace session {
namespace {

// Keys decoded from the caller's bytes, handed out one per read. They are
// added only to an empty queue, one decoded result at a time.
struct KeyQueue {
  static constexpr int kCapacity = platform::kMaxDecodedKeys;
  platform::BiosKey keys[kCapacity] = {};
  int count = 0;
};
KeyQueue keyQueue;
platform::KeyDecoder remoteKeys;

void QueueKeys(const platform::DecodedKeys& decoded) {
  for (int i = 0; i < decoded.count && keyQueue.count < KeyQueue::kCapacity; ++i) {
    keyQueue.keys[keyQueue.count++] = decoded.keys[i];
  }
}

platform::BiosKey TakeQueued() {
  platform::BiosKey key = keyQueue.keys[0];
  for (int i = 1; i < keyQueue.count; ++i) keyQueue.keys[i - 1] = keyQueue.keys[i];
  --keyQueue.count;
  return key;
}

// Gives the caller's next character to the decoder. It is taken from the
// line unless it does not belong to the sequence begun: then it stays there
// and is fed again, after the keys of that sequence.
void FeedRemoteChar() {
  platform::DecodedKeys decoded =
      platform::KeyDecoderFeed(remoteKeys, FossilPeekChar(), platform::MonotonicMs());
  if (decoded.status != platform::KeyFeedStatus::kInvalid) FossilGetChar();
  QueueKeys(decoded);
}

// Decodes what the caller has sent, without waiting, until a key is queued:
// a sequence whose pause has run out gives what it holds so far. A character
// there when the pause ends still counts as within it.
void DecodeArrived() {
  while (keyQueue.count == 0) {
    if (FossilCharReady()) {
      FeedRemoteChar();
      continue;
    }
    if (!platform::KeyDecoderPending(remoteKeys) ||
        platform::MonotonicMs() < remoteKeys.pauseDeadlineMs) {
      return;
    }
    QueueKeys(platform::KeyDecoderPauseOver(remoteKeys));
  }
}

bool RemoteSession() { return !Info().localSession; }

bool KeyReady() {
  if (keyQueue.count > 0 || platform::KeyPressed()) return true;
  if (!RemoteSession()) return false;
  DecodeArrived();
  return keyQueue.count > 0;
}

// The earliest of two moments, -1 standing for none.
int64_t Earliest(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

bool SessionKeyWaiting() { return KeyReady(); }

bool SessionAwaitKey(int64_t deadlineMs) {
  // An untimed wait of a local session is for the keyboard alone.
  const bool watch = RemoteSession() || deadlineMs >= 0;
  for (;;) {
    if (KeyReady()) return true;
    if (watch) SessionUpdateStatus(false);  // may end the program
    if (deadlineMs >= 0 && platform::MonotonicMs() >= deadlineMs) return false;
    int64_t wake = deadlineMs;
    if (watch) wake = Earliest(wake, NextStatusMinuteDeadline());
    if (RemoteSession() && platform::KeyDecoderPending(remoteKeys)) {
      wake = Earliest(wake, remoteKeys.pauseDeadlineMs);
    }
    platform::WaitForInput(wake);
  }
}

platform::BiosKey SessionReadKey() {
  SessionAwaitKey(-1);
  platform::BiosKey key = keyQueue.count > 0 ? TakeQueued() : platform::ReadBiosKey();
  SessionUpdateStatus(false);
  return key;
}

void ResetKeyQueue() {
  keyQueue = KeyQueue{};
  remoteKeys = platform::KeyDecoder{};
}

}  // namespace session
