// End to end: morvset started without a terminal on standard input or
// output (ssh without -t, a pipe, /dev/null) refuses at once with one line on
// standard error and a non-zero exit code, and leaves MORV.CFG and SEMA.DAT
// as they were. So does a terminal that cannot place the cursor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/child_process.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace morvset_e2e {
namespace {

namespace fs = std::filesystem;
using test_support::StreamMode;

// Runs a copy of the program once per StreamsCase in a fresh temporary directory and compares the
// directory before and after. The case picks the kinds of standard input and output and the TERM
// value, and the single parameterised test turns them into child options, opening a pty pair only
// when a stream needs one. Standard error is a pipe throughout, because the message is checked
// there. The streams are read to their end before the exit code is collected.
constexpr int kWaitMs = 5000;

// Equality covers the times too, so a file rewritten with the same bytes still counts as changed.
struct FileState {
  std::string bytes;
  long modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  bool operator==(const FileState&) const = default;
};

// Keyed by file name, so the order of the directory listing does not matter and an added or
// removed file makes two snapshots differ.
std::map<std::string, FileState> Snapshot(const std::string& directory) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    files[entry.path().filename().string()] = {test_support::ReadBytes(entry.path().string()),
                                               info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  }
  return files;
}

struct StreamsCase {
  const char* name;
  StreamMode input;
  StreamMode output;
  const char* term = "xterm";
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StreamsCase& c, std::ostream* os) { *os << c.name; }

class MorvsetWithoutTerminalTest : public ::testing::TestWithParam<StreamsCase> {};

TEST_P(MorvsetWithoutTerminalTest, RefusesWithOneLineAndTouchesNothing) {
  const StreamsCase& c = GetParam();
  test_support::TempDir dir;
  const std::string program = dir.File("morvset");
  fs::copy_file(std::string(MORV_BUILD_DIR) + "/morvset", program);
  std::string config(2598, '\0');
  for (size_t i = 0; i < config.size(); ++i) config[i] = static_cast<char>('A' + i % 26);
  config[0] = 10;
  test_support::WriteBytes(dir.File("MORV.CFG"), config);
  test_support::WriteBytes(dir.File("SEMA.DAT"), std::string(161, 'S'));
  const utimbuf past{946684800, 946684800};  // 2000-01-01, so that a rewrite shows
  for (const char* name : {"MORV.CFG", "SEMA.DAT"}) utime(dir.File(name).c_str(), &past);
  // Must follow the utime calls, or the back-dated times would themselves show as a change. The
  // copied program is part of the snapshot too.
  const auto before = Snapshot(dir.path());

  test_support::PtyPair pty;
  const bool usesPty = c.input == StreamMode::kPty || c.output == StreamMode::kPty;
  if (usesPty) {
    ASSERT_TRUE(test_support::OpenPtyPair(&pty));
  }
  test_support::ChildOptions options;
  options.program = program;
  options.workingDirectory = dir.path();
  options.environment = {{"TERM", c.term}, {"LANG", "C.UTF-8"}};
  options.stdinMode = c.input;
  options.stdoutMode = c.output;
  options.stderrMode = StreamMode::kPipe;
  options.ptySlave = pty.slave;
  test_support::ChildProcess child;
  ASSERT_TRUE(test_support::StartChild(options, &child));
  // The child holds its own slave end by now; one left open here would keep the master from seeing
  // the child's end.
  if (usesPty) test_support::ClosePtySlave(pty);

  std::string error = test_support::ReadToEnd(child.stderrFd, kWaitMs);
  std::string output;
  if (child.stdoutFd >= 0) output = test_support::ReadToEnd(child.stdoutFd, kWaitMs);
  bool timedOut = false;
  int code = test_support::WaitChild(child, kWaitMs, &timedOut);
  test_support::CloseChildStreams(child);
  if (usesPty) test_support::ClosePtyPair(pty);

  EXPECT_FALSE(timedOut) << "morvset waited without a terminal";
  EXPECT_GT(code, 0);
  // By the shell convention a signal gives 128 plus its number, for example 139 for signal 11.
  EXPECT_LT(code, 128) << "ended by a signal";
  EXPECT_EQ(error, "morvset: needs a terminal; start it with standard input and output on one\n");
  EXPECT_EQ(output, "");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// In DumbTerminal both streams are a pty, so only TERM gives a reason to refuse.
INSTANTIATE_TEST_SUITE_P(
    Streams, MorvsetWithoutTerminalTest,
    ::testing::Values(StreamsCase{"NoInput", StreamMode::kDevNull, StreamMode::kPipe},
                      StreamsCase{"InputFromPipeOutputToPty", StreamMode::kPipe, StreamMode::kPty},
                      StreamsCase{"OutputToPipe", StreamMode::kPty, StreamMode::kPipe},
                      StreamsCase{"OutputToDevNull", StreamMode::kPty, StreamMode::kDevNull},
                      StreamsCase{"DumbTerminal", StreamMode::kPty, StreamMode::kPty, "dumb"}),
    [](const ::testing::TestParamInfo<StreamsCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace morvset_e2e
