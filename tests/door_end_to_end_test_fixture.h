// Shared pieces of the door's end-to-end tests: an installation of the built
// door in a temporary directory beside a RemoteAccess 2.0x BBS built from
// field values, the door started headless with the caller on a socket, and
// the door started under a private tmux server whose pane is the sysop's
// 80 x 25 screen.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/byte_fields.h"
#include "support/bbs_files.h"
#include "support/child_process.h"
#include "support/last_call_file.h"
#include "support/pty_pair.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace door_e2e {

using test_support::Bytes;

constexpr int kGenerousMs = 60000;

// The help rows that show a caller list (kContinue) or the who-is-online
// screen (kWhoHelp) is on the caller's screen and waiting for a key.
inline const std::string kContinue = "to continue <<<<<";
inline const std::string kWhoHelp = "move to least/next page";

inline std::string BuildDir() { return MORV_BUILD_DIR; }

inline std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// MORV.CFG as the editor writes it from its defaults, built from the record's
// field table.
inline Bytes DefaultMorvCfg() {
  Bytes record(2598, 0);
  struct Text {
    size_t offset;
    size_t maxLength;
    const char* text;
  };
  const Text texts[] = {
      {0, 255, "Frontdoor is waiting for Caller/Mail Session"},
      {256, 9, "LOCAL"},
      {266, 255, "browsing (in Menu)"},
      {522, 255, "Up/Download"},
      {778, 255, "Reading/Writing Mail"},
      {1034, 255, "Door"},
      {1290, 255, "Chatting with Sysop"},
      {1546, 255, "Realtimeconference"},
      {1802, 255, "New User Logon"},
      {2058, 255, "Questionaire"},
      {2314, 255, "[PRESS ENTER TO GO ON]"},
  };
  for (const Text& t : texts)
    platform::PutPascalString(record.data(), t.offset, t.maxLength, t.text);
  platform::PutI16(record.data(), 2590, 7);
  record[2592] = 1;
  record[2593] = 1;
  return record;
}

// The door installed for one test:
//   <root>/             morv, MORV.CFG
//   <root>/RA/          the BBS system directory (RA), RA.LOG
//   <root>/RA/LINE1/    the line directory, the door's working directory
struct Installation {
  test_support::TempDir root;
  std::string programDir = root.path() + "/";
  std::string systemDir = root.MakeSubdir("RA") + "/";
  std::string lineDir = root.MakeSubdir("RA/LINE1") + "/";
  std::string morv = programDir + "morv";
  std::string logFile = systemDir + "RA.LOG";

  Installation() {
    namespace fs = std::filesystem;
    fs::copy_file(BuildDir() + "/morv", morv, fs::copy_options::overwrite_existing);
    test_support::WriteFile(programDir, "MORV.CFG", DefaultMorvCfg());
  }

  // A RemoteAccess 2.0x BBS: CONFIG.RA (6331 bytes) in the system directory,
  // the drop files in the line directory.
  void LayOutRemoteAccess2(const test_support::ExitInfoBbsFields& exitInfo,
                           const test_support::DorInfoFields& dorInfo) const {
    test_support::ConfigRaFields config;
    config.bbsName = "Lantern Point BBS";
    config.sysopName = "Sam Sysop";
    config.logFile = logFile;
    test_support::WriteConfigRa(systemDir, config);
    test_support::WriteExitInfoBbs(lineDir, exitInfo);
    test_support::WriteDorInfo(lineDir, "DORINFO1.DEF", dorInfo);
  }

  std::string ExitInfoPath() const { return lineDir + "EXITINFO.BBS"; }
  std::string DorInfoPath() const { return lineDir + "DORINFO1.DEF"; }
};

// A remote caller on COM1 (rate 2400), and a DORINFO1.DEF of thirteen lines,
// so that its rewrite to eleven lines shows.
inline test_support::ExitInfoBbsFields RemoteCaller() {
  test_support::ExitInfoBbsFields fields;
  fields.baudRate = 2400;
  fields.userName = "Edda Winterbourne";
  fields.userAlias = "Frost";
  fields.timeLeftMinutes = 45;
  return fields;
}

inline test_support::ExitInfoBbsFields LocalCaller() {
  test_support::ExitInfoBbsFields fields = RemoteCaller();
  fields.baudRate = 0;
  return fields;
}

// A user online on a line, with the first word of the name as alias.
inline test_support::UserOnFields Online(const std::string& name, uint8_t line) {
  test_support::UserOnFields user;
  user.userName = name;
  user.alias = name.substr(0, name.find(' '));
  user.line = line;
  user.location = "Harbour";
  return user;
}

inline test_support::DorInfoFields DorInfoOnCom1() {
  test_support::DorInfoFields fields;
  fields.comLine = "COM1";
  fields.firstName = "EDDA";
  fields.lastName = "WINTERBOURNE";
  fields.minutesLine = "45";
  fields.lineCount = 13;
  return fields;
}

// The bytes the caller receives when the session opens: a clear screen, then
// the reset string (attributes off, light grey on black, clear screen).
inline const std::string kStartupBytes = "\x1b[2J\x1b[1;1H\x1b[0;37;40m\x1b[2J\x1b[1;1H";

// Checks the drop files after a session: EXITINFO.BBS byte for byte as
// written except the minutes at 1293, which hold what is returned; and
// DORINFO1.DEF of eleven lines, the first ten as before and the eleventh the
// same minutes.
inline uint16_t ExpectDropFilesWrittenBack(const Installation& install,
                                           const test_support::ExitInfoBbsFields& exitInfo,
                                           const test_support::DorInfoFields& dorInfo) {
  Bytes original = test_support::ExitInfoBbs(exitInfo);
  Bytes written = test_support::ReadFile(install.ExitInfoPath());
  EXPECT_EQ(written.size(), original.size());
  if (written.size() != original.size()) return 0;
  for (size_t i = 0; i < original.size(); ++i) {
    if (i == 1293 || i == 1294) continue;
    if (written[i] != original[i]) {
      ADD_FAILURE() << "EXITINFO.BBS differs at offset " << i;
      break;
    }
  }
  uint16_t minutes = platform::GetU16(written.data(), 1293);
  // At most one minute can have been charged while the door ran.
  EXPECT_LE(minutes, exitInfo.timeLeftMinutes);
  EXPECT_GE(minutes + 1, exitInfo.timeLeftMinutes);

  std::vector<std::string> before = test_support::SplitLines(test_support::DorInfo(dorInfo));
  std::string text = ToText(test_support::ReadFile(install.DorInfoPath()));
  std::vector<std::string> after = test_support::SplitLines(text);
  EXPECT_EQ(after.size(), 11u) << text;
  for (size_t i = 0; i < 10 && i < after.size() && i < before.size(); ++i) {
    EXPECT_EQ(after[i], before[i]) << "DORINFO1.DEF line " << i + 1;
  }
  if (after.size() == 11) {
    EXPECT_EQ(after[10], std::to_string(minutes));
  }
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  return minutes;
}

// The door started with stdin from /dev/null and stdout and stderr into
// pipes (no terminal: a headless console), and the caller's line, when
// wanted, on a socket pair as MORV_COM1=fd:7.
struct HeadlessDoor {
  test_support::ChildProcess child;
  int caller = -1;  // the caller's end of the line

  ~HeadlessDoor() {
    if (child.pid > 0) test_support::WaitChild(child, 1);
    test_support::CloseChildStreams(child);
    if (caller >= 0) close(caller);
  }

  bool Start(const Installation& install, const std::vector<std::string>& arguments,
             bool withLine = true,
             std::vector<std::pair<std::string, std::string>> environment = {}) {
    return StartDoor(install, arguments, withLine ? Line::kFd7 : Line::kNone,
                     std::move(environment));
  }

  // The caller's connection on standard input and output (MORV_COM1=stdio),
  // as a Linux BBS hands a caller to a native door; stdout is then the line.
  bool StartWithCallerOnStdio(const Installation& install,
                              const std::vector<std::string>& arguments) {
    return StartDoor(install, arguments, Line::kStdio, {});
  }

  // The door with descriptors handed over as they stand ({descriptor here,
  // number in the door}: an emulator's listening socket and its caller's
  // connection, say) and no line of the test's own.
  bool StartWithDescriptors(const Installation& install, const std::vector<std::string>& arguments,
                            std::vector<std::pair<int, int>> descriptors,
                            std::vector<std::pair<std::string, std::string>> environment) {
    return StartDoor(install, arguments, Line::kNone, std::move(environment),
                     std::move(descriptors));
  }

  // The caller's telnet connection, a TCP socket over the loopback address,
  // inherited as MORV_COM1=fd:7.
  bool StartWithCallerOnTcp(const Installation& install,
                            const std::vector<std::string>& arguments) {
    return StartDoor(install, arguments, Line::kTcp7, {});
  }

  // Waits for the end; the exit code, or -1 on timeout.
  int Wait() { return test_support::WaitChild(child, kGenerousMs); }
  std::string Stdout() { return test_support::ReadToEnd(child.stdoutFd, kGenerousMs); }
  std::string Stderr() { return test_support::ReadToEnd(child.stderrFd, kGenerousMs); }
  // Everything the caller receives until the door lets go of the line.
  std::string CallerBytes() { return test_support::ReadToEnd(caller, kGenerousMs); }

 private:
  enum class Line { kNone, kFd7, kTcp7, kStdio };

  bool StartDoor(const Installation& install, const std::vector<std::string>& arguments, Line line,
                 std::vector<std::pair<std::string, std::string>> environment,
                 std::vector<std::pair<int, int>> descriptors = {}) {
    test_support::ChildOptions options;
    options.inheritedFds = std::move(descriptors);
    options.program = install.morv;
    options.arguments = arguments;
    options.workingDirectory = install.lineDir;
    options.stdoutMode = test_support::StreamMode::kPipe;
    options.stderrMode = test_support::StreamMode::kPipe;
    options.environment = {{"RA", install.systemDir}};
    int childEnd = -1;
    if (line != Line::kNone) {
      bool opened = line == Line::kTcp7 ? test_support::OpenTcpPair(&caller, &childEnd)
                                        : test_support::OpenSocketPair(&caller, &childEnd);
      if (!opened) return false;
      if (line != Line::kStdio) {
        options.inheritedFds.emplace_back(childEnd, 7);
        options.environment.emplace_back("MORV_COM1", "fd:7");
      } else {
        options.inheritedFds.insert(options.inheritedFds.end(), {{childEnd, 0}, {childEnd, 1}});
        options.environment.emplace_back("MORV_COM1", "stdio");
      }
    }
    for (auto& entry : environment) options.environment.push_back(std::move(entry));
    bool started = test_support::StartChild(options, &child);
    if (childEnd >= 0) close(childEnd);
    return started;
  }
};

using test_support::ShellQuote;

// A private tmux server with one 80 x 25 pane that runs the door; the pane
// stays after the door ends so that its last screen and exit status can be
// read. The server is killed at the end of the test.
class TmuxDoor {
 public:
  // The pane's terminal type and environment as given (tmux's own default
  // terminal when none is).
  explicit TmuxDoor(test_support::TmuxPaneOptions options = {}) : pane_(std::move(options)) {}

  bool Available() const { return pane_.Available(); }

  bool Start(const Installation& install, const std::vector<std::string>& arguments,
             const std::vector<std::pair<std::string, std::string>>& environment) {
    // The door runs as a child of the pane's shell (not in its place), so
    // that a test can stop it for a moment without tmux waking it again.
    std::string command = "env LANG=C.UTF-8 RA=" + ShellQuote(install.systemDir);
    for (const auto& [name, value] : environment) command += " " + name + "=" + ShellQuote(value);
    command += " " + ShellQuote(install.morv);
    for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
    return pane_.Start(command, install.lineDir);
  }

  // The 25 rows of the pane, each padded with blanks to 80 columns.
  std::vector<std::string> Screen() { return pane_.Rows(); }

  // Polls the screen until the predicate holds (true) or the time is up.
  bool WaitForScreen(const std::function<bool(const std::vector<std::string>&)>& done,
                     int timeoutMs = kGenerousMs) {
    return pane_.WaitForRows(done, timeoutMs);
  }

  // Waits until the door has ended; its exit status, or -1 on timeout.
  int WaitForExit(int timeoutMs = kGenerousMs) { return pane_.WaitForExit(timeoutMs); }

  // The door's process (the child of the pane's shell), or -1 when it has
  // not started within the time.
  pid_t DoorPid(int timeoutMs = kGenerousMs) { return pane_.CommandPid(timeoutMs); }

  // Keys typed on the sysop's terminal (tmux key names).
  bool SendKeys(const std::vector<std::string>& keys) { return pane_.SendKeys(keys); }
  // Bytes as the sysop's terminal sends them, whatever they are.
  bool SendBytes(const std::string& bytes) { return pane_.SendBytes(bytes); }
  // The terminal's title, and "1" while it shows its alternate screen.
  std::string Title() { return pane_.Display("#{pane_title}"); }
  std::string AlternateScreen() { return pane_.Display("#{alternate_on}"); }

 private:
  test_support::TmuxPane pane_;
};

// Trailing blanks off a screen row.
inline std::string Trimmed(std::string row) {
  size_t end = row.find_last_not_of(' ');
  row.erase(end == std::string::npos ? 0 : end + 1);
  return row;
}

// The character at a column (1-based) of a screen row read from a pane, as
// UTF-8.
inline std::string CharacterAt(const std::string& row, size_t column) {
  auto continuation = [&](size_t at) {
    return at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80;
  };
  size_t at = 0;
  for (size_t seen = 1; at < row.size() && seen < column; ++seen) {
    do {
      ++at;
    } while (continuation(at));
  }
  size_t end = at + 1;
  while (continuation(end)) ++end;
  return at < row.size() ? row.substr(at, end - at) : std::string();
}

// The index of the first row that starts with the text, or -1.
inline int RowStartingWith(const std::vector<std::string>& rows, const std::string& text) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].rfind(text, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The whole screen as one text, rows one after another (lines that wrapped
// at column 80 read on).
inline std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row;
  return text;
}

using test_support::Occurrences;
using test_support::ReadUntilShown;
using test_support::WithoutAnsi;

// Thirteen calls in LASTCALL.BBS, one more than a page of a list holds:
// "Caller Number 101" to "Caller Number 113".
inline std::vector<test_support::LastCallFields> ThirteenCalls() {
  std::vector<test_support::LastCallFields> calls;
  for (int i = 1; i <= 13; ++i) {
    test_support::LastCallFields call;
    call.userName = "Caller Number " + std::to_string(100 + i);
    call.userAlias = "Alias " + std::to_string(100 + i);
    call.line = static_cast<uint8_t>(1 + i % 3);
    call.timesCalled = i;
    calls.push_back(call);
  }
  return calls;
}

// A BBS log line of the door: "> DD-Mon HH:MM:SS DOOR " + text, CR LF.
inline bool IsDoorLogLine(const std::string& line, const std::string& text) {
  static const std::regex form(
      R"(> (0[1-9]|[12][0-9]|3[01])-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
      R"(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] DOOR (.*)\r\n)");
  std::smatch match;
  return std::regex_match(line, match, form) && match[4] == text;
}

}  // namespace door_e2e
