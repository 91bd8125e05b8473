// A terminal for tests: a private tmux server (its own -L socket) with one
// detached pane of a chosen size that runs a shell command line. The pane is
// read back as text rows or as cells with their colours, typed into with
// named keys or literal text, and the command's exit status is collected
// without disturbing its last screen. The server and every program of the
// pane end with the object, and when the test process dies (a test runner's
// timeout), through a guard process outside the test's process tree.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

// Quotes a text as one word for sh.
std::string ShellQuote(const std::string& text);

// The columns a UTF-8 text takes on the pane (one per character).
size_t Utf8Columns(const std::string& text);

// Checks the condition, then again every 20 ms, until it holds (true) or
// timeoutMs have passed (false).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// One cell of a pane captured with escapes: the character (UTF-8) and the
// colours the terminal was told, as ANSI colour numbers (-1: the terminal's
// default).
struct PaneCell {
  std::string glyph = " ";
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
};
using PaneCells = std::vector<PaneCell>;

// Reads `capture-pane -p -e` output: one row of cells per line, each as long
// as tmux wrote it.
std::vector<PaneCells> ParsePaneCells(const std::string& captured);
// The characters of the cells, as UTF-8.
std::string CellsText(const PaneCells& cells);

struct TmuxPaneOptions {
  int columns = 80;
  int rows = 25;
  // The pane's TERM (tmux's default-terminal); empty: tmux's own default.
  std::string terminalType;
  // Added to the server's environment, which the pane inherits. The server
  // starts from the clean environment of StartChild with LANG=C.UTF-8.
  std::vector<std::pair<std::string, std::string>> environment;
};

class TmuxPane {
 public:
  explicit TmuxPane(TmuxPaneOptions options = {});
  ~TmuxPane();  // kills the pane's programs and the server
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Whether tmux is installed.
  bool Available() const { return !tmux_.empty(); }

  // Starts the server with one detached session whose pane runs the command
  // line (sh syntax, one or more lines) in the directory (empty: the test's
  // own). The command runs as a child of the pane's shell (/bin/sh), which
  // afterwards notes its exit status in a file and keeps the pane open with
  // the last screen, without a line of its own on it, for at most five
  // minutes.
  bool Start(const std::string& commandLine, const std::string& workingDirectory = {});

  // The pane's rows as text, one line each ("capture-pane -p -N").
  std::string Capture() const;
  // The same with SGR colour sequences ("capture-pane -p -e -N").
  std::string CaptureWithEscapes() const;
  // Capture() split into exactly `rows` rows, each padded with blanks to
  // `columns` columns.
  std::vector<std::string> Rows() const;
  // CaptureWithEscapes() read into cells.
  std::vector<PaneCells> Cells() const;
  // A tmux format expanded for the pane ("#{cursor_x}"), without the newline.
  std::string Display(const std::string& format) const;

  // Named keys (Enter, Escape, Up, BSpace, PPage, F1 ...) or single characters.
  bool SendKeys(const std::vector<std::string>& keys) const;
  // The text typed as it stands ("send-keys -l").
  bool SendText(const std::string& text) const;
  // The bytes as they stand, whatever they are ("send-keys -H"): a terminal's
  // key sequence that the pane's own key names would not give.
  bool SendBytes(const std::string& bytes) const;

  // Polls Rows() until the predicate holds (true) or the time is up (false).
  bool WaitForRows(const std::function<bool(const std::vector<std::string>&)>& done,
                   int timeoutMs) const;
  // Polls Capture() until it contains the text.
  bool WaitForText(const std::string& text, int timeoutMs) const;
  // Waits until the command has ended; its exit status (128 + the signal
  // number when a signal ended it), or -1 on timeout.
  int WaitForExit(int timeoutMs) const;
  // The command's process (the child of the pane's shell), or -1 when it
  // has not started within the time.
  pid_t CommandPid(int timeoutMs) const;

 private:
  // Runs tmux on this server; its exit code, and its standard output into
  // *output when given.
  int Tmux(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

  TmuxPaneOptions options_;
  TempDir dir_;  // the configuration and the status file
  std::string tmux_;
  std::string socket_;
  bool started_ = false;
  pid_t panePid_ = -1;  // the pane's shell, leader of the pane's process group
  int guardFd_ = -1;    // the guard's socket, held only by this process
};

}  // namespace test_support
