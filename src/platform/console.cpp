// The sysop's console: screen memory shown on the terminal with ncursesw.
// Cells are drawn only at sync points and only when they changed; the normal
// screen is used (no alternate screen) so the last picture stays readable
// after the program ends, and the terminal is restored at every end.
#include "platform/console.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console_terminal.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/fatal_signals.h"
#include "platform/host_notice.h"
#include "platform/screen.h"
#include "platform/wait.h"

namespace platform {
namespace {

// How PC attributes become curses colours on this terminal.
enum class ColourMode {
  kNone,            // no colours: bold and reverse only
  kSixteenByEight,  // 16 foregrounds x 8 backgrounds, one pair each (1..128)
  kEightByEight,    // 8 x 8 pairs (1..64), bright as A_BOLD
  kPairZeroShared,  // only 64 pairs: light grey on black is pair 0
};

// PC colour number (0..7) -> curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Console {
  bool started = false;
  bool terminal = false;
  SCREEN* screen = nullptr;
  ColourMode colours = ColourMode::kNone;
  // What the terminal shows now (valid after the first sync).
  std::array<uint8_t, kScreenBytes> shown{};
  bool shownValid = false;
  int shownColumn = 0;
  int shownRow = 0;
  bool shownCursorVisible = true;
  bool cursorStateKnown = false;
  // For restoring from a fatal signal, where ncurses cannot be called.
  termios savedModes{};
  bool haveSavedModes = false;
  char resetBytes[96] = {};
  size_t resetLength = 0;
  char shellMoves[kScreenRows + 1][32] = {};
  size_t shellMoveLength[kScreenRows + 1] = {};
  FatalSignalCatch fatalSignals;
  // The smallest terminal seen at a sync, for the notice at the end.
  int fewestRows = kScreenRows;
  int fewestColumns = kScreenColumns;
  // Text written below the last screen row at the stop.
  std::string afterStop;
};

Console console;
volatile sig_atomic_t terminalInUse = 0;

bool CodesetIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs need a UTF-8 character type; a terminal today speaks UTF-8 even
// when the environment names no locale.
void UseUtf8CharacterType() {
  std::setlocale(LC_CTYPE, "");
  if (CodesetIsUtf8()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && CodesetIsUtf8()) return;
  std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// Appends a terminfo string without its padding specifications.
void AppendCapability(std::string& out, const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
}

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written <= 0) return;
    data += written;
    length -= static_cast<size_t>(written);
  }
}

bool Present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1) &&
         capability[0] != '\0';
}

// ncurses enters the alternate screen (terminfo smcup) inside newterm, into
// its output buffer, and leaves it (rmcup) at endwin. The buffer is flushed
// (curs_set does that), the alternate screen left at once, before anything
// is drawn, and both strings emptied in the loaded entry: the program stays
// on the normal screen, where its last picture remains after the end.
void DropAlternateScreen() {
  char* enter = tigetstr("smcup");
  char* leave = tigetstr("rmcup");
  if (Present(enter) && Present(leave)) {
    curs_set(1);
    std::string bytes;
    AppendCapability(bytes, leave);
    WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  }
  if (Present(enter)) enter[0] = '\0';
  if (Present(leave)) leave[0] = '\0';
}

void SetUpColours() {
  console.colours = ColourMode::kNone;
  if (!has_colors() || start_color() != OK) return;
  use_default_colors();  // also keeps endwin from clearing the last row
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    console.colours = ColourMode::kSixteenByEight;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        short curses = static_cast<short>(kCursesColour[fg & 7] + (fg & 8));
        init_pair(static_cast<short>(1 + bg * 16 + fg), curses, kCursesColour[bg]);
      }
    }
  } else if (COLOR_PAIRS >= 65) {
    console.colours = ColourMode::kEightByEight;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        init_pair(static_cast<short>(1 + bg * 8 + fg), kCursesColour[fg], kCursesColour[bg]);
      }
    }
  } else if (COLOR_PAIRS >= 64) {
    console.colours = ColourMode::kPairZeroShared;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        int pair = bg * 8 + (7 - fg);
        if (pair != 0) init_pair(static_cast<short>(pair), kCursesColour[fg], kCursesColour[bg]);
      }
    }
  }
}

void AttributeToCurses(uint8_t attr, attr_t& mode, short& pair) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  mode = (attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
  switch (console.colours) {
    case ColourMode::kSixteenByEight:
      pair = static_cast<short>(1 + bg * 16 + fg);
      return;
    case ColourMode::kEightByEight:
      pair = static_cast<short>(1 + bg * 8 + (fg & 7));
      break;
    case ColourMode::kPairZeroShared:
      pair = static_cast<short>(bg * 8 + (7 - (fg & 7)));
      break;
    case ColourMode::kNone:
      pair = 0;
      if (bg != 0) mode |= A_REVERSE;
      break;
  }
  if ((fg & 8) != 0) mode |= A_BOLD;
}

// True when a row of screen memory shows anything: a character other than
// a blank, or a background colour.
bool RowShows(const uint8_t* memory, int row) {
  const uint8_t* cells = memory + static_cast<size_t>(row) * kScreenColumns * 2;
  for (int column = 0; column < kScreenColumns; ++column) {
    const uint8_t ch = cells[column * 2];
    if ((ch != ' ' && ch != 0) || (cells[column * 2 + 1] & 0x70) != 0) return true;
  }
  return false;
}

// The row (0-based) where the shell carries on after the program: below
// the last row of the last screen that shows anything (after a lost
// carrier the cursor may stand mid-screen), and at least the cursor's row,
// or the one below it when the cursor is not at column 1.
int ShellRow() {
  int row = CrtCursorRow() - 1;
  if (CrtCursorColumn() > 1) ++row;
  const uint8_t* memory = ScreenMemory();
  for (int last = kScreenRows - 1; last >= row && last >= 0; --last) {
    if (RowShows(memory, last)) return last + 1;
  }
  return row;
}

void CopyBytes(const std::string& bytes, char* target, size_t capacity, size_t& length) {
  length = std::min(bytes.size(), capacity);
  std::memcpy(target, bytes.data(), length);
}

// The bytes for the end of the program, prepared while ncurses may still be
// called, so that a fatal signal can use them too: attributes off, the
// cursor shown, the keypad in its normal mode; and for each shell row the
// cursor move there (scrolling by one line below the terminal's last row).
void PrepareEndBytes() {
  std::string reset;
  AppendCapability(reset, tigetstr("sgr0"));
  AppendCapability(reset, tigetstr("cnorm"));
  AppendCapability(reset, tigetstr("rmkx"));
  CopyBytes(reset, console.resetBytes, sizeof console.resetBytes, console.resetLength);
  const char* address = tigetstr("cup");
  for (int row = 0; row <= kScreenRows; ++row) {
    std::string move;
    if (Present(address)) {
      AppendCapability(move, tiparm(address, std::min(row, LINES - 1), 0));
      if (row >= LINES) move += "\r\n";
    }
    CopyBytes(move, console.shellMoves[row], sizeof console.shellMoves[row],
              console.shellMoveLength[row]);
  }
}

void WriteShellMove() {
  int row = std::clamp(ShellRow(), 0, kScreenRows);
  WriteAll(STDOUT_FILENO, console.shellMoves[row], console.shellMoveLength[row]);
}

// Async-signal-safe: the saved tty modes and the prepared bytes, then the
// signal goes on to whatever handled it before.
void RestoreOnFatalSignal(int signo) {
  if (terminalInUse) {
    terminalInUse = 0;
    if (console.haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &console.savedModes);
    WriteAll(STDOUT_FILENO, console.resetBytes, console.resetLength);
    WriteShellMove();
  }
  PassOnFatalSignal(signo, console.fatalSignals);
}

// Draws one row of screen memory into the curses window.
void DrawRow(const uint8_t* cells, int row, int width) {
  std::array<cchar_t, kScreenColumns> line{};
  for (int column = 0; column < width; ++column) {
    wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cells[column * 2])), L'\0'};
    attr_t mode = A_NORMAL;
    short pair = 0;
    AttributeToCurses(cells[column * 2 + 1], mode, pair);
    setcchar(&line[column], glyph, mode, pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row, 0, line.data(), width);
}

// Once, at the end, on standard error: what of the 80 x 25 screen a smaller
// terminal could not show (the status line lives on row 25).
void WriteHiddenCellsNotice() {
  std::string hidden = HiddenCellsText(console.fewestColumns, console.fewestRows);
  if (!hidden.empty()) HostNotice("the terminal was smaller than 80x25: " + hidden);
}

}  // namespace

void ConsoleStart(bool allowTerminal) {
  if (console.started) return;
  console.started = true;
  KeyboardAttach();
  if (!allowTerminal || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;

  UseUtf8CharacterType();
  console.haveSavedModes = tcgetattr(STDIN_FILENO, &console.savedModes) == 0;
  console.screen = newterm(nullptr, stdout, stdin);
  if (console.screen == nullptr) return;
  set_term(console.screen);
  if (!Present(tigetstr("cup"))) {
    // A terminal without cursor addressing cannot show the screen.
    endwin();
    delscreen(console.screen);
    console.screen = nullptr;
    return;
  }
  DropAlternateScreen();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // The keyboard decodes the terminal's key sequences itself, whatever the
  // terminal description lists: ncurses hands over the bytes as they come.
  keypad(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // A refresh is never cut short by keys waiting: the shadow copy takes
  // every sync as complete.
  typeahead(-1);
  SetUpColours();
  PrepareEndBytes();

  console.terminal = true;
  HoldHostNotices(true);  // a line on stderr would tear the picture
  console.shownValid = false;
  console.cursorStateKnown = false;
  terminalInUse = 1;
  CatchFatalSignals(RestoreOnFatalSignal, console.fatalSignals);
  AddBeforeWaitHook(ConsoleSync);
  AddPlatformCleanup(ConsoleStop);
  ConsoleSync();
}

std::string HiddenCellsText(int width, int height) {
  std::vector<std::string> pieces;
  bool plural = false;
  if (height < kScreenRows) {
    plural = height + 1 < kScreenRows;
    pieces.push_back(plural ? "rows " + std::to_string(height + 1) + " to 25" : "row 25");
  }
  if (width < kScreenColumns) {
    bool several = width + 1 < kScreenColumns;
    plural = plural || several;
    pieces.push_back(several ? "columns " + std::to_string(width + 1) + " to 80" : "column 80");
  }
  if (pieces.empty()) return {};
  plural = plural || pieces.size() > 1;
  std::string text = pieces[0];
  if (pieces.size() > 1) text += " and " + pieces[1];
  return text + (plural ? " were not visible" : " was not visible");
}

bool ConsoleHasTerminal() { return console.terminal; }

void ConsoleSync() {
  if (!console.terminal) return;
  const uint8_t* memory = ScreenMemory();
  int height = std::min(LINES, kScreenRows);
  int width = std::min(COLS, kScreenColumns);
  console.fewestRows = std::min(console.fewestRows, height);
  console.fewestColumns = std::min(console.fewestColumns, width);
  bool changed = false;
  for (int row = 0; row < kScreenRows; ++row) {
    const size_t offset = static_cast<size_t>(row) * kScreenColumns * 2;
    if (console.shownValid &&
        std::memcmp(memory + offset, console.shown.data() + offset, kScreenColumns * 2) == 0) {
      continue;
    }
    if (row < height) DrawRow(memory + offset, row, width);
    changed = true;
  }
  std::memcpy(console.shown.data(), memory, kScreenBytes);
  console.shownValid = true;

  int column = CrtCursorColumn();
  int row = CrtCursorRow();
  bool visible = CrtCursorVisible();
  bool visibilityChanged = !console.cursorStateKnown || visible != console.shownCursorVisible;
  if (visibilityChanged || column != console.shownColumn || row != console.shownRow) {
    changed = true;
  }
  console.cursorStateKnown = true;
  console.shownColumn = column;
  console.shownRow = row;
  console.shownCursorVisible = visible;
  if (!changed) return;
  // The cursor is hidden before drawing and shown after it, so that it is
  // not seen jumping about the screen.
  if (visibilityChanged && !visible) curs_set(0);
  wmove(stdscr, std::min(row, height) - 1, std::min(column, width) - 1);
  wnoutrefresh(stdscr);
  doupdate();
  if (visibilityChanged && visible) curs_set(1);
}

void ConsoleStop() {
  if (!console.terminal) return;
  ConsoleSync();
  endwin();
  // The prompt follows the last line written instead of the terminal's
  // bottom row, where endwin leaves the cursor.
  std::fflush(stdout);
  WriteShellMove();
  WriteAll(STDOUT_FILENO, console.afterStop.data(), console.afterStop.size());
  console.afterStop.clear();
  terminalInUse = 0;
  ReleaseFatalSignals(console.fatalSignals);
  console.terminal = false;
  HoldHostNotices(false);
  WriteHiddenCellsNotice();
}

bool ConsoleKeepForStop(std::string_view text) {
  if (!console.terminal) return false;
  console.afterStop.append(text);
  return true;
}

void ConsoleBell() {
  if (console.terminal) beep();
}

int ConsoleInputFd() { return console.terminal ? STDIN_FILENO : -1; }

void ConsoleNoteResize() {
  if (!console.terminal) return;
  console.shownValid = false;
  console.cursorStateKnown = false;
  clearok(curscr, TRUE);
  PrepareEndBytes();
}

}  // namespace platform
