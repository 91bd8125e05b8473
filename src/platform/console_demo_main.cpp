// A small program on the console for people and for the tmux tests: draws
// code page 437 frames, shades and a face in a few colours, or echoes the
// key bytes it reads as numbers.
//   console_demo [draw [MS]]  draw, then wait for a key or MS milliseconds
//   console_demo keys N       show the numbers of the next N key bytes
//   console_demo halt         draw, then end through the exit chain (code 3)
//   console_demo crash        draw, then abort()
//   console_demo signal N     draw, then raise signal N
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "platform/wait.h"

namespace {

using namespace platform;

void WriteAt(int column, int row, uint8_t attr, std::string_view text) {
  CrtGotoXY(column, row);
  CrtSetTextAttr(attr);
  CrtWrite(text);
}

void DrawPicture() {
  CrtSetTextAttr(0x07);
  CrtClearScreen();
  WriteAt(1, 1, 0x1E, " MORV console demo ");                       // yellow on blue
  WriteAt(3, 3, 0x0B, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");  // light cyan frame
  WriteAt(3, 4, 0x0B, "\xB3");
  WriteAt(4, 4, 0x0A, "\xB0\xB1\xB2\xDB");  // light green shades
  WriteAt(8, 4, 0x4F, " \x01 ");            // white face on red
  WriteAt(12, 4, 0x0B, "\xB3");
  WriteAt(3, 5, 0x0B, "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  WriteAt(3, 7, 0x8E, "BLINK");  // blinking yellow
  WriteAt(10, 7, 0x02, "green");
  WriteAt(1, 25, 0x07, "LAST ROW");
  CrtSetTextAttr(0x07);
  CrtGotoXY(1, 9);
  CrtWriteLine("Press a key.");
}

void WaitForKeyOrTimeout(int64_t ms) {
  int64_t deadline = MonotonicMs() + ms;
  while (!KeyPressed()) {
    if (WaitForInput(deadline) == WaitResult::kDeadline) return;
  }
  ReadKey();
}

void EchoKeys(int count) {
  CrtSetTextAttr(0x07);
  CrtClearScreen();
  CrtWrite("KEYS:");
  for (int i = 0; i < count; ++i) {
    uint8_t key = ReadKey();
    CrtWrite(" " + std::to_string(key));
    if (i % 10 == 9) CrtWriteLine();  // no number split at the right edge
  }
  CrtWriteLine();
  CrtWriteLine("DONE");
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "draw";
  InstallSignalHandlers();
  ConsoleStart(true);
  if (mode == "keys") {
    EchoKeys(argc > 2 ? std::atoi(argv[2]) : 1);
    Halt(0);
  }
  DrawPicture();
  ConsoleSync();
  if (mode == "halt") Halt(3);
  if (mode == "crash") std::abort();
  if (mode == "signal") std::raise(argc > 2 ? std::atoi(argv[2]) : SIGSEGV);
  WaitForKeyOrTimeout(argc > 2 ? std::atoi(argv[2]) : 30000);
  Halt(0);
}
