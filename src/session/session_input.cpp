// Keys from the local keyboard and the remote caller as one source. The
// caller's bytes go through the key-sequence decoder, which turns a
// terminal's cursor, page and editing keys into the PC's 0 + scan code.
// Waiting blocks in the platform's wait until input arrives or the next
// status minute is due, so the carrier watch and the time limit act on time.
#include "session/session_input.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "session/fossil.h"
#include "session/remote_key_decoder.h"
#include "session/session_info.h"
#include "session/session_status.h"

namespace session {
namespace {

// Characters made from a remote sequence, handed out one per read. They are
// added only to an empty queue, one decoded result at a time.
struct KeyQueue {
  static constexpr int kCapacity = 25;
  uint8_t keys[kCapacity] = {};
  int count = 0;
};
KeyQueue keyQueue;
RemoteKeyDecoder remoteKeys;

void QueueKeys(const DecodedKeys& decoded) {
  for (int i = 0; i < decoded.count && keyQueue.count < KeyQueue::kCapacity; ++i) {
    keyQueue.keys[keyQueue.count++] = decoded.keys[i];
  }
}

uint8_t TakeQueued() {
  uint8_t key = keyQueue.keys[0];
  for (int i = 1; i < keyQueue.count; ++i) keyQueue.keys[i - 1] = keyQueue.keys[i];
  --keyQueue.count;
  return key;
}

// Waits until the caller's next character is there or the deadline has
// passed; true when it is there. The wait ends as soon as the character
// arrives, which decides exactly as a full pause followed by a look would: a
// character there earlier is still there at the deadline.
bool AwaitRemoteChar(int64_t deadlineMs) {
  bool wokenWithoutChar = false;
  for (;;) {
    if (FossilCharReady()) return true;
    int64_t now = platform::MonotonicMs();
    if (now >= deadlineMs) return false;
    // A waiting local key, or a line that has hung up, would end every wait
    // at once; a wake that brought no character may be either: sleep the rest.
    if (wokenWithoutChar || platform::KeyPressed()) {
      platform::Pause(deadlineMs - now);
      return FossilCharReady();
    }
    wokenWithoutChar = platform::WaitForInput(deadlineMs) == platform::WaitResult::kInput;
  }
}

// Gives the caller's next character to the decoder. It is taken from the
// line unless it does not belong to the sequence begun: then it stays there
// and arrives as a key of its own after the keys of that sequence.
void FeedRemoteChar() {
  DecodedKeys decoded = RemoteKeyFeed(remoteKeys, FossilPeekChar(), platform::MonotonicMs());
  if (decoded.status != RemoteKeyStatus::kInvalid) FossilGetChar();
  QueueKeys(decoded);
}

// A sequence has begun: its next character, or what it gives when its pause
// runs out first.
void ContinueRemoteSequence() {
  if (AwaitRemoteChar(remoteKeys.pauseDeadlineMs)) {
    FeedRemoteChar();
  } else {
    QueueKeys(RemoteKeyPauseOver(remoteKeys));
  }
}

}  // namespace

bool SessionKeyWaiting() {
  if (platform::KeyPressed()) return true;
  return !Info().localSession && FossilCharReady();
}

uint8_t SessionReadKey() {
  uint8_t key = 0;
  for (;;) {
    if (keyQueue.count > 0) {
      key = TakeQueued();
      break;
    }
    if (RemoteKeyPending(remoteKeys)) {
      ContinueRemoteSequence();
      continue;
    }
    if (platform::KeyPressed()) {
      key = platform::ReadKey();
      break;
    }
    if (Info().localSession) {
      platform::WaitForInput(-1);  // only a local key can end this wait
      continue;
    }
    if (!FossilCharReady()) {
      SessionUpdateStatus(false);
      // Until input arrives, or the next minute is to be charged and shown.
      if (!FossilCharReady() && !platform::KeyPressed()) {
        platform::WaitForInput(NextStatusMinuteDeadline());
      }
      continue;
    }
    FeedRemoteChar();
  }
  SessionUpdateStatus(false);
  return key;
}

void ResetKeyQueue() {
  keyQueue = KeyQueue{};
  remoteKeys = RemoteKeyDecoder{};
}

}  // namespace session
