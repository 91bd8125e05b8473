// Test support for the console tests: a detached tmux server on its own
// socket with one 80 x 25 pane, commands and keys sent to it, the pane read
// back as text or as cells with their colours. Header only, for tests.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::console_test {

struct ToolResult {
  int status = -1;  // exit code, or -1 when it did not run or end normally
  std::string output;
};

// Runs a program with arguments (no shell) and collects its standard output.
inline ToolResult RunTool(const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment = {}) {
  ToolResult result;
  int out[2];
  if (pipe(out) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : extraEnvironment) {
      size_t nameLength = extra.find('=') + 1;  // the name and its "="
      replaced = replaced || entry.compare(0, nameLength, extra, 0, nameLength) == 0;
    }
    if (!replaced) environment.push_back(entry);
  }
  for (const std::string& extra : extraEnvironment) environment.push_back(extra);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, got);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  close(out[0]);
  return result;
}

// Polls the condition until it holds or the time is up (generous, for loaded
// machines and sanitizer builds).
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A program built beside the running test binary.
inline std::string ProgramBesideTest(const std::string& name) {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return name;
  std::string path(self, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + name;
}

// Quotes a text for sh.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

// One cell of a captured pane: the character and its colours as the
// terminal was told them (ANSI colour numbers; -1 the terminal's default).
struct PaneCell {
  char32_t glyph = U' ';
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
};

using PaneRow = std::vector<PaneCell>;

// Reads the SGR sequences of `capture-pane -e` and gives each cell its
// colours.
inline std::vector<PaneRow> ParseCapture(const std::string& text) {
  std::vector<PaneRow> rows(1);
  PaneCell pen;
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (byte == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = text.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> codes;
        std::stringstream params(text.substr(i + 2, end - i - 2));
        std::string item;
        while (std::getline(params, item, ';')) {
          codes.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
        }
        if (codes.empty()) codes.push_back(0);
        for (size_t k = 0; k < codes.size(); ++k) {
          int code = codes[k];
          if (code == 0) {
            pen = PaneCell{};
          } else if (code == 1) {
            pen.bold = true;
          } else if (code == 22) {
            pen.bold = false;
          } else if (code == 5) {
            pen.blink = true;
          } else if (code == 25) {
            pen.blink = false;
          } else if (code >= 30 && code <= 37) {
            pen.foreground = code - 30;
          } else if (code >= 90 && code <= 97) {
            pen.foreground = code - 90 + 8;
          } else if (code == 39) {
            pen.foreground = -1;
          } else if (code >= 40 && code <= 47) {
            pen.background = code - 40;
          } else if (code >= 100 && code <= 107) {
            pen.background = code - 100 + 8;
          } else if (code == 49) {
            pen.background = -1;
          } else if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            (code == 38 ? pen.foreground : pen.background) = codes[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    // One UTF-8 character.
    char32_t glyph = byte;
    int extra = 0;
    if (byte >= 0xF0) {
      glyph = byte & 0x07;
      extra = 3;
    } else if (byte >= 0xE0) {
      glyph = byte & 0x0F;
      extra = 2;
    } else if (byte >= 0xC0) {
      glyph = byte & 0x1F;
      extra = 1;
    }
    for (int k = 0; k < extra && i + 1 < text.size(); ++k) {
      ++i;
      glyph = (glyph << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    ++i;
    PaneCell cell = pen;
    cell.glyph = glyph;
    rows.back().push_back(cell);
  }
  return rows;
}

// A detached tmux server of its own with one pane of 80 x 25 running a
// shell script; the server ends with this object.
class TmuxPane {
 public:
  explicit TmuxPane(const std::string& terminalType) {
    char pattern[] = "/tmp/morv-console-XXXXXX";
    const char* made = mkdtemp(pattern);
    dir_ = made != nullptr ? made : "/tmp";
    socket_ = dir_ + "/tmux.socket";  // the server's own, gone with the directory
    std::ofstream conf(dir_ + "/tmux.conf");
    conf << "set -g default-terminal " << terminalType << "\n"
         << "set -g status off\n"
         << "set -g history-limit 0\n";
  }
  ~TmuxPane() {
    Tmux({"kill-server"});
    RunTool({"rm", "-rf", dir_});
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string PathIn(const std::string& name) const { return dir_ + "/" + name; }

  // Starts the server and its pane running the script (sh).
  bool Start(const std::string& script) {
    std::ofstream(PathIn("pane.sh")) << script;
    ToolResult started = Tmux({"-f", PathIn("tmux.conf"), "new-session", "-d", "-x", "80",
                               "-y", "25", "sh " + ShellQuoted(PathIn("pane.sh"))});
    return started.status == 0;
  }

  ToolResult Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-u", "-S", socket_});
    return RunTool(args, {"LC_ALL=C.UTF-8"});
  }

  std::string Capture(bool escapes = false) const {
    std::vector<std::string> args = {"capture-pane", "-p", "-N"};
    if (escapes) args.push_back("-e");
    return Tmux(args).output;
  }

  std::string Display(const std::string& format) const {
    std::string shown = Tmux({"display-message", "-p", format}).output;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown;
  }

  void SendKeys(const std::vector<std::string>& keys, bool literal = false) const {
    std::vector<std::string> args = {"send-keys"};
    if (literal) args.push_back("-l");
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }

  bool WaitForText(const std::string& text, int timeoutMs = 20000) const {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, timeoutMs);
  }

 private:
  std::string socket_;
  std::string dir_;
};

// A captured row as UTF-8 text, for comparisons and messages.
inline std::string RowText(const PaneRow& row) {
  std::string text;
  for (const PaneCell& cell : row) {
    char32_t u = cell.glyph;
    if (u < 0x80) {
      text += static_cast<char>(u);
    } else if (u < 0x800) {
      text += static_cast<char>(0xC0 | (u >> 6));
      text += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (u >> 12));
      text += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return text;
}

// Test names for tests run per terminal type ("tmux-256color" -> tmux_256color).
inline std::string TerminalTypeTestName(const ::testing::TestParamInfo<const char*>& param) {
  std::string name = param.param;
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

}  // namespace platform::console_test
