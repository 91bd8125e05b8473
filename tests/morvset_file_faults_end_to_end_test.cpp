// End to end: every file write of the built morvset (EXIT & SAVE of MORV.CFG;
// creating, replacing a record of, appending to and removing a record from
// SEMA.DAT) on a full disk (a file size limit on the editor, or a small full
// tmpfs) and in a read-only directory or over a read-only file. Each run in
// a tmux pane ends with the exit code of its failure and shows the run-time
// error report, and afterwards MORV.CFG and SEMA.DAT are each as they were
// or wholly in their new form, with no temporary file left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "door_end_to_end_test_fixture.h"
#include "support/full_tmpfs.h"
#include "support/semaphore_record_text.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace morvset_faults_e2e {
namespace {

namespace fs = std::filesystem;
namespace ts = test_support;
using test_support::PutText;
using test_support::SemaphoreRecordText;

constexpr int kScreenTimeoutMs = 10000;
constexpr uid_t kNobody = 65534;

// MORV.CFG with a recognisable filler in every byte the editor does not own
// and 7 lines, which the sessions below make 72.
std::string ConfigFile() {
  std::string record(2598, '\0');
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(0x40 + i % 61);
  PutText(record, 0, "Frontdoor is waiting for Caller/Mail Session");
  PutText(record, 256, "LOCAL");
  PutText(record, 266, "browsing (in Menu)");
  PutText(record, 1802, "New User Logon");
  record[2590] = 7;
  record[2591] = 0;
  record[2592] = 1;
  record[2593] = 1;
  return record;
}

std::string WithSeventyTwoLines(std::string record) {
  record[2590] = 72;
  return record;
}

const std::string kRecord1 = SemaphoreRecordText("1", "C:\\FD\\FDRUN.1", "Mailer on line 1");
const std::string kRecord2 = SemaphoreRecordText("ALL", "C:\\FD\\BUSY.~", "Mail session");
const std::string kRecord3 = SemaphoreRecordText("3", "/var/run/fax.3", "Fax on line 3");
const std::string kTable = kRecord1 + kRecord2 + kRecord3;

// Record 1 after " busy" is typed behind its message.
std::string EditedRecord1() {
  std::string record = kRecord1;
  PutText(record, 85, "Mailer on line 1 busy");
  return record;
}

// A record started with INS over the shown one (its three texts emptied,
// the bytes behind them kept) with a message typed.
std::string InsertedRecord(std::string shown) {
  PutText(shown, 0, "");
  PutText(shown, 4, "");
  PutText(shown, 85, "New line");
  return shown;
}

// What the pane must show before the step's keys are sent: a text on the
// screen, and (when given) a text that must be gone from it.
struct Step {
  std::string shows;
  std::string gone;
  std::vector<std::string> keys;  // tmux key names
  std::string text;               // typed after the keys
  bool writes = false;            // the keys make one of the session's writes
};

const std::string kMainMenuHelp = "Change WHAT IS HE DOING Messages";
const std::string kLinesWindow = "Number of Lines(max. 255): ";

// 7 lines become 72 in memory, so that a MORV.CFG saved when it must not be
// shows. Ends back in the main menu.
std::vector<Step> SeventyTwoLines() {
  return {{kMainMenuHelp, "", {"Down", "Enter"}},
          {kLinesWindow + "7\u2591\u2591", "", {}, "2"},
          {kLinesWindow + "72\u2591", "", {"Enter"}}};
}

// From the main menu into the semaphore screen, which shows the counter.
Step OpenSemaphoreScreen() { return {kMainMenuHelp, kLinesWindow, {"Down", "Down", "Enter"}}; }

// Back to the main menu from the semaphore screen with the counter shown,
// then EXIT & SAVE.
std::vector<Step> LeaveAndSave(const std::string& counter) {
  return {{counter, "", {"Escape"}}, {kMainMenuHelp, "record:", {"Up", "Enter"}, "", true}};
}

// A run of the editor from its start to EXIT & SAVE, and what it makes of the
// two files when nothing fails.
struct Session {
  const char* name;
  std::vector<Step> steps;
  std::function<std::string(const std::string&)> newTable;  // from the table before
};

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

auto Unchanged = [](const std::string& table) { return table; };

// EXIT & SAVE writes MORV.CFG (and creates a missing SEMA.DAT empty).
const Session kSave = {
    "Save", Join({SeventyTwoLines(), {{kMainMenuHelp, kLinesWindow, {"Up", "Enter"}, "", true}}}),
    Unchanged};

// The semaphore screen on a missing table creates it empty.
const Session kCreate = {"Create",
                         Join({SeventyTwoLines(),
                               {{kMainMenuHelp, kLinesWindow, {"Down", "Down", "Enter"}, "", true}},
                               LeaveAndSave("record: 0/0")}),
                         [](const std::string&) { return std::string(); }};

// The message of record 1 changed and stored by paging on: record 1 replaced.
const Session kEdit = {
    "Edit",
    Join({SeventyTwoLines(),
          {OpenSemaphoreScreen(),
           {"record: 1/3", "", {"Down", "Down", "Enter"}},
           {"Mailer on line 1\u2591", "", {}, " busy"},
           {"Mailer on line 1 busy\u2591", "", {"Enter"}},
           {"Mailer on line 1 busy ", "\u2591", {"PPage"}, "", true}},
          LeaveAndSave("record: 2/3")}),
    [](const std::string& table) { return EditedRecord1() + table.substr(161); }};

// INS, a message, and paging on: the new record appended as record 4.
const Session kInsert = {
    "Insert",
    Join({SeventyTwoLines(),
          {OpenSemaphoreScreen(),
           {"record: 1/3", "", {"IC"}},
           {"record: 4/4", "", {"Down", "Down", "Enter"}},
           {"\u2591\u2591\u2591", "", {}, "New line"},
           {"New line\u2591", "", {"Enter"}},
           {"New line ", "\u2591", {"PPage"}, "", true}},
          LeaveAndSave("record: 2/4")}),
    [](const std::string& table) { return table + InsertedRecord(table.substr(0, 161)); }};

// INS on the empty table the screen has just created, a message, and ESC
// answered with Y: the first record appended.
const Session kInsertIntoNew = {
    "InsertIntoNew",
    Join({SeventyTwoLines(),
          {OpenSemaphoreScreen(),
           {"record: 0/0", "", {"IC"}},
           {"record: 1/1", "", {"Down", "Down", "Enter"}},
           {"\u2591\u2591\u2591", "", {}, "New line"},
           {"New line\u2591", "", {"Enter"}},
           {"New line ", "\u2591", {"Escape"}},
           {"This record is changed! SAVE ? (Y/N): ", "", {}, "Y", true},
           {kMainMenuHelp, "record:", {"Up", "Enter"}, "", true}}}),
    [](const std::string&) { return InsertedRecord(std::string(161, '\0')); }};

// DEL on record 1: removed, record 2 becomes record 1.
const Session kDelete = {"Delete",
                         Join({SeventyTwoLines(),
                               {OpenSemaphoreScreen(), {"record: 1/3", "", {"DC"}, "", true}},
                               LeaveAndSave("record: 1/2")}),
                         [](const std::string& table) { return table.substr(161); }};

// What a run may do to a file: leave it as it was, give it its new form, or
// (SEMA.DAT) leave it created empty, as the semaphore screen makes a missing one.
enum class Outcome { kAsBefore, kNewForm, kEmpty };

// Who runs the editor, and when the files are made read-only.
enum class Fault {
  kNone,             // run by the test's user over files it may write
  kReadOnly,         // run as nobody with the directory and files as given
  kReadOnlyAtWrite,  // as kReadOnly, and the files made read-only just before the write
};

constexpr long kNoLimit = -1;

// The disk the installation lies on.
enum class Disk {
  kHost,                   // the test's own temporary directory
  kFullTmpfs,              // a tmpfs with no byte left, though a new (empty) file can be made
  kFullTmpfsWithoutFiles,  // a tmpfs with no byte and no file left
};

struct FaultCase {
  const char* name;
  const Session* session;
  bool configThere;
  bool tableThere;
  Fault fault;
  long fileSizeLimit = kNoLimit;  // a full disk: no file may grow beyond these bytes
  bool directoryReadOnly = false;
  bool filesReadOnly = false;
  int exitCode = 0;
  Outcome config = Outcome::kNewForm;
  Outcome table = Outcome::kNewForm;
  // The run ends at opening a file for writing before its first write
  // (otherwise a failing run ends at one of the writes, a good one at its end).
  bool endsBeforeTheWrites = false;
  Disk disk = Disk::kHost;
};

// Names the case in the test's output.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

// The command line of the pane. A full disk is a file size limit set by
// prlimit, which sets RLIMIT_FSIZE in bytes (exact, unlike the 512- or
// 1024-byte blocks of the shells' ulimit -f) and then executes the editor,
// so that the limit is on the editor's process alone and its exit status is
// the pane's. SIGXFSZ is not ignored here: the editor itself must ignore it,
// or the write beyond the limit would kill it (exit status 153) instead of
// failing with EFBIG. A read-only directory is one the editor, run as
// nobody by setpriv, may not write (as root, permissions would not hold).
std::string CommandLine(const FaultCase& fault, const std::string& program) {
  std::string command = "env LANG=C.UTF-8 ";
  if (fault.fileSizeLimit != kNoLimit) {
    command += "prlimit --fsize=" + std::to_string(fault.fileSizeLimit) + " -- ";
  }
  if (fault.fault != Fault::kNone && geteuid() == 0) {
    command += "setpriv --reuid=" + std::to_string(kNobody) +
               " --regid=" + std::to_string(kNobody) + " --clear-groups -- ";
  }
  return command + ts::ShellQuote(program);
}

bool Contains(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ScreenDump(const std::vector<std::string>& rows) {
  std::string dump;
  for (const std::string& row : rows) dump += row + "\n";
  return dump;
}

// The run-time error report of the editor, somewhere on its last screen.
bool ShowsRuntimeError(const std::vector<std::string>& rows, int code) {
  const std::regex report("Runtime error " + std::to_string(code) +
                          " at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  for (const std::string& row : rows) {
    if (std::regex_search(row, report)) return true;
  }
  return false;
}

// The directory's regular files by name; a missing file is absent.
std::map<std::string, std::string> FilesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ts::ReadBytes(entry.path().string());
  }
  return files;
}

// Sets the modes back, so that the directory can be removed whoever ran it.
struct WritableAgain {
  std::string directory;
  ~WritableAgain() {
    std::error_code ignored;
    fs::permissions(directory, fs::perms::all, ignored);
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::group_read, ignored);
    }
  }
};

void MakeReadOnly(const std::string& path) {
  std::error_code ignored;  // a file that is not there stays so
  fs::permissions(path, fs::perms(0444), ignored);
}

class MorvsetFileFaultsTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MorvsetFileFaultsTest, EndsWithItsErrorAndLeavesBothFilesWholeOrAsTheyWere) {
  const FaultCase& fault = GetParam();
  ts::TmuxPane pane;
  if (!pane.Available()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
  if (fault.fileSizeLimit != kNoLimit && ts::FindProgram("prlimit").empty())
    GTEST_SKIP()
        << "prlimit (util-linux) is not installed: no file size limit for the editor alone";
  if (fault.fault != Fault::kNone && geteuid() == 0 && ts::FindProgram("setpriv").empty())
    GTEST_SKIP() << "setpriv (util-linux) is not installed: root cannot be kept from writing";

  ts::TempDir install;
  WritableAgain restore{install.path()};
  const std::string builtProgram = door_e2e::BuildDir() + "/morvset";
  ts::FullTmpfs tmpfs;
  if (fault.disk != Disk::kHost) {
    // Room for the program and the files, which the filler then takes up.
    const long files = 2 + fault.configThere + fault.tableThere;  // with the filler
    std::string why;
    if (!tmpfs.Mount(install.path(), fs::file_size(builtProgram) + 256 * 1024,
                     fault.disk == Disk::kFullTmpfsWithoutFiles ? files : -1, &why)) {
      GTEST_SKIP() << "no small tmpfs for a full disk here: " << why;
    }
  }
  const std::string program = install.File("morvset");
  fs::copy_file(builtProgram, program);
  const std::string configName = install.File("MORV.CFG");
  const std::string tableName = install.File("SEMA.DAT");
  if (fault.configThere) ts::WriteBytes(configName, ConfigFile());
  if (fault.tableThere) ts::WriteBytes(tableName, kTable);
  if (fault.disk != Disk::kHost) {
    ASSERT_TRUE(tmpfs.FillUp(install.File("FILLER")));
  }
  const auto before = FilesIn(install.path());

  if (fault.fault == Fault::kReadOnly || fault.fault == Fault::kReadOnlyAtWrite) {
    // Nobody may write what the case protects, and may write the rest.
    for (const auto& [name, contents] : before) {
      if (name != "morvset") fs::permissions(install.File(name), fs::perms(0666));
    }
    if (fault.filesReadOnly && fault.fault == Fault::kReadOnly) {
      MakeReadOnly(configName);
      MakeReadOnly(tableName);
    }
    fs::permissions(install.path(), fault.directoryReadOnly ? fs::perms(0555) : fs::perms(0777));
  }

  ASSERT_TRUE(pane.Start(CommandLine(fault, program), install.path()));
  std::vector<std::string> rows;
  const std::vector<Step>& steps = fault.session->steps;
  size_t played = 0;  // steps whose keys were sent
  for (const Step& step : steps) {
    bool ended = false;
    bool shown = ts::WaitUntil(
        [&] {
          rows = pane.Rows();
          if (Contains(rows, step.shows) && (step.gone.empty() || !Contains(rows, step.gone)))
            return true;
          ended = pane.WaitForExit(0) >= 0;
          return ended;
        },
        kScreenTimeoutMs);
    ASSERT_TRUE(shown) << "waiting for \"" << step.shows << "\":\n" << ScreenDump(rows);
    if (ended) break;  // the editor ended at a failed write: the rest is not played
    if (step.writes && fault.fault == Fault::kReadOnlyAtWrite) {
      MakeReadOnly(configName);
      MakeReadOnly(tableName);
    }
    if (!step.keys.empty()) {
      ASSERT_TRUE(pane.SendKeys(step.keys));
    }
    if (!step.text.empty()) {
      ASSERT_TRUE(pane.SendText(step.text));
    }
    ++played;
  }
  const int code = pane.WaitForExit(kScreenTimeoutMs);
  ASSERT_TRUE(pane.WaitForRows(
      [&](const std::vector<std::string>& r) {
        rows = r;
        return code == 0 ? Contains(r, "Zur\u00fcck ins Dos....") : ShowsRuntimeError(r, code);
      },
      kScreenTimeoutMs))
      << "exit code " << code << ", last screen:\n"
      << ScreenDump(rows);
  std::printf("%s (%s session): exit code %d after %zu of %zu steps\n", fault.name,
              fault.session->name, code, played, steps.size());
  if (fault.exitCode == 0) {
    EXPECT_EQ(played, steps.size()) << "the run ended early:\n" << ScreenDump(rows);
  } else if (fault.endsBeforeTheWrites) {
    EXPECT_TRUE(played == 0 || !steps[played - 1].writes) << "the run went on to a write:\n"
                                                          << ScreenDump(rows);
  } else {
    EXPECT_TRUE(played > 0 && steps[played - 1].writes)
        << "the run did not end at a write but after step " << played << ":\n"
        << ScreenDump(rows);
  }
  EXPECT_EQ(code, fault.exitCode) << ScreenDump(rows);
  if (code == 0) {
    EXPECT_FALSE(Contains(rows, "Runtime error")) << ScreenDump(rows);
  }

  fs::permissions(install.path(), fs::perms::all);
  const auto after = FilesIn(install.path());
  const std::string configBefore = fault.configThere ? ConfigFile() : "";
  const std::string configNew = WithSeventyTwoLines(
      fault.configThere ? ConfigFile() : door_e2e::ToText(door_e2e::DefaultMorvCfg()));
  std::set<std::string> expectedNames = {"morvset"};
  if (fault.disk != Disk::kHost) expectedNames.insert("FILLER");
  if (fault.config != Outcome::kAsBefore || fault.configThere) expectedNames.insert("MORV.CFG");
  if (fault.table != Outcome::kAsBefore || fault.tableThere) expectedNames.insert("SEMA.DAT");
  std::set<std::string> names;
  for (const auto& [name, contents] : after) {
    // The writers' lock file of SEMA.DAT stays once a change has taken it.
    if (name == "SEMA.LCK") {
      EXPECT_EQ(contents, "");
      continue;
    }
    names.insert(name);
  }
  // Nothing else: no temporary file of a replacement (<name>.~<pid>-<n>), no SEMA.TMP.
  EXPECT_EQ(names, expectedNames);

  const char* const kOutcomeNames[] = {"as it was", "the new form", "empty"};
  if (names.count("MORV.CFG") != 0) {
    const std::string& config = after.at("MORV.CFG");
    EXPECT_EQ(config, fault.config == Outcome::kNewForm ? configNew : configBefore)
        << "MORV.CFG of " << config.size() << " bytes is not "
        << kOutcomeNames[static_cast<int>(fault.config)];
  }
  if (names.count("SEMA.DAT") != 0) {
    const std::string tableBefore = fault.tableThere ? kTable : "";
    const std::string expected = fault.table == Outcome::kNewForm
                                     ? fault.session->newTable(tableBefore)
                                 : fault.table == Outcome::kEmpty ? std::string()
                                                                  : tableBefore;
    const std::string& table = after.at("SEMA.DAT");
    EXPECT_EQ(table, expected) << "SEMA.DAT of " << table.size() << " bytes is not "
                               << kOutcomeNames[static_cast<int>(fault.table)];
  }
}

constexpr Outcome kOld = Outcome::kAsBefore;
constexpr Outcome kNew = Outcome::kNewForm;
constexpr Outcome kEmpty = Outcome::kEmpty;

FaultCase NoFault(const char* name, const Session& session, bool configThere, bool tableThere) {
  return {name, &session, configThere, tableThere, Fault::kNone};
}

// A full disk ending the run with 101: a file size limit of the given bytes
// (every write of these sessions grows a file beyond it: MORV.CFG 2598
// bytes, the tables 161 to 644), or kNoLimit on a full tmpfs.
FaultCase FullDisk(const char* name, const Session& session, bool configThere, bool tableThere,
                   long limit, Outcome config, Outcome table) {
  return {name,  &session, configThere, tableThere, Fault::kNone, limit,
          false, false,    101,         config,     table};
}

FaultCase ReadOnly(const char* name, const Session& session, bool configThere, bool tableThere,
                   Fault fault, bool directoryReadOnly, bool filesReadOnly, int exitCode,
                   Outcome config, Outcome table) {
  return {name,          &session, configThere, tableThere, fault, kNoLimit, directoryReadOnly,
          filesReadOnly, exitCode, config,      table};
}

// The same on a full disk.
FaultCase WithFileSizeLimit(FaultCase fault, long limit) {
  fault.fileSizeLimit = limit;
  return fault;
}

// The same on a small tmpfs that is full.
FaultCase OnFullTmpfs(FaultCase fault, Disk disk) {
  fault.disk = disk;
  return fault;
}

FaultCase BeforeTheWrites(FaultCase fault) {
  fault.endsBeforeTheWrites = true;
  return fault;
}

constexpr Fault kAtStart = Fault::kReadOnly;
constexpr Fault kAtWrite = Fault::kReadOnlyAtWrite;

INSTANTIATE_TEST_SUITE_P(
    EveryWrite, MorvsetFileFaultsTest,
    ::testing::Values(
        // Without a fault every session gives both files their new forms.
        NoFault("SaveNoFault", kSave, true, true), NoFault("SaveOfNewConfig", kSave, false, true),
        NoFault("SaveCreatesTable", kSave, true, false),
        NoFault("CreateNoFault", kCreate, true, false), NoFault("EditNoFault", kEdit, true, true),
        NoFault("InsertNoFault", kInsert, true, true),
        NoFault("InsertIntoNewNoFault", kInsertIntoNew, true, false),
        NoFault("DeleteNoFault", kDelete, true, true),
        // A full disk: the write stops at its first byte or inside the file.
        FullDisk("SaveFullAt0", kSave, true, true, 0, kOld, kOld),
        FullDisk("SaveFullAt300", kSave, true, true, 300, kOld, kOld),
        FullDisk("SaveFullAt2597", kSave, true, true, 2597, kOld, kOld),
        FullDisk("SaveOfNewConfigFullAt300", kSave, false, true, 300, kOld, kOld),
        // An empty file needs no room: the table is created, the save fails.
        FullDisk("CreateFullAt0", kCreate, true, false, 0, kOld, kEmpty),
        FullDisk("InsertIntoNewFullAt100", kInsertIntoNew, true, false, 100, kOld, kEmpty),
        FullDisk("EditFullAt0", kEdit, true, true, 0, kOld, kOld),
        FullDisk("EditFullAt300", kEdit, true, true, 300, kOld, kOld),
        FullDisk("InsertFullAt0", kInsert, true, true, 0, kOld, kOld),
        FullDisk("InsertFullAt500", kInsert, true, true, 500, kOld, kOld),
        FullDisk("DeleteFullAt0", kDelete, true, true, 0, kOld, kOld),
        FullDisk("DeleteFullAt200", kDelete, true, true, 200, kOld, kOld),
        // A real full disk, a tmpfs: with no byte left, and with no file left.
        OnFullTmpfs(FullDisk("SaveFullTmpfs", kSave, true, true, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfs),
        OnFullTmpfs(FullDisk("SaveOfNewConfigFullTmpfs", kSave, false, true, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfs),
        OnFullTmpfs(FullDisk("CreateFullTmpfs", kCreate, true, false, kNoLimit, kOld, kEmpty),
                    Disk::kFullTmpfs),
        OnFullTmpfs(FullDisk("InsertIntoNewFullTmpfs", kInsertIntoNew, true, false, kNoLimit, kOld,
                             kEmpty),
                    Disk::kFullTmpfs),
        OnFullTmpfs(FullDisk("EditFullTmpfs", kEdit, true, true, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfs),
        OnFullTmpfs(FullDisk("InsertFullTmpfs", kInsert, true, true, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfs),
        OnFullTmpfs(FullDisk("DeleteFullTmpfs", kDelete, true, true, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfs),
        OnFullTmpfs(FullDisk("SaveTmpfsWithoutFiles", kSave, true, true, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfsWithoutFiles),
        OnFullTmpfs(FullDisk("CreateTmpfsWithoutFiles", kCreate, true, false, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfsWithoutFiles),
        OnFullTmpfs(FullDisk("EditTmpfsWithoutFiles", kEdit, true, true, kNoLimit, kOld, kOld),
                    Disk::kFullTmpfsWithoutFiles),
        // A read-only directory over writable files: each file is written
        // over in place, whole.
        ReadOnly("SaveReadOnlyDirectory", kSave, true, true, kAtStart, true, false, 0, kNew, kNew),
        ReadOnly("EditReadOnlyDirectory", kEdit, true, true, kAtStart, true, false, 0, kNew, kNew),
        ReadOnly("InsertReadOnlyDirectory", kInsert, true, true, kAtStart, true, false, 0, kNew,
                 kNew),
        ReadOnly("DeleteReadOnlyDirectory", kDelete, true, true, kAtStart, true, false, 0, kNew,
                 kNew),
        // A read-only directory and a full disk: a table written over in place
        // runs out of room while it grows.
        WithFileSizeLimit(ReadOnly("InsertReadOnlyDirectoryFullAt500", kInsert, true, true,
                                   kAtStart, true, false, 101, kOld, kOld),
                          500),
        // A file a read-only directory cannot take.
        ReadOnly("SaveOfNewConfigReadOnlyDirectory", kSave, false, true, kAtStart, true, false, 5,
                 kOld, kOld),
        ReadOnly("CreateReadOnlyDirectory", kCreate, true, false, kAtStart, true, false, 5, kOld,
                 kOld),
        // MORV.CFG saved in place; the missing table cannot be made.
        ReadOnly("SaveCreatesTableReadOnlyDirectory", kSave, true, false, kAtStart, true, false, 5,
                 kNew, kOld),
        // Read-only files from the start: MORV.CFG is opened for reading and
        // writing at start-up, SEMA.DAT when the screen counts its records.
        BeforeTheWrites(ReadOnly("StartReadOnlyFiles", kSave, true, true, kAtStart, true, true, 5,
                                 kOld, kOld)),
        BeforeTheWrites(ReadOnly("EditReadOnlyTable", kEdit, false, true, kAtStart, true, true, 5,
                                 kOld, kOld)),
        // Files made read-only while the editor runs, just before the write.
        ReadOnly("SaveReadOnlyAtWrite", kSave, true, true, kAtWrite, true, true, 5, kOld, kOld),
        ReadOnly("SaveReadOnlyFileAtWrite", kSave, true, true, kAtWrite, false, true, 5, kOld,
                 kOld),
        ReadOnly("EditReadOnlyAtWrite", kEdit, true, true, kAtWrite, true, true, 5, kOld, kOld),
        ReadOnly("EditReadOnlyFileAtWrite", kEdit, true, true, kAtWrite, false, true, 5, kOld,
                 kOld),
        ReadOnly("InsertReadOnlyAtWrite", kInsert, true, true, kAtWrite, true, true, 5, kOld, kOld),
        ReadOnly("DeleteReadOnlyAtWrite", kDelete, true, true, kAtWrite, true, true, 5, kOld,
                 kOld)),
    [](const ::testing::TestParamInfo<FaultCase>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace morvset_faults_e2e
