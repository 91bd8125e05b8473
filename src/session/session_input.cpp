// Keys from the local keyboard and the remote caller as one source. The
// caller's ANSI and VT100 cursor and page keys become the PC's 0 + scan code.
// Waiting blocks in the platform's wait until input arrives or the next
// status minute is due, so the carrier watch and the time limit act on time.
#include "session/session_input.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_status.h"

namespace session {
namespace {

constexpr uint8_t kEsc = 27;
constexpr int64_t kSequencePauseMs = 50;

constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanPageUp = 73;
constexpr uint8_t kScanPageDown = 81;

// Characters made from a remote sequence, handed out one per read. They are
// added only to an empty queue, two at a time.
struct KeyQueue {
  static constexpr int kCapacity = 25;
  uint8_t keys[kCapacity] = {};
  int count = 0;
};
KeyQueue keyQueue;

void QueuePair(uint8_t first, uint8_t second) {
  keyQueue.keys[0] = first;
  keyQueue.keys[1] = second;
  keyQueue.count = 2;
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
      platform::Delay(deadlineMs - now);
      return FossilCharReady();
    }
    wokenWithoutChar = platform::WaitForInput(deadlineMs) == platform::WaitResult::kInput;
  }
}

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

// The caller sent ESC: the rest of a terminal's key sequence is given 50 ms
// to arrive after the ESC and 50 ms more after its "[" or "O" (the second
// pause counts from the end of the first, as two whole pauses would).
void ReadRemoteEscape() {
  int64_t deadline = platform::MonotonicMs() + kSequencePauseMs;
  if (!AwaitRemoteChar(deadline)) {
    keyQueue.keys[0] = kEsc;
    keyQueue.count = 1;
    return;
  }
  uint8_t introducer = FossilPeekChar();
  if (introducer != '[' && introducer != 'O') {
    QueuePair(kEsc, FossilGetChar());
    return;
  }
  FossilGetChar();
  if (!AwaitRemoteChar(deadline + kSequencePauseMs)) {
    QueuePair(kEsc, introducer);
    return;
  }
  uint8_t final = FossilPeekChar();
  uint8_t scanCode = introducer == '[' ? ScanCodeAfterBracket(final) : ScanCodeAfterO(final);
  if (scanCode == 0) {
    // Not a key of ours: the character stays in the line as a key of its own.
    QueuePair(kEsc, introducer);
    return;
  }
  FossilGetChar();
  QueuePair(0, scanCode);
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
    uint8_t ch = FossilGetChar();
    if (ch != kEsc) {
      key = ch;
      break;
    }
    ReadRemoteEscape();
  }
  SessionUpdateStatus(false);
  return key;
}

void ResetKeyQueue() { keyQueue = KeyQueue{}; }

}  // namespace session
