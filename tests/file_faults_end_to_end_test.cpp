// End to end: every file the door writes, on a full disk (a file size limit
// on the door's process, so that each write that grows a file fails as on a
// full disk; the log on /dev/full) and in a read-only directory. Each run
// ends with the exit code of its failure, and afterwards no BBS or door file
// is missing or half written: each is as it was, or wholly in its new form.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "support/file_size_limit.h"
#include "support/last_call_file.h"
#include "support/unprivileged.h"

namespace door_e2e {
namespace {

namespace ts = test_support;
namespace fs = std::filesystem;

const std::string kContinue = "to continue <<<<<";
const std::string kWhoHelp = "move to least/next page";
const std::string kMessageEnd = "\r\n\x0b]258\x01\r\n";

struct Step {
  std::string awaited;
  std::string key;
};

// A run of the door and the keys that take it to its end.
struct DoorRun {
  const char* name;
  std::vector<std::string> options;
  std::vector<Step> steps;
};

const DoorRun kToday = {"/TODAY", {"/TODAY"}, {{kContinue, "\r"}}};
const DoorRun kWho = {"/WHO with a message",
                      {"/WHO"},
                      {{kWhoHelp, "\x1b[B W"},
                       {"Message to tagged users", "Hello there\x1b"},
                       {kContinue, "\r"},
                       {kWhoHelp, "\x1b"}}};
const DoorRun kSave = {"/SAVE", {"/SAVE"}, {}};
const DoorRun kTestMode = {"/TEST /TODAY", {"/TEST", "/TODAY"}, {{kContinue, "\r"}}};

using Snapshot = std::map<std::string, std::string>;

Snapshot Files(const std::string& root) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() || entry.is_symlink()) {
      files[fs::relative(entry.path(), root).string()] =
          entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                             : ToText(ts::ReadFile(entry.path().string()));
    }
  }
  return files;
}

std::vector<std::string> Lines(const std::string& text) { return ts::SplitLines(text); }

// Whether the file's new contents are a whole new form of the old ones.
std::string JudgeChange(const std::string& name, const std::string& before,
                        const std::string& after) {
  const std::string base = fs::path(name).filename().string();
  if (base == "EXITINFO.BBS") {
    if (after.size() != before.size()) return "EXITINFO.BBS changed its size";
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] != before[i] && i != 1293 && i != 1294)
        return "EXITINFO.BBS changed beyond the minutes";
    }
    return "";
  }
  if (base == "DORINFO1.DEF") {
    std::vector<std::string> old = Lines(before);
    std::vector<std::string> now = Lines(after);
    if (now.size() != 11) return "DORINFO1.DEF has " + std::to_string(now.size()) + " lines";
    for (size_t i = 0; i < 10; ++i) {
      if (now[i] != old[i]) return "DORINFO1.DEF line " + std::to_string(i + 1) + " changed";
    }
    return "";
  }
  if (base == "USERON.BBS") {
    if (after.size() != before.size()) return "USERON.BBS changed its size";
    for (size_t i = 0; i < after.size(); ++i) {
      // Only the activity bytes (101..113) of the caller's record, the first.
      if (after[i] != before[i] && (i < 101 || i > 113)) return "USERON.BBS changed elsewhere";
    }
    return "";
  }
  if (base == "MORV.DAT") {
    if (after.compare(0, before.size(), before) != 0) return "MORV.DAT's old records changed";
    if (after.size() % 121 != 0) return "MORV.DAT ends in a partial record";
    return "";
  }
  if (base == "RA.LOG") {
    if (after.compare(0, before.size(), before) != 0) return "RA.LOG's old lines changed";
    if (after.size() > before.size() && after.substr(after.size() - 2) != "\r\n")
      return "RA.LOG ends in a partial line";
    return "";
  }
  return name + " was changed";
}

// A file the run made: complete, or one the run may leave as far as it got.
std::string JudgeNew(const std::string& name, const std::string& contents) {
  const std::string base = fs::path(name).filename().string();
  if (base == "NODE2.RA") {
    return contents.size() >= kMessageEnd.size() &&
                   contents.compare(contents.size() - kMessageEnd.size(), kMessageEnd.size(),
                                    kMessageEnd) == 0
               ? ""
               : "NODE2.RA holds half a message";
  }
  if (base == "DOOR.ANS" || base == "RA.LOG") return "";  // a capture, a log
  return name + " was left behind";
}

std::vector<std::string> Judge(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> problems;
  for (const auto& [name, contents] : before) {
    auto now = after.find(name);
    if (now == after.end()) {
      problems.push_back(name + " is missing");
    } else if (now->second != contents) {
      std::string problem = JudgeChange(name, contents, now->second);
      if (!problem.empty()) problems.push_back(problem);
    }
  }
  for (const auto& [name, contents] : after) {
    if (before.count(name) == 0) {
      std::string problem = JudgeNew(name, contents);
      if (!problem.empty()) problems.push_back(problem);
    }
  }
  return problems;
}

// A BBS where each run has work: the caller on line 1 in USERON.BBS, a user
// on line 2 to write to, three calls today, one of them archived already.
void LayOut(const Installation& install, const std::string& logFile) {
  ts::ExitInfoBbsFields caller = RemoteCaller();
  install.LayOutRemoteAccess2(caller, DorInfoOnCom1());
  if (logFile != install.logFile) {
    ts::ConfigRaFields config;
    config.bbsName = "Lantern Point BBS";
    config.logFile = logFile;
    ts::WriteConfigRa(install.systemDir, config);
  }
  ts::WriteBytes(install.logFile, "> 05-Mar 10:00:00 Edda Winterbourne logged on\r\n");
  std::vector<ts::UserOnFields> online(2);
  online[0].userName = caller.userName;
  online[0].line = 1;
  online[1].userName = "Anna Ashford";
  online[1].line = 2;
  ts::WriteUserOnBbs(install.systemDir, online);
  std::vector<ts::LastCallFields> calls(3);
  calls[1].userName = "Bert Bell";
  calls[2].userName = "Carl Crane";
  ts::WriteLastCallBbs(install.systemDir, calls);
  ts::Bytes first = ts::LastCallBbs({calls[0]});
  std::string archive(first.begin(), first.end());
  ts::WriteBytes(install.programDir + "MORV.DAT", archive + std::string("\x05\x03\x60", 3));
  ts::WriteBytes(install.programDir + "SEMA.DAT", "");
}

// Starts the door, plays the steps as far as the door goes, and returns its
// exit code.
int RunDoor(const Installation& install, const DoorRun& run) {
  HeadlessDoor door;
  if (!door.Start(install, run.options)) return -1;
  std::string received;
  for (const Step& step : run.steps) {
    if (!ts::ReadUntil(
            door.caller, &received,
            [&](const std::string& bytes) {
              return WithoutAnsi(bytes).find(step.awaited) != std::string::npos;
            },
            20000)) {
      break;
    }
    received.clear();
    ts::WriteAll(door.caller, step.key);
  }
  return door.Wait();
}

struct FaultCase {
  const DoorRun* run;
  rlim_t fileSizeLimit;  // bytes a file may grow to; RLIM_INFINITY for no limit
  bool logOnDevFull;
  std::vector<int> exitCodes;  // the ends the failure may take
};

class FileFaultsEndToEndTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FileFaultsEndToEndTest, FullDiskLeavesEveryFileWholeOrAsItWas) {
  signal(SIGPIPE, SIG_IGN);
  const FaultCase& fault = GetParam();
  Installation install;
  LayOut(install, fault.logOnDevFull ? "/dev/full" : install.logFile);
  Snapshot before = Files(install.root.path());
  int code;
  {
    // Only the door's process: the limit is taken over at the fork.
    ts::ScopedFileSizeLimit limit(fault.fileSizeLimit);
    ASSERT_TRUE(limit.active() || fault.fileSizeLimit == RLIM_INFINITY);
    code = RunDoor(install, *fault.run);
  }
  std::printf("%s, limit %ld, log on /dev/full %d: exit code %d\n", fault.run->name,
              static_cast<long>(fault.fileSizeLimit), fault.logOnDevFull, code);
  EXPECT_NE(std::find(fault.exitCodes.begin(), fault.exitCodes.end(), code), fault.exitCodes.end())
      << fault.run->name << ": exit code " << code;
  for (const std::string& problem : Judge(before, Files(install.root.path())))
    ADD_FAILURE() << fault.run->name << ", limit " << fault.fileSizeLimit << ": " << problem;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWrite, FileFaultsEndToEndTest,
    ::testing::Values(FaultCase{&kToday, 0, false, {101}}, FaultCase{&kToday, 300, false, {101}},
                      FaultCase{&kToday, 2000, false, {101}}, FaultCase{&kWho, 0, false, {101}},
                      FaultCase{&kWho, 400, false, {101}}, FaultCase{&kSave, 0, false, {101}},
                      FaultCase{&kSave, 300, false, {101}}, FaultCase{&kTestMode, 0, false, {101}},
                      FaultCase{&kTestMode, 2000, false, {101}},
                      FaultCase{&kWho, RLIM_INFINITY, true, {0, 101}},
                      FaultCase{&kToday, RLIM_INFINITY, true, {0, 101}}));

enum class Directory { kLine, kSystem, kProgram };

struct ReadOnlyCase {
  const DoorRun* run;
  Directory readOnly;
  std::vector<int> exitCodes;
};

class ReadOnlyDirectoryEndToEndTest : public ::testing::TestWithParam<ReadOnlyCase> {};

// Everyone may write every file and directory of the installation, except
// the one directory, which nobody may write to: the door runs as user nobody.
TEST_P(ReadOnlyDirectoryEndToEndTest, LeavesEveryFileWholeOrAsItWas) {
  signal(SIGPIPE, SIG_IGN);
  const ReadOnlyCase& fault = GetParam();
  Installation install;
  LayOut(install, install.logFile);
  for (const auto& entry : fs::recursive_directory_iterator(install.root.path())) {
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
  }
  fs::permissions(install.morv, fs::perms::all);
  const std::string directory = fault.readOnly == Directory::kLine     ? install.lineDir
                                : fault.readOnly == Directory::kSystem ? install.systemDir
                                                                       : install.programDir;
  fs::permissions(directory, fs::perms(0555));
  Snapshot before = Files(install.root.path());
  int code = ts::RunUnprivileged(install.root.path(), [&] { return RunDoor(install, *fault.run); });
  fs::permissions(directory, fs::perms::all);
  ASSERT_NE(code, -1) << "the door could not be run unprivileged";
  std::printf("%s, read-only %s: exit code %d\n", fault.run->name, directory.c_str(), code);
  EXPECT_NE(std::find(fault.exitCodes.begin(), fault.exitCodes.end(), code), fault.exitCodes.end())
      << fault.run->name << ": exit code " << code;
  for (const std::string& problem : Judge(before, Files(install.root.path())))
    ADD_FAILURE() << fault.run->name << ", read-only " << directory << ": " << problem;
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, ReadOnlyDirectoryEndToEndTest,
                         ::testing::Values(ReadOnlyCase{&kToday, Directory::kLine, {0}},
                                           ReadOnlyCase{&kWho, Directory::kSystem, {0, 5}},
                                           ReadOnlyCase{&kSave, Directory::kProgram, {0}},
                                           ReadOnlyCase{&kTestMode, Directory::kProgram, {0, 5}}));

}  // namespace
}  // namespace door_e2e
