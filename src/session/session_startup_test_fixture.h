// Test fixture of the session start-up tests: a BBS system directory and a
// line directory in a temporary directory (the line directory is the current
// one), the BBS variables cleared, a fake clock, and the program's end turned
// into an exception so that start-up failures and shutdowns run in-process.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/screen.h"
#include "platform/serial_line.h"
#include "platform/wait.h"
#include "session/bbs_detect.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_init.h"
#include "session/session_input.h"
#include "session/session_output.h"
#include "session/session_shutdown.h"
#include "session/session_startup.h"
#include "session/session_status.h"
#include "session/useron_activity.h"
#include "support/bbs_files.h"
#include "support/child_process.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace session_test {

namespace ts = test_support;

using test_support::EndCodeOf;
using test_support::ProgramEnd;
using test_support::ThrowProgramEnd;

// Test mode writes DOOR.ANS into the directory of the test program, which
// test processes running side by side share: a test that uses it holds an
// exclusive lock on that directory meanwhile.
class CaptureFileTurn {
 public:
  CaptureFileTurn() {
    std::string directory = std::filesystem::path(platform::ProgramPath()).parent_path().string();
    fd_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~CaptureFileTurn() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  CaptureFileTurn(const CaptureFileTurn&) = delete;
  CaptureFileTurn& operator=(const CaptureFileTurn&) = delete;

 private:
  int fd_ = -1;
};

// No session was opened: Start() returned normally.
constexpr int kSessionOpened = -1;

inline std::string Mark() { return "\xFA\xF9\xFE "; }

class StartupTest : public ::testing::Test {
 public:
  void SetUp() override {
    for (const char* name : {"PROBOARD", "RA", "SBBS", "EZY", "MORV_COM0", "MORV_COM1", "MORV_COM2",
                             "MORV_COM3", "MORV_COM4"}) {
      env_.push_back(ts::ScopedEnv::Unset(name));
    }
    sys = temp.MakeSubdir("sys");
    line = temp.MakeSubdir("line");
    chdir_ = std::make_unique<ts::ScopedChdir>(line);
    ts::ResetProcessState();
    clock.now.year = 1994;
    clock.now.month = 3;
    clock.now.day = 5;
    clock.Set(10, 0, 0);
    platform::SetClockForTesting(&clock);
  }

  void TearDown() override {
    ts::ResetProcessState();
    if (lineEnd_ >= 0) close(lineEnd_);
    if (callerEnd_ >= 0) close(callerEnd_);
    lineEnd_ = callerEnd_ = -1;
    chdir_.reset();
    while (!env_.empty()) env_.pop_back();  // newest first, so the oldest state comes back last
  }

  void SetEnv(const std::string& name, const std::string& value) { env_.emplace_back(name, value); }
  void SetParameters(std::vector<std::string> parameters) {
    platform::SetParametersForTesting(std::move(parameters));
  }

  // SessionInit and SessionStartup: kSessionOpened, or the exit code of the
  // end that start-up took.
  int Start() {
    int code = EndCodeOf([] {
      session::SessionInit();
      session::SessionStartup();
    });
    return code == ts::kProgramWentOn ? kSessionOpened : code;
  }

  // Ends the program (the exit chain runs SessionShutdown); the exit code.
  static int End(int code = 0) {
    return EndCodeOf([code] { platform::Halt(code); });
  }

  static int EndWithRunError(int code) {
    return EndCodeOf([code] { platform::RunError(code); });
  }

  // The 25 rows of the local screen, one after the other, so that a line
  // wrapped at column 80 reads as one text.
  static std::string Screen() {
    std::string text;
    for (int row = 1; row <= platform::kScreenRows; ++row) text += platform::ScreenRowText(row);
    return text;
  }
  static bool ScreenShows(std::string_view text) {
    return Screen().find(text) != std::string::npos;
  }
  // A row without its trailing blanks.
  static std::string Row(int row) {
    std::string text(platform::ScreenRowText(row));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // A socket pair as the line of COM<n> (MORV_COM<n>=fd:N); the test keeps
  // the caller's end.
  void ConnectLine(int comNumber) {
    ASSERT_TRUE(ts::OpenSocketPair(&callerEnd_, &lineEnd_));
    SetEnv("MORV_COM" + std::to_string(comNumber), "fd:" + std::to_string(lineEnd_));
  }
  // The caller hangs up: the test's end of the line is closed.
  void HangUpCaller() {
    if (callerEnd_ >= 0) close(callerEnd_);
    callerEnd_ = -1;
  }
  // Everything the caller's end received; the line's descriptor is closed
  // first, so this reads to the end of the stream.
  std::string CallerReceived() {
    if (lineEnd_ >= 0) close(lineEnd_);
    lineEnd_ = -1;
    return callerEnd_ >= 0 ? ts::ReadToEnd(callerEnd_, 10000) : std::string();
  }

  // A start-up that must fail: exit code 0, the message's lines and then an
  // empty line on the local screen right below the detection line, no
  // session, nothing sent on the caller's line (COM1 is connected) and no
  // file of the temporary directory changed, added or removed.
  void ExpectStartupFailure(const std::vector<std::string>& lines) {
    ConnectLine(1);
    auto before = Snapshot();
    EXPECT_EQ(Start(), 0);
    std::vector<std::string> shown = lines;
    shown.emplace_back();
    std::string expected = AsRows(shown);
    size_t start = static_cast<size_t>(kFirstMessageRow - 1) * kColumns;
    EXPECT_EQ(Screen().substr(start, expected.size()), expected) << "screen:\n" << ScreenDump();
    EXPECT_FALSE(session::Info().sessionActive);
    EXPECT_FALSE(platform::LineIsOpen());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CallerReceived(), "");
  }
  // Rows 1 to 4 hold the banner, row 5 the detection line.
  static constexpr int kFirstMessageRow = 6;
  static constexpr size_t kColumns = platform::kScreenColumns;
  // The lines as they stand on the screen one below the other: each on rows
  // of its own (wrapped at column 80), blank to the end of its last row; a
  // line that fills its last row exactly is followed by a blank row, as the
  // line break then moves on from the row below.
  static std::string AsRows(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
      text += line;
      text.append(kColumns - line.size() % kColumns, ' ');
    }
    return text;
  }
  static std::string ScreenDump() {
    std::string text;
    for (int row = 1; row <= platform::kScreenRows; ++row) text += Row(row) + "\n";
    return text;
  }

  // Every file under the temporary directory with its bytes.
  std::map<std::string, ts::Bytes> Snapshot() const {
    std::map<std::string, ts::Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path())) {
      if (entry.is_regular_file())
        files[entry.path().string()] = ts::ReadFile(entry.path().string());
    }
    return files;
  }

  std::string SysPath() const { return sys + "/"; }
  static std::string LinePath() { return platform::CurrentDirectory() + "/"; }
  std::string SysFile(const std::string& name) const { return sys + "/" + name; }
  std::string LineFile(const std::string& name) const { return line + "/" + name; }

  // Complete BBS set-ups of each kind: the drop file in the line directory
  // (EzyCom: in the system directory), the rest in the system directory.
  void BuildProBoard(const ts::ExitInfoBbsFields& exitInfo = {}) {
    SetEnv("PROBOARD", sys);
    ts::WriteConfigPro(sys, {});
    ts::WriteExitInfoBbs(line, exitInfo);
    ts::WriteModemPro(line, {3});
    ts::WriteDorInfo(line, "DORINFO1.DEF", {});
  }
  void BuildRa2(const ts::ExitInfoBbsFields& exitInfo = {}) {
    SetEnv("RA", sys);
    ts::ConfigRaFields config;
    config.logFile = SysFile("RA.LOG");
    ts::WriteConfigRa(sys, config);
    ts::WriteExitInfoBbs(line, exitInfo);
    ts::WriteDorInfo(line, "DORINFO1.DEF", {});
  }
  void BuildRa111(const ts::ExitInfoShortFields& exitInfo = {}) {
    SetEnv("RA", sys);
    std::string users = temp.MakeSubdir("users");
    ts::ConfigRaFields config;
    config.size = ts::kConfigRa111Size;
    config.userFilesDirectory = users;
    config.logFile = SysFile("RA.LOG");
    ts::WriteConfigRa(sys, config);
    ts::WriteUsersXiBbs(users, exitInfo.userRecord + 1u);
    ts::WriteExitInfoRa111(line, exitInfo);
    ts::WriteDorInfo(line, "DORINFO1.DEF", {});
  }
  void BuildSbbs(const ts::ExitInfoShortFields& exitInfo = {}) {
    SetEnv("SBBS", sys);
    ts::WriteConfigBbs(sys, {});
    ts::WriteSUsersBbs(sys, exitInfo.userRecord + 1u);
    ts::WriteExitInfoSbbs(line, exitInfo);
    ts::DorInfoFields other;
    other.firstName = "MARY";
    other.lastName = "MILLER";
    other.comLine = "COM3";
    ts::WriteDorInfo(sys, "DORINFO1.DEF", other);
    ts::DorInfoFields caller;
    caller.comLine = "COM2";
    ts::WriteDorInfo(sys, "DORINFO2.DEF", caller);
  }
  void BuildEzyCom(int node = 3, const ts::ExitInfoEzyFields& exitInfo = {}) {
    SetEnv("EZY", sys);
    ts::WriteMessagesEzy(sys);
    ts::WriteExitInfoEzy(sys, node, exitInfo);
    ts::WriteConstantEzy(sys, {});
    ts::ConfigEzyFields config;
    config.logDirectory = sys + "/logs";
    ts::WriteConfigEzy(sys, "CONFIG." + std::to_string(node), config);
    SetParameters({"/WHO", "/N=" + std::to_string(node)});
  }

  ts::TempDir temp;
  std::string sys;
  std::string line;
  platform::FakeClock clock;

 private:
  std::vector<ts::ScopedEnv> env_;
  int callerEnd_ = -1;
  int lineEnd_ = -1;
  std::unique_ptr<ts::ScopedChdir> chdir_;
};

}  // namespace session_test
