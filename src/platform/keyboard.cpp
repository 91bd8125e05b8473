// The local keyboard in BIOS form, fed by ncurses keypad decoding of the
// sysop's terminal: extended keys as 0 and then the scan code, Enter 13,
// Escape 27, Backspace 8, typed characters as their code page 437 byte.
#include "platform/keyboard.h"

#include <curses.h>
#include <poll.h>

#include <deque>

#include "platform/console.h"
#include "platform/console_terminal.h"
#include "platform/cp437.h"
#include "platform/wait.h"

namespace platform {
namespace {

struct Keyboard {
  std::deque<uint8_t> pushed;  // test keys, delivered first
  std::deque<BiosKey> typed;   // keys decoded from the terminal
  int pendingScanCode = -1;    // the second half of an extended key
  bool attached = false;
  bool inputClosed = false;  // the terminal hung up
};

Keyboard keyboard;

// Scan codes of the extended keys ncurses reports as key codes.
int ScanCodeOf(wint_t key) {
  switch (key) {
    case KEY_UP:
      return kScanUp;
    case KEY_DOWN:
      return kScanDown;
    case KEY_RIGHT:
      return kScanRight;
    case KEY_LEFT:
      return kScanLeft;
    case KEY_PPAGE:
    case KEY_A3:
      return kScanPageUp;
    case KEY_NPAGE:
    case KEY_C3:
      return kScanPageDown;
    case KEY_IC:
      return kScanInsert;
    case KEY_DC:
      return kScanDelete;
    case KEY_HOME:
    case KEY_A1:
      return kScanHome;
    case KEY_END:
    case KEY_C1:
      return kScanEnd;
    case KEY_BTAB:
      return kScanShiftTab;
    default:
      break;
  }
  if (key >= static_cast<wint_t>(KEY_F(1)) && key <= static_cast<wint_t>(KEY_F(10))) {
    return kScanF1 + static_cast<int>(key - KEY_F(1));
  }
  return -1;
}

void TakeKeyCode(wint_t key) {
  if (key == KEY_ENTER) {
    keyboard.typed.push_back({kEnterKey, 0});
  } else if (key == KEY_BACKSPACE) {
    keyboard.typed.push_back({kBackspaceKey, 0});
  } else if (key == KEY_RESIZE) {
    ConsoleNoteResize();
  } else if (int scan = ScanCodeOf(key); scan >= 0) {
    keyboard.typed.push_back({0, static_cast<uint8_t>(scan)});
  }
  // Every other key has no BIOS form here and is dropped.
}

void TakeCharacter(wint_t ch) {
  uint8_t byte;
  if (ch == 10 || ch == kEnterKey) {
    byte = kEnterKey;
  } else if (ch == kDeleteKey || ch == kBackspaceKey) {
    byte = kBackspaceKey;
  } else {
    byte = UnicodeToCp437(static_cast<char32_t>(ch));
  }
  // 0 would read as the start of an extended key; such characters are dropped.
  if (byte != 0) keyboard.typed.push_back({byte, 0});
}

// Moves every key the terminal has delivered into the buffer; never blocks
// (beyond ncurses' short wait for the rest of an escape sequence).
bool PumpTerminal() {
  if (!ConsoleHasTerminal() || keyboard.inputClosed) return false;
  bool any = false;
  for (;;) {
    wint_t key = 0;
    int kind = get_wch(&key);
    if (kind == ERR) break;
    any = true;
    if (kind == KEY_CODE_YES) {
      TakeKeyCode(key);
    } else {
      TakeCharacter(key);
    }
  }
  return any;
}

bool HasKey() {
  return keyboard.pendingScanCode >= 0 || !keyboard.pushed.empty() || !keyboard.typed.empty();
}

int KeyboardFd() { return keyboard.inputClosed ? -1 : ConsoleInputFd(); }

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

}  // namespace

void KeyboardAttach() {
  if (keyboard.attached) return;
  keyboard.attached = true;
  AddWaitSource({KeyboardFd, HasKey, OnTerminalReadable});
}

bool KeyPressed() {
  if (HasKey()) return true;
  PumpTerminal();
  return HasKey();
}

uint8_t ReadKey() {
  KeyboardAttach();
  for (;;) {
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
    if (keyboard.typed.empty()) PumpTerminal();
    if (!keyboard.typed.empty()) {
      BiosKey key = keyboard.typed.front();
      keyboard.typed.pop_front();
      if (key.character == 0) keyboard.pendingScanCode = key.scanCode;
      return key.character;
    }
    WaitForInput(-1);
  }
}

BiosKey ReadBiosKey() {
  KeyboardAttach();
  if (keyboard.pendingScanCode >= 0) {
    auto scan = static_cast<uint8_t>(keyboard.pendingScanCode);
    keyboard.pendingScanCode = -1;
    return ExtendedKey(scan);
  }
  if (!keyboard.pushed.empty()) {
    uint8_t byte = keyboard.pushed.front();
    keyboard.pushed.pop_front();
    if (byte != kExtendedKey || keyboard.pushed.empty()) return PlainKey(byte);
    uint8_t scan = keyboard.pushed.front();
    keyboard.pushed.pop_front();
    return ExtendedKey(scan);
  }
  for (;;) {
    if (keyboard.typed.empty()) PumpTerminal();
    if (!keyboard.typed.empty()) {
      BiosKey key = keyboard.typed.front();
      keyboard.typed.pop_front();
      return key;
    }
    if (!keyboard.pushed.empty()) return ReadBiosKey();
    WaitForInput(-1);
  }
}

void PushKeysForTesting(std::string_view bytes) {
  KeyboardAttach();
  for (char ch : bytes) keyboard.pushed.push_back(static_cast<uint8_t>(ch));
}

void ResetKeyboardForTesting() { keyboard = Keyboard{}; }

}  // namespace platform
