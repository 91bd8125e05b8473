// End to end: every file the door writes, on a full disk (a file size limit
// on the door's process, so that each write that grows a file fails as on a
// full disk; the log on /dev/full; a small tmpfs filled up, with no byte or
// no file left) and in a read-only directory. Each run ends with the exit
// code of its failure, and afterwards no BBS or door file is missing or half
// written: each is as it was, or wholly in its new form.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "support/file_size_limit.h"
#include "support/full_tmpfs.h"
#include "support/last_call_file.h"
#include "support/unprivileged.h"

namespace door_e2e {
namespace {

namespace ts = test_support;
namespace fs = std::filesystem;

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
  if (base == "MORV.LCK" || base == "NODEMSG.LCK") {      // the writers' lock files
    return contents.empty() ? "" : name + " holds bytes";
  }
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

// The bytes a file system gives a file at a time (a page on a tmpfs): a file
// grows into the rest of its last block without taking new room.
size_t BlockSize(const std::string& directory) {
  struct statvfs disk;
  return statvfs(directory.c_str(), &disk) == 0 ? disk.f_bsize : 4096;
}

// A BBS log of earlier lines that ends `room` bytes before the end of a block.
std::string LogEndingBeforeBlockEnd(size_t blockSize, size_t room) {
  const std::string last = "> 05-Mar 10:00:00 Edda Winterbourne logged on\r\n";
  const size_t length = blockSize - room;
  std::string log;
  for (int i = 0; log.size() + last.size() + 80 < length; ++i) {
    log += "> 05-Mar 09:" + std::to_string(10 + i / 60 % 50) + ":" + std::to_string(10 + i % 50) +
           " Caller " + std::to_string(i) + " logged off\r\n";
  }
  const size_t pad = length - last.size() - log.size();  // 80 and more
  log += "> 05-Mar 09:59:59 " + std::string(pad - 20, '.') + "\r\n";
  return log + last;
}

// A BBS where each run has work: the caller on line 1 in USERON.BBS, a user
// on line 2 to write to, three calls today, one of them archived already.
// With `tight`, RA.LOG ends 10 bytes before the end of a block (a line the
// door appends runs out of room part way) and MORV.DAT fills its last block
// with earlier calls (a record appended needs new room).
void LayOut(const Installation& install, const std::string& logFile, bool tight = false) {
  ts::ExitInfoBbsFields caller = RemoteCaller();
  install.LayOutRemoteAccess2(caller, DorInfoOnCom1());
  if (logFile != install.logFile) {
    ts::ConfigRaFields config;
    config.bbsName = "Lantern Point BBS";
    config.logFile = logFile;
    ts::WriteConfigRa(install.systemDir, config);
  }
  ts::WriteBytes(install.logFile, tight ? LogEndingBeforeBlockEnd(BlockSize(install.systemDir), 10)
                                        : "> 05-Mar 10:00:00 Edda Winterbourne logged on\r\n");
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
  const std::string date("\x05\x03\x60", 3);
  ts::Bytes first = ts::LastCallBbs({calls[0]});
  std::string archive;
  if (tight) {
    const size_t recordSize = first.size() + date.size();
    const size_t records = std::lcm(recordSize, BlockSize(install.programDir)) / recordSize;
    ts::LastCallFields earlier;
    earlier.userName = "Olga Older";
    ts::Bytes older = ts::LastCallBbs({earlier});
    const std::string olderRecord = std::string(older.begin(), older.end()) + "\x04\x03\x60";
    for (size_t i = 1; i < records; ++i) archive += olderRecord;
  }
  archive += std::string(first.begin(), first.end()) + date;
  ts::WriteBytes(install.programDir + "MORV.DAT", archive);
  ts::WriteBytes(install.programDir + "SEMA.DAT", "");
}

// Starts the door, plays the steps as far as the door goes, and returns its
// exit code (and, when asked, what it wrote to standard output).
int RunDoor(const Installation& install, const DoorRun& run, std::string* output = nullptr) {
  HeadlessDoor door;
  if (!door.Start(install, run.options)) return -1;
  std::string received;
  for (const Step& step : run.steps) {
    if (!ts::ReadUntilShown(door.caller, &received, step.awaited, 1, 20000)) {
      break;
    }
    received.clear();
    ts::WriteAll(door.caller, step.key);
  }
  const int code = door.Wait();
  if (output != nullptr) *output = door.Stdout();
  return code;
}

enum class Directory { kLine, kSystem, kProgram };

// The disk the installation lies on.
enum class Disk {
  kHost,                   // the test's own temporary directory
  kFullTmpfs,              // one directory on a tmpfs with no byte left; a new file can be made
  kFullTmpfsWithoutFiles,  // the same with no byte and no file left
};

// Where the run's "Runtime error" line is to be found afterwards.
enum class ErrorLine {
  kUnchecked,
  kNone,      // nowhere: no run-time error, or the end skips the line
  kInLog,     // in RA.LOG, once, whole
  kOnStdout,  // on standard output (before the session knew the BBS log)
};

struct FaultCase {
  const DoorRun* run;
  rlim_t fileSizeLimit;  // bytes a file may grow to; RLIM_INFINITY for no limit
  bool logOnDevFull;
  std::vector<int> exitCodes;  // the ends the failure may take
  ErrorLine errorLine = ErrorLine::kUnchecked;
  Disk disk = Disk::kHost;
  Directory onTmpfs = Directory::kLine;  // the directory on the full tmpfs
  bool tight = false;                    // RA.LOG and MORV.DAT with little room in their last block
};

// A run with one directory of the installation on a full tmpfs.
FaultCase OnFullTmpfs(const DoorRun& run, Directory directory, Disk disk, bool tight, int exitCode,
                      ErrorLine errorLine) {
  return {&run, RLIM_INFINITY, false, {exitCode}, errorLine, disk, directory, tight};
}

std::string& DirectoryOf(Installation& install, Directory directory) {
  return directory == Directory::kLine     ? install.lineDir
         : directory == Directory::kSystem ? install.systemDir
                                           : install.programDir;
}

// Files the layout puts into each directory (the filler comes beside them).
long FilesLaidOutIn(Directory directory) {
  switch (directory) {
    case Directory::kLine:
      return 2;  // EXITINFO.BBS, DORINFO1.DEF
    case Directory::kSystem:
      return 4;  // CONFIG.RA, RA.LOG, USERON.BBS, LASTCALL.BBS
    case Directory::kProgram:
      return 4;  // morv, MORV.CFG, MORV.DAT, SEMA.DAT
  }
  return 0;
}

// Mounts a small tmpfs on a new directory of the installation and moves the
// case's directory there (the program and MORV.CFG with the program
// directory): room for the program and the files, which a filler then takes.
bool PutOnTmpfs(Installation& install, const FaultCase& fault, ts::FullTmpfs* tmpfs,
                std::string* why) {
  const std::string mountPoint = install.root.MakeSubdir("FULL") + "/";
  const bool program = fault.onTmpfs == Directory::kProgram;
  const size_t bytes = (program ? fs::file_size(install.morv) : 0) + 1024 * 1024;
  const long files =
      fault.disk == Disk::kFullTmpfsWithoutFiles ? FilesLaidOutIn(fault.onTmpfs) + 1 : -1;
  if (!tmpfs->Mount(mountPoint, bytes, files, why)) return false;
  if (program) {
    for (const char* name : {"morv", "MORV.CFG"}) {
      fs::copy_file(install.programDir + name, mountPoint + name);
      fs::remove(install.programDir + name);
    }
    install.morv = mountPoint + "morv";
  }
  DirectoryOf(install, fault.onTmpfs) = mountPoint;
  if (fault.onTmpfs == Directory::kSystem) install.logFile = mountPoint + "RA.LOG";
  return true;
}

// Whether the directory's disk is as full as the case says.
std::string Fullness(const std::string& directory, Disk disk) {
  struct statvfs space;
  if (statvfs(directory.c_str(), &space) != 0) return "statvfs failed";
  if (space.f_bavail != 0) return std::to_string(space.f_bavail) + " blocks left";
  if (disk == Disk::kFullTmpfsWithoutFiles && space.f_favail != 0)
    return std::to_string(space.f_favail) + " files left";
  if (disk == Disk::kFullTmpfs && space.f_favail == 0) return "no file left";
  return "";
}

// The lines of the text that tell of a run-time error.
std::vector<std::string> RuntimeErrorLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : ts::SplitLines(text)) {
    if (line.find("Runtime error") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// A whole door log line "Runtime error <code> at SSSS:OOOO".
bool IsRuntimeErrorLine(const std::string& line, int code) {
  static const std::regex form(
      R"(> [0-9]{2}-[A-Z][a-z]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} DOOR (Runtime error [0-9]{2,} at )"
      R"([0-9A-F]{4}:[0-9A-F]{4}))");
  std::smatch match;
  return std::regex_match(line, match, form) && IsDoorLogLine(line + "\r\n", match[1].str()) &&
         match[1].str().rfind("Runtime error " + std::to_string(code) + " at ", 0) == 0;
}

void CheckErrorLine(const FaultCase& fault, int code, const std::string& log,
                    const std::string& output) {
  const std::vector<std::string> inLog = RuntimeErrorLines(log);
  const std::vector<std::string> onStdout = RuntimeErrorLines(output);
  switch (fault.errorLine) {
    case ErrorLine::kUnchecked:
      return;
    case ErrorLine::kNone:
      EXPECT_TRUE(inLog.empty() && onStdout.empty())
          << "a run-time error line where none belongs:\n"
          << log << output;
      return;
    case ErrorLine::kInLog:
      ASSERT_EQ(inLog.size(), 1u) << "RA.LOG:\n" << log;
      EXPECT_TRUE(IsRuntimeErrorLine(inLog[0], code)) << inLog[0];
      EXPECT_TRUE(log.size() >= 2 && log.compare(log.size() - 2, 2, "\r\n") == 0) << log;
      EXPECT_TRUE(onStdout.empty()) << output;
      return;
    case ErrorLine::kOnStdout:
      ASSERT_EQ(onStdout.size(), 1u) << "standard output:\n" << output;
      EXPECT_TRUE(IsRuntimeErrorLine(onStdout[0], code)) << onStdout[0];
      EXPECT_TRUE(inLog.empty()) << log;
      return;
  }
}

const char* const kDirectoryNames[] = {"line", "system", "program"};
const char* const kDiskNames[] = {"host", "full tmpfs", "full tmpfs without files"};

// A run that ended with 0 on a full disk did its writes all the same: /SAVE
// archived the two new calls, /TODAY put the caller's activity into
// USERON.BBS and wrote the drop files back.
void ExpectRunDone(const Installation& install, const DoorRun& run, const Snapshot& before,
                   const Snapshot& after) {
  auto name = [&](const std::string& path) {
    return fs::relative(path, install.root.path()).string();
  };
  if (&run == &kSave) {
    const std::string archive = name(install.programDir + "MORV.DAT");
    EXPECT_EQ(after.at(archive).size(), before.at(archive).size() + 2 * 121);
  }
  if (&run == &kToday) {
    const std::string& online = after.at(name(install.systemDir + "USERON.BBS"));
    EXPECT_EQ(online.substr(101, 1), "\xff");
    EXPECT_EQ(online.substr(103, 5), "\x04MORV");
    const std::string dorInfo = name(install.DorInfoPath());
    EXPECT_NE(after.at(dorInfo), before.at(dorInfo)) << "DORINFO1.DEF was not written back";
  }
}

// Names the case in the test's output.
void PrintTo(const FaultCase& fault, std::ostream* out) {
  *out << fault.run->name;
  if (fault.disk == Disk::kHost) {
    if (fault.fileSizeLimit == RLIM_INFINITY) {
      *out << ", no limit";
    } else {
      *out << ", limit " << fault.fileSizeLimit;
    }
    *out << (fault.logOnDevFull ? ", log on /dev/full" : "");
  } else {
    *out << ", " << kDirectoryNames[static_cast<int>(fault.onTmpfs)] << " directory on a "
         << kDiskNames[static_cast<int>(fault.disk)] << (fault.tight ? ", tight files" : "");
  }
}

class FileFaultsEndToEndTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FileFaultsEndToEndTest, FullDiskLeavesEveryFileWholeOrAsItWas) {
  signal(SIGPIPE, SIG_IGN);
  const FaultCase& fault = GetParam();
  Installation install;
  ts::FullTmpfs tmpfs;  // unmounted before the installation is removed
  if (fault.disk != Disk::kHost) {
    std::string why;
    if (!PutOnTmpfs(install, fault, &tmpfs, &why))
      GTEST_SKIP() << "no small tmpfs for a full disk here: " << why;
  }
  LayOut(install, fault.logOnDevFull ? "/dev/full" : install.logFile, fault.tight);
  if (fault.disk != Disk::kHost) {
    const std::string directory = DirectoryOf(install, fault.onTmpfs);
    ASSERT_TRUE(tmpfs.FillUp(directory + "FILLER"));
    const std::string fullness = Fullness(directory, fault.disk);
    ASSERT_EQ(fullness, "") << "the tmpfs is not full as the case needs";
  }
  Snapshot before = Files(install.root.path());
  int code;
  std::string output;
  {
    // Only the door's process: the limit is taken over at the fork.
    ts::ScopedFileSizeLimit limit(fault.fileSizeLimit);
    ASSERT_TRUE(limit.active() || fault.fileSizeLimit == RLIM_INFINITY);
    code = RunDoor(install, *fault.run, &output);
  }
  const std::string name = ::testing::PrintToString(fault);
  std::printf("%s: exit code %d\n", name.c_str(), code);
  EXPECT_NE(std::find(fault.exitCodes.begin(), fault.exitCodes.end(), code), fault.exitCodes.end())
      << name << ": exit code " << code;
  Snapshot after = Files(install.root.path());
  for (const std::string& problem : Judge(before, after)) ADD_FAILURE() << name << ": " << problem;
  const std::string logName = fs::relative(install.logFile, install.root.path()).string();
  CheckErrorLine(fault, code, after.count(logName) != 0 ? after[logName] : "", output);
  if (code == 0 && fault.disk != Disk::kHost) ExpectRunDone(install, *fault.run, before, after);
}

constexpr Disk kNoByte = Disk::kFullTmpfs;
constexpr Disk kNoFile = Disk::kFullTmpfsWithoutFiles;

INSTANTIATE_TEST_SUITE_P(
    EveryWrite, FileFaultsEndToEndTest,
    ::testing::Values(
        // The limit holds for every file of the run: after a session the drop
        // files (2363 bytes) fail beyond it too, and the end skips the error
        // line; before a session (or without one) the line goes to standard
        // output.
        FaultCase{&kToday, 0, false, {101}, ErrorLine::kNone},
        FaultCase{&kToday, 300, false, {101}, ErrorLine::kNone},
        FaultCase{&kToday, 2000, false, {101}, ErrorLine::kNone},
        FaultCase{&kWho, 0, false, {101}, ErrorLine::kNone},
        FaultCase{&kWho, 400, false, {101}, ErrorLine::kNone},
        FaultCase{&kSave, 0, false, {101}, ErrorLine::kOnStdout},
        FaultCase{&kSave, 300, false, {101}, ErrorLine::kOnStdout},
        FaultCase{&kTestMode, 0, false, {101}, ErrorLine::kOnStdout},
        FaultCase{&kTestMode, 2000, false, {101}, ErrorLine::kNone},
        FaultCase{&kWho, RLIM_INFINITY, true, {0, 101}, ErrorLine::kNone},
        FaultCase{&kToday, RLIM_INFINITY, true, {0, 101}, ErrorLine::kNone},
        // The drop files written back into a full line directory.
        OnFullTmpfs(kToday, Directory::kLine, kNoByte, false, 101, ErrorLine::kNone),
        OnFullTmpfs(kToday, Directory::kLine, kNoFile, false, 101, ErrorLine::kNone),
        // USERON.BBS is written over in place: it needs no room.
        OnFullTmpfs(kToday, Directory::kSystem, kNoByte, false, 0, ErrorLine::kNone),
        OnFullTmpfs(kToday, Directory::kSystem, kNoFile, false, 0, ErrorLine::kNone),
        // NODE2.RA cannot be written; RA.LOG has room in its last block.
        OnFullTmpfs(kWho, Directory::kSystem, kNoByte, false, 101, ErrorLine::kInLog),
        OnFullTmpfs(kWho, Directory::kSystem, kNoFile, false, 101, ErrorLine::kInLog),
        // The message's log line runs out of room part way.
        OnFullTmpfs(kWho, Directory::kSystem, kNoByte, true, 101, ErrorLine::kNone),
        // MORV.DAT grows into the rest of its last block, or needs a new one.
        OnFullTmpfs(kSave, Directory::kProgram, kNoByte, false, 0, ErrorLine::kNone),
        OnFullTmpfs(kSave, Directory::kProgram, kNoByte, true, 101, ErrorLine::kOnStdout),
        OnFullTmpfs(kSave, Directory::kProgram, kNoFile, true, 101, ErrorLine::kOnStdout),
        // DOOR.ANS beside the program: it cannot be written, or not be made.
        OnFullTmpfs(kTestMode, Directory::kProgram, kNoByte, false, 101, ErrorLine::kOnStdout),
        // Before the exit handler is in place: nothing is logged.
        OnFullTmpfs(kTestMode, Directory::kProgram, kNoFile, false, 101, ErrorLine::kNone)));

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
