// The tmux driver of the tests: every tmux command goes through StartChild
// with bounded waits; captures are read as text or through their SGR
// sequences into cells. The server and the pane's programs end with the
// driver, or through its guard when the test process itself is killed.
#include "support/tmux_pane.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/child_process.h"

namespace test_support {
namespace {

constexpr int kTmuxCommandMs = 60000;
constexpr int kPollIntervalMs = 20;
// How long the pane stays open after its command ended, for the last screen
// to be read: the longest time a test may run.
constexpr int kPaneKeptSeconds = 300;
const char* const kSession = "test";
constexpr char kStandDown = 'd';

// An empty result makes Available() false and each Tmux() call return -1.
std::string FindTmux() {
  for (const char* path : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Applies the codes of one SGR sequence to the pen.
void ApplySgr(const std::vector<int>& codes, PaneCell* pen) {
  // Codes add to what earlier sequences set, and codes not listed here leave the pen as it is.
  for (size_t k = 0; k < codes.size(); ++k) {
    int code = codes[k];
    if (code == 0) {
      *pen = PaneCell{};
    } else if (code == 1) {
      pen->bold = true;
    } else if (code == 22) {
      pen->bold = false;
    } else if (code == 5) {
      pen->blink = true;
    } else if (code == 25) {
      pen->blink = false;
    } else if (code >= 30 && code <= 37) {
      pen->foreground = code - 30;
    } else if (code >= 90 && code <= 97) {
      // The bright colours follow the eight normal ones: 94 gives 94 - 90 + 8 = 12.
      pen->foreground = code - 90 + 8;
    } else if (code == 39) {
      pen->foreground = -1;
    } else if (code >= 40 && code <= 47) {
      pen->background = code - 40;
    } else if (code >= 100 && code <= 107) {
      pen->background = code - 100 + 8;
    } else if (code == 49) {
      // A palette colour takes three codes: 38;5;196 sets the foreground to 196. The two extra
      // codes are skipped, or the 5 would be read again as blink.
      pen->background = -1;
    } else if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
      (code == 38 ? pen->foreground : pen->background) = codes[k + 2];
      k += 2;
    }
  }
}

// Starts the guard: a process outside the test's process tree and session
// (a test runner ending a test that ran out of time kills that tree) that
// waits on a socket whose other end only the test holds open. When that end
// closes without the stand-down byte, the test died: the guard kills the
// pane's process group (its shell and the program under test) and the
// server. The test's end, or -1 when no guard could be started.
int StartGuard(pid_t server, pid_t pane) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here on: the test may have threads.
    setsid();
    if (fork() != 0) _exit(0);
    dup2(fds[0], 0);
    // Holding none of the test's descriptors, so that no pty or socket of
    // the test stays open because of the guard.
    if (syscall(SYS_close_range, 1, ~0U, 0) != 0) {
      for (int fd = 1; fd < 65536; ++fd) close(fd);
    }
    char byte = 0;
    ssize_t got;
    do {
      got = read(0, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1 || byte != kStandDown) {
      kill(-pane, SIGKILL);
      kill(server, SIGKILL);
    }
    _exit(0);
  }
  close(fds[0]);
  if (child < 0) {
    close(fds[1]);
    return -1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return fds[1];
}

pid_t PidOf(const std::string& digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return static_cast<pid_t>(std::atol(digits.c_str()));
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
      // added and the word reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

size_t Utf8Columns(const std::string& text) {
  size_t columns = 0;
  for (unsigned char c : text) {
    // Continuation bytes (binary 10xxxxxx) are not counted, so a three-byte box-drawing character
    // counts as one column.
    if ((c & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the clock, so the condition is checked at least once even with a timeout of 0.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // With no descriptors to watch, poll just sleeps for the interval.
    poll(nullptr, 0, kPollIntervalMs);
  }
}

std::vector<PaneCells> ParsePaneCells(const std::string& captured) {
  std::vector<PaneCells> rows(1);
  // The pen lives outside the loop, so colours carry on across line ends until a sequence changes
  // them.
  PaneCell pen;
  size_t i = 0;
  while (i < captured.size()) {
    auto byte = static_cast<unsigned char>(captured[i]);
    if (byte == '\n') {
      // A newline opens the next row at once, so text ending in one yields an empty last row.
      rows.emplace_back();
      ++i;
    } else if (byte == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
      size_t end = captured.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
      // A sequence cut off at the end of the capture is dropped with the rest of the text.
      if (end == std::string::npos) break;
      if (captured[end] == 'm') {
        std::vector<int> codes;
        std::string parameters = captured.substr(i + 2, end - i - 2);
        size_t start = 0;
        // With <=, an empty parameter list still yields one code, and atoi turns the empty text
        // into 0: ESC[m resets the pen just as ESC[0m does.
        while (start <= parameters.size()) {
          size_t semicolon = parameters.find(';', start);
          if (semicolon == std::string::npos) semicolon = parameters.size();
          codes.push_back(std::atoi(parameters.substr(start, semicolon - start).c_str()));
          start = semicolon + 1;
        }
        ApplySgr(codes, &pen);
      }
      i = end + 1;
    } else {
      // The lead byte gives the length of the character: 0xE2 lies between 0xE0 and 0xF0, so 3
      // bytes make one cell.
      size_t length = byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      PaneCell cell = pen;
      cell.glyph = captured.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  return rows;
}

std::string CellsText(const PaneCells& cells) {
  std::string text;
  for (const PaneCell& cell : cells) text += cell.glyph;
  return text;
}

TmuxPane::TmuxPane(TmuxPaneOptions options) : options_(std::move(options)), tmux_(FindTmux()) {
  // The temporary directory's name is unique on this machine while it
  // exists, and so is the socket named after it (-L).
  socket_ = dir_.path().substr(dir_.path().rfind('/') + 1);
}

TmuxPane::~TmuxPane() {
  if (started_) {
    // The program under test may still run (a test that failed or timed
    // out): it goes first, with the pane's shell, then the server.
    if (panePid_ > 0) kill(-panePid_, SIGKILL);
    Tmux({"kill-server"});
  }
  if (guardFd_ >= 0) {
    const char standDown = kStandDown;
    (void)send(guardFd_, &standDown, 1, MSG_NOSIGNAL);  // a guard gone already is no matter
    close(guardFd_);
  }
}

bool TmuxPane::Start(const std::string& commandLine, const std::string& workingDirectory) {
  // The pane's shell is sh, whatever login shell the user has (nobody's is
  // nologin, which would end the pane at once).
  std::string config = "set -g status off\nset -g history-limit 0\nset -g default-shell /bin/sh\n";
  if (!options_.terminalType.empty())
    config += "set -g default-terminal " + options_.terminalType + "\n";
  std::ofstream(dir_.File("tmux.conf")) << config;
  // The status goes to a file by one rename, so that a reader never sees it
  // half written; the pane's own "Pane is dead" notice would scroll the
  // screen, so the shell stays instead.
  const std::string status = ShellQuote(dir_.File("status"));
  const std::string written = ShellQuote(dir_.File("status.tmp"));
  const std::string command = commandLine + "\necho $? > " + written + " && mv " + written + " " +
                              status + "\nexec sleep " + std::to_string(kPaneKeptSeconds);
  std::vector<std::string> arguments = {"new-session", "-d",
                                        "-s",          kSession,
                                        "-x",          std::to_string(options_.columns),
                                        "-y",          std::to_string(options_.rows)};
  if (!workingDirectory.empty()) arguments.insert(arguments.end(), {"-c", workingDirectory});
  arguments.push_back(command);
  started_ = true;
  if (Tmux(arguments) != 0) return false;
  panePid_ = PidOf(Display("#{pane_pid}"));
  const pid_t server = PidOf(Display("#{pid}"));
  if (panePid_ <= 0 || server <= 0) return false;
  guardFd_ = StartGuard(server, panePid_);
  return guardFd_ >= 0;
}

std::string TmuxPane::Capture() const {
  std::string output;
  // -N keeps the blanks at the end of each row. If tmux cannot be run, the output stays empty.
  Tmux({"capture-pane", "-p", "-N", "-t", kSession}, &output);
  return output;
}

std::string TmuxPane::CaptureWithEscapes() const {
  std::string output;
  Tmux({"capture-pane", "-p", "-e", "-N", "-t", kSession}, &output);
  return output;
}

std::vector<std::string> TmuxPane::Rows() const {
  const std::string output = Capture();
  const auto rowCount = static_cast<size_t>(options_.rows);
  const auto columnCount = static_cast<size_t>(options_.columns);
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < output.size() && rows.size() < rowCount) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    rows.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  // Missing rows are added empty and padded below, so callers can index all rows even after a
  // failed capture, which then looks like a blank screen.
  rows.resize(rowCount);
  for (std::string& row : rows) {
    size_t columns = Utf8Columns(row);
    // Padding goes by columns, not bytes, as a row of line-drawing characters has more bytes than
    // columns.
    if (columns < columnCount) row.append(columnCount - columns, ' ');
  }
  return rows;
}

std::vector<PaneCells> TmuxPane::Cells() const { return ParsePaneCells(CaptureWithEscapes()); }

std::string TmuxPane::Display(const std::string& format) const {
  std::string shown;
  Tmux({"display-message", "-p", "-t", kSession, format}, &shown);
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  return shown;
}

bool TmuxPane::SendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys", "-t", kSession};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Tmux(arguments) == 0;
}

bool TmuxPane::SendText(const std::string& text) const {
  // -l turns off the lookup of key names: "Enter" is typed as five letters.
  return Tmux({"send-keys", "-t", kSession, "-l", text}) == 0;
}

bool TmuxPane::SendBytes(const std::string& bytes) const {
  std::vector<std::string> arguments = {"send-keys", "-t", kSession, "-H"};
  for (unsigned char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    arguments.emplace_back(hex);
  }
  return Tmux(arguments) == 0;
}

bool TmuxPane::WaitForRows(const std::function<bool(const std::vector<std::string>&)>& done,
                           int timeoutMs) const {
  return WaitUntil([&] { return done(Rows()); }, timeoutMs);
}

bool TmuxPane::WaitForText(const std::string& text, int timeoutMs) const {
  // Rows are separated by newlines here, so a text that wraps onto the next row is not found.
  return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, timeoutMs);
}

int TmuxPane::WaitForExit(int timeoutMs) const {
  std::string status;
  // The condition also stores what it read, so status holds the file's text once the wait
  // succeeds. Even status 0 makes the file non-empty.
  if (!WaitUntil([&] { return !(status = ReadText(dir_.File("status"))).empty(); }, timeoutMs)) {
    return -1;
  }
  return std::atoi(status.c_str());
}

pid_t TmuxPane::CommandPid(int timeoutMs) const {
  if (panePid_ <= 0) return -1;
  const std::string shell = std::to_string(panePid_);
  const std::string children = "/proc/" + shell + "/task/" + shell + "/children";
  std::string list;
  if (!WaitUntil([&] { return !(list = ReadText(children)).empty(); }, timeoutMs)) return -1;
  return static_cast<pid_t>(std::atol(list.c_str()));
}

int TmuxPane::Tmux(const std::vector<std::string>& arguments, std::string* output) const {
  if (tmux_.empty()) return -1;
  ChildOptions options;
  options.program = tmux_;
  options.arguments = {"-u", "-L", socket_, "-f", dir_.File("tmux.conf")};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  // The socket's directory lies in the temporary one, so that no socket
  // file outlives the test.
  options.environment = {
      {"LANG", "C.UTF-8"}, {"TERM", "xterm"}, {"SHELL", "/bin/sh"}, {"TMUX_TMPDIR", dir_.path()}};
  options.environment.insert(options.environment.end(), options_.environment.begin(),
                             options_.environment.end());
  options.stdoutMode = StreamMode::kPipe;
  ChildProcess child;
  if (!StartChild(options, &child)) return -1;
  std::string text = ReadToEnd(child.stdoutFd, kTmuxCommandMs);
  int code = WaitChild(child, kTmuxCommandMs);
  CloseChildStreams(child);
  if (output != nullptr) *output = text;
  return code;
}

}  // namespace test_support
