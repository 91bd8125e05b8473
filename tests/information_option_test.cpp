// End to end: `--help` and `--version` of both programs print their text on
// standard output and end with exit code 0 before anything else: in a line
// directory with a BBS and a configured caller's line, and with /TEST beside
// them, no file is read for writing, created or touched, and the caller
// receives nothing.
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <map>

#include "config_editor/help_text.h"
#include "door/help_text.h"
#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;

struct FileState {
  Bytes bytes;
  timespec modified{};
  bool operator==(const FileState& other) const {
    return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

// Every file and directory below root with its contents and modification
// time.
std::map<std::string, FileState> Snapshot(const std::string& root) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    FileState state;
    if (entry.is_regular_file()) state.bytes = test_support::ReadFile(entry.path().string());
    state.modified = info.st_mtim;
    files[entry.path().string()] = state;
  }
  return files;
}

// Puts every modification time below root back to a day long past, so that a
// rewrite in the same second still shows.
void BackdateEverything(const std::string& root) {
  const utimbuf past{946684800, 946684800};  // 2000-01-01
  for (const auto& entry : fs::recursive_directory_iterator(root))
    utime(entry.path().c_str(), &past);
}

struct Answer {
  int code = -1;
  std::string out;
  std::string err;
};

// The program in the directory, its stdout and stderr into pipes, the
// caller's line (for the door) a socket pair as MORV_COM1=fd:7.
Answer RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& directory, const std::string& ra,
                  std::string* callerReceived) {
  test_support::ChildOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingDirectory = directory;
  options.stdoutMode = test_support::StreamMode::kPipe;
  options.stderrMode = test_support::StreamMode::kPipe;
  options.environment = {{"RA", ra}, {"MORV_COM1", "fd:7"}};
  int caller = -1;
  int childEnd = -1;
  EXPECT_TRUE(test_support::OpenSocketPair(&caller, &childEnd));
  options.inheritedFds = {{childEnd, 7}};
  test_support::ChildProcess child;
  Answer answer;
  bool started = test_support::StartChild(options, &child);
  close(childEnd);
  EXPECT_TRUE(started);
  if (started) {
    answer.out = test_support::ReadToEnd(child.stdoutFd, kGenerousMs);
    answer.err = test_support::ReadToEnd(child.stderrFd, kGenerousMs);
    answer.code = test_support::WaitChild(child, kGenerousMs);
    *callerReceived = test_support::ReadToEnd(caller, kGenerousMs);
  }
  test_support::CloseChildStreams(child);
  close(caller);
  return answer;
}

struct InformationCase {
  const char* name;
  bool door;  // morv, else morvset
  std::vector<std::string> arguments;
  std::string_view expected;
};

void PrintTo(const InformationCase& c, std::ostream* os) { *os << c.name; }

class InformationOptionTest : public ::testing::TestWithParam<InformationCase> {};

TEST_P(InformationOptionTest, PrintsTheTextAndTouchesNothing) {
  const InformationCase& c = GetParam();
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  test_support::WriteUserOnBbs(install.systemDir, {{.userName = "Edda Winterbourne"}});
  fs::copy_file(BuildDir() + "/morvset", install.programDir + "morvset");
  test_support::WriteFile(install.programDir, "SEMA.DAT", {});
  if (!c.door) fs::remove(install.programDir + "SEMA.DAT");  // morvset would create it
  BackdateEverything(install.root.path());
  const auto before = Snapshot(install.root.path());

  std::string callerReceived;
  const std::string program = c.door ? install.morv : install.programDir + "morvset";
  Answer answer =
      RunProgram(program, c.arguments, install.lineDir, install.systemDir, &callerReceived);
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(answer.out, c.expected);
  EXPECT_EQ(answer.err, "");
  EXPECT_EQ(callerReceived, "");

  const auto after = Snapshot(install.root.path());
  for (const auto& [path, state] : after) {
    auto old = before.find(path);
    if (old == before.end()) {
      ADD_FAILURE() << "created: " << path;
    } else {
      EXPECT_TRUE(old->second == state) << "changed: " << path;
    }
  }
  EXPECT_EQ(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InformationOptionTest,
    ::testing::Values(
        InformationCase{"DoorHelp", true, {"--help"}, door::kMorvHelpText},
        InformationCase{
            "DoorHelpBesideTestAndWho", true, {"/TEST", "/WHO", "--help"}, door::kMorvHelpText},
        InformationCase{"DoorVersion", true, {"--version", "/TEST"}, door::kMorvVersionText},
        InformationCase{"EditorHelp", false, {"--help"}, config_editor::kMorvsetHelpText},
        InformationCase{"EditorVersion", false, {"--version"}, config_editor::kMorvsetVersionText}),
    [](const ::testing::TestParamInfo<InformationCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace door_e2e
