// The local keyboard in BIOS form, fed by the sysop's terminal. The
// terminal's bytes go through the same key decoder as the caller's (ncurses
// keypad decoding is off), so the special keys give the same scan codes
// whatever the terminal description lists: Home, End, Insert, Delete, the
// page and cursor keys in their CSI and SS3 forms with or without modifiers,
// F1 to F10; unknown sequences are dropped whole, and a lone Escape is Escape
// after the pause. Enter 13, Escape 27, DEL and BS both Backspace 8, typed
// characters as their code page 437 byte.
#include "platform/keyboard.h"

#include <curses.h>
#include <poll.h>

#include <deque>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/console_terminal.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/wait.h"

namespace platform {
namespace {

struct Keyboard {
  std::deque<uint8_t> pushed;  // test keys in BIOS byte form, delivered first
  std::deque<BiosKey> typed;   // keys decoded from the terminal
  KeyDecoder decoder;          // the terminal's key sequence begun
  int pendingScanCode = -1;    // the second half of an extended key read by ReadKey
  bool attached = false;
  bool inputClosed = false;  // the terminal hung up
};

Keyboard keyboard;

void Take(const DecodedKeys& decoded) {
  for (int i = 0; i < decoded.count; ++i) {
    BiosKey key = decoded.keys[i];
    // A NUL pair of scan code 0 is no key of the keyboard's.
    if (IsExtendedKey(key) && key.scanCode == 0) continue;
    keyboard.typed.push_back(key);
  }
}

// A key sequence whose pause has run out gives what it holds so far.
void EndPauseIfOver() {
  if (KeyDecoderPending(keyboard.decoder) && MonotonicMs() >= keyboard.decoder.pauseDeadlineMs) {
    Take(KeyDecoderPauseOver(keyboard.decoder));
  }
}

void FeedByte(uint8_t byte) {
  // Both of the bytes terminals send for the Backspace key are Backspace.
  if (byte == kDeleteKey) byte = kBackspaceKey;
  const int64_t now = MonotonicMs();
  DecodedKeys decoded = KeyDecoderFeed(keyboard.decoder, byte, now);
  Take(decoded);
  if (decoded.status == KeyFeedStatus::kInvalid) Take(KeyDecoderFeed(keyboard.decoder, byte, now));
}

void TakeCharacter(wint_t ch) {
  if (ch < 0x80) {
    FeedByte(static_cast<uint8_t>(ch));
    return;
  }
  // A character beyond ASCII ends what was begun and is a key of its own (its
  // code page 437 byte is never read as a control byte).
  Take(KeyDecoderPauseOver(keyboard.decoder));
  keyboard.decoder = KeyDecoder{};
  uint8_t byte = UnicodeToCp437(static_cast<char32_t>(ch));
  if (byte != 0) keyboard.typed.push_back(PlainKey(byte));
}

// Moves every byte the terminal has delivered into the decoder; never blocks.
bool PumpTerminal() {
  if (!ConsoleHasTerminal() || keyboard.inputClosed) return false;
  bool any = false;
  for (;;) {
    wint_t key = 0;
    int kind = get_wch(&key);
    if (kind == ERR) break;
    any = true;
    if (kind != KEY_CODE_YES) {
      TakeCharacter(key);
    } else if (key == KEY_RESIZE) {
      ConsoleNoteResize();
    }
  }
  return any;
}

bool HasKey() {
  EndPauseIfOver();
  return keyboard.pendingScanCode >= 0 || !keyboard.pushed.empty() || !keyboard.typed.empty();
}

int KeyboardFd() { return keyboard.inputClosed ? -1 : ConsoleInputFd(); }

// While a sequence is pending, a wait looks again when its pause is over.
int64_t PauseCheckPeriod() {
  if (!KeyDecoderPending(keyboard.decoder)) return -1;
  int64_t rest = keyboard.decoder.pauseDeadlineMs - MonotonicMs();
  return rest > 0 ? rest : 0;
}

// poll() saw the terminal readable: take the keys; when there were none and
// the terminal has hung up, stop polling it (it would report forever).
void OnTerminalReadable() {
  if (PumpTerminal()) return;
  int fd = ConsoleInputFd();
  if (fd < 0) return;
  pollfd probe{fd, POLLIN, 0};
  if (poll(&probe, 1, 0) == 1 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    keyboard.inputClosed = true;
  }
}

// The next whole key when one is there; false otherwise.
bool TakeKey(BiosKey* key) {
  if (keyboard.pendingScanCode >= 0) {
    *key = ExtendedKey(static_cast<uint8_t>(keyboard.pendingScanCode));
    keyboard.pendingScanCode = -1;
    return true;
  }
  if (!keyboard.pushed.empty()) {
    uint8_t byte = keyboard.pushed.front();
    keyboard.pushed.pop_front();
    if (byte == kExtendedKey && !keyboard.pushed.empty()) {
      *key = ExtendedKey(keyboard.pushed.front());
      keyboard.pushed.pop_front();
    } else {
      *key = PlainKey(byte);
    }
    return true;
  }
  if (keyboard.typed.empty()) PumpTerminal();
  EndPauseIfOver();
  if (keyboard.typed.empty()) return false;
  *key = keyboard.typed.front();
  keyboard.typed.pop_front();
  return true;
}

}  // namespace

void KeyboardAttach() {
  if (keyboard.attached) return;
  keyboard.attached = true;
  AddWaitSource({KeyboardFd, HasKey, OnTerminalReadable, nullptr, PauseCheckPeriod});
}

bool KeyPressed() {
  if (HasKey()) return true;
  PumpTerminal();
  return HasKey();
}

BiosKey ReadBiosKey() {
  KeyboardAttach();
  BiosKey key;
  while (!TakeKey(&key)) WaitForInput(-1);
  return key;
}

uint8_t ReadKey() {
  KeyboardAttach();
  // The byte form: an extended key's scan code waits for the next read.
  if (keyboard.pendingScanCode >= 0) {
    auto scan = static_cast<uint8_t>(keyboard.pendingScanCode);
    keyboard.pendingScanCode = -1;
    return scan;
  }
  if (!keyboard.pushed.empty()) {
    uint8_t byte = keyboard.pushed.front();
    keyboard.pushed.pop_front();
    return byte;
  }
  BiosKey key = ReadBiosKey();
  if (IsExtendedKey(key)) keyboard.pendingScanCode = key.scanCode;
  return key.character;
}

void PushKeysForTesting(std::string_view bytes) {
  KeyboardAttach();
  for (char ch : bytes) keyboard.pushed.push_back(static_cast<uint8_t>(ch));
}

void ResetKeyboardForTesting() { keyboard = Keyboard{}; }

}  // namespace platform
