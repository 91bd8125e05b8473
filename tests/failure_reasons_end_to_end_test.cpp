// End to end: every failure of the door and the editor gives one English
// reason line for the person at the host, naming the host file (or the
// places searched) and the cause, with the exit code that the failure has
// always had. Each door case runs without a terminal (the reason on standard
// error) and on the sysop's terminal under tmux (the reason below the last
// screen, above the shell's prompt); the caller's line, a socket or a pty,
// never receives it.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;
namespace ts = test_support;

// Zero stands for no limit, so a case cannot ask for a limit of zero bytes; both tests compare
// with this value before they put prlimit in front of the program.
constexpr long kNoLimit = 0;

// The cases are built when the tests are registered, before an Installation exists, so every text
// that holds a path is a function called later with the test's own installation.
struct ReasonCase {
  // Becomes the last part of the test's name, so googletest needs it unique within the list and
  // made of letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(const Installation&)> prepare;  // lays out the fault
  int exitCode;
  // The reason line is "morv: " + where + ": " + a cause holding every piece.
  std::function<std::string(const Installation&)> where;
  // Each piece is looked for on its own, so their order within the line is not checked; text whose
  // order matters has to stand in one piece.
  std::function<std::vector<std::string>(const Installation&)> pieces;
  // The cases are filled in by position: one that sets the environment has to write kNoLimit here
  // first, as the EzyCom cases do.
  long fileSizeLimit = kNoLimit;  // prlimit --fsize: a full disk for the door alone
  // Variables beside RA and the line's MORV_COM1.
  std::function<std::vector<std::pair<std::string, std::string>>(const Installation&)> environment =
      [](const Installation&) { return std::vector<std::pair<std::string, std::string>>{}; };
};

// An EzyCom BBS in <root>/EZY beside the RemoteAccess one: RA's CONFIG.RA of
// neither RemoteAccess size (it still gives the BBS name), MESSAGES.EZY of
// its size, and the drop file EXITINFO.<n> missing.
std::string EzyDirectory(const Installation& install) { return install.root.path() + "/EZY/"; }

void LayOutEzyComWithoutDropFile(const Installation& install) {
  // 4000 bytes match neither 6331 nor 3186, the two sizes that the NoBbs case expects in the
  // reason. This replaces the good CONFIG.RA, so it has to run after the standard layout.
  ts::WriteFile(install.systemDir, "CONFIG.RA", ts::FilledBlock(4000));
  fs::create_directory(EzyDirectory(install));
  ts::WriteMessagesEzy(EzyDirectory(install));
}

std::vector<std::pair<std::string, std::string>> EzyEnvironment(const Installation& install) {
  return {{"EZY", EzyDirectory(install)}};
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReasonCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReasonCase> DoorCases() {
  using I = const Installation&;
  // For cases whose fault needs no change to the files: the size limit causes it, or the standard
  // layout has no LASTCALL.BBS to begin with.
  auto nothing = [](I) {};
  return {
      {"MorvCfgMissing",
       {"/HANDLE"},
       [](I i) { fs::remove(i.programDir + "MORV.CFG"); },
       2,
       [](I i) { return i.programDir + "MORV.CFG"; },
       [](I) {
         // The last piece stops before the address, so a changed address does not break the case.
         // The code has two digits here, while the exit code is a plain 2.
         return std::vector<std::string>{"no such file", "morvset", "run-time error 02 at "};
       }},
      {"MorvCfgShort",
       {"/HANDLE"},
       [](I i) { ts::WriteFile(i.programDir, "MORV.CFG", Bytes(100, 7)); },
       100,
       [](I i) { return i.programDir + "MORV.CFG"; },
       [](I) {
         // The two hundreds are unrelated: the first is the length of the file laid out above, the
         // second the run-time error that is also the exit code.
         return std::vector<std::string>{"100 bytes, shorter than the record read",
                                         "run-time error 100 at "};
       }},
      {"ExitInfoMissing",
       {"/HANDLE"},
       [](I i) { fs::remove(i.ExitInfoPath()); },
       0,
       [](I) { return std::string("EXITINFO.BBS not found"); },
       [](I i) {
         // Both places stand in one piece, which fixes the order of the search as well: the line's
         // directory first, then the system directory.
         return std::vector<std::string>{i.lineDir + "EXITINFO.BBS: no such file; " + i.systemDir +
                                         "EXITINFO.BBS: no such file"};
       }},
      {"ExitInfoShort",
       {"/HANDLE"},
       [](I i) {
         // A valid record is built and then loses its last byte: 2362 of 2363 bytes is the longest
         // file that still counts as too short.
         Bytes bytes = ts::ExitInfoBbs(RemoteCaller());
         bytes.resize(2362);
         ts::WriteFile(i.lineDir, "EXITINFO.BBS", bytes);
       },
       0,
       [](I i) { return i.ExitInfoPath(); },
       [](I) {
         return std::vector<std::string>{"2362 bytes, shorter than the 2363-byte record read"};
       }},
      {"DorInfoMissing",
       {"/HANDLE"},
       [](I i) { fs::remove(i.DorInfoPath()); },
       0,
       [](I) { return std::string("DORINFO1.DEF not found"); },
       [](I i) {
         return std::vector<std::string>{i.lineDir + "DORINFO1.DEF: no such file; " + i.systemDir +
                                         "DORINFO1.DEF: no such file"};
       }},
      {"NoBbs",
       {"/HANDLE"},
       [](I i) { ts::WriteFile(i.systemDir, "CONFIG.RA", ts::FilledBlock(4000)); },
       0,
       [](I) { return std::string("no supported BBS found"); },
       [](I i) {
         // One piece holds the whole list, so it also fixes the order PROBOARD, RA, SBBS, EZY. It
         // matches only while the door sees none of the other three variables.
         return std::vector<std::string>{
             "PROBOARD is not set; RA=" + i.systemDir +
             ": CONFIG.RA is 4000 bytes; RemoteAccess 2.0x has 6331, RemoteAccess 1.11 has "
             "3186; SBBS is not set; EZY is not set"};
       }},
      {"DropFileNotWrittenBack",
       {"/HANDLE"},
       nothing,
       101,
       [](I i) { return i.ExitInfoPath(); },
       [](I) {
         // The limit of 2000 lies below the 2363 bytes of EXITINFO.BBS. A file size limit does not
         // hinder reading, so the door gets the caller's data and fails when it writes the record
         // back.
         return std::vector<std::string>{"the disk is full",
                                         "the caller's minutes left were not written back",
                                         "run-time error 101 at "};
       },
       2000},
      {"SaveWithoutLastCall",
       {"/SAVE"},
       nothing,
       0,
       [](I i) { return i.systemDir + "LASTCALL.BBS"; },
       [](I) { return std::vector<std::string>{"no such file; /SAVE archived nothing"}; }},
      {"SaveWithTheArchiveADirectory",
       {"/SAVE"},
       [](I i) {
         // Without a LASTCALL.BBS the run would end as in SaveWithoutLastCall, with exit code 0,
         // and not get as far as the archive.
         ts::WriteLastCallBbs(i.systemDir, {ts::LastCallFields{}});
         // A directory under the archive's name cannot be opened for writing, even by root, which
         // a file with its write permission removed would not ensure.
         fs::create_directory(i.programDir + "MORV.DAT");
       },
       5,
       [](I i) { return i.programDir + "MORV.DAT"; },
       [](I) {
         return std::vector<std::string>{"access denied", "/SAVE archived nothing",
                                         "run-time error 05 at "};
       }},
      {"EzyComDropFileMissing",
       {"/N=3", "/HANDLE"},
       LayOutEzyComWithoutDropFile,
       0,
       [](I) { return std::string("EXITINFO.3 not found"); },
       [](I i) {
         // The 3 comes from /N=3 in the arguments; the file's name and the hint in the second
         // piece both have to follow it.
         return std::vector<std::string>{EzyDirectory(i) + "EXITINFO.3: no such file",
                                         "EzyCom leaves the drop file of line 3"};
       },
       kNoLimit,
       EzyEnvironment},
      {"EzyComWithoutLineNumber",
       {"/HANDLE"},
       LayOutEzyComWithoutDropFile,
       0,
       [](I) { return std::string("/N=<line>"); },
       [](I) {
         // With no /N there is no number to put into the file's name, so the expected text holds
         // the literal <line>.
         return std::vector<std::string>{"not given", "EXITINFO.<line>"};
       },
       kNoLimit,
       EzyEnvironment},
      {"TodayWithoutLastCall",
       {"/TODAY"},
       nothing,
       2,
       [](I i) { return i.systemDir + "LASTCALL.BBS"; },
       [](I) { return std::vector<std::string>{"no such file (run-time error 02 at "}; }},
  };
}

// The lines of a text that begin with the prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : ts::SplitLines(text)) {
    // Searching backwards from position 0 can only match at the start of the line, so a prefix
    // further along does not count.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// Uses EXPECT, so one run reports every missing piece; shown is the full output, printed beside
// each.
void ExpectReason(const std::string& reason, const std::vector<std::string>& pieces,
                  const std::string& shown) {
  for (const std::string& piece : pieces) {
    EXPECT_NE(reason.find(piece), std::string::npos) << "\"" << piece << "\" in:\n" << shown;
  }
}

std::string Prefix(const std::string& where) { return "morv: " + where + ": "; }

class DoorReasonTest : public ::testing::TestWithParam<ReasonCase> {};

// Without a terminal: the reason is one line on standard error; the caller,
// on a socket, receives no word of it.
TEST_P(DoorReasonTest, WithoutATerminalOnStandardError) {
  const ReasonCase& c = GetParam();
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  // Runs after the full layout because the cases remove or overwrite files that it has just
  // written.
  c.prepare(install);
  int caller = -1;
  int childEnd = -1;
  ASSERT_TRUE(ts::OpenSocketPair(&caller, &childEnd));
  ts::ChildOptions options;
  options.program = install.morv;
  options.arguments = c.arguments;
  if (c.fileSizeLimit != kNoLimit) {
    options.program = "/usr/bin/prlimit";
    if (access(options.program.c_str(), X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
    // The limit applies to the door and not to the test itself. The -- ends prlimit's own options;
    // prlimit then turns into the door, so the exit code waited for below is the door's. With 2000
    // the command is prlimit --fsize=2000 -- morv /HANDLE.
    options.arguments = {"--fsize=" + std::to_string(c.fileSizeLimit), "--", install.morv};
    options.arguments.insert(options.arguments.end(), c.arguments.begin(), c.arguments.end());
  }
  options.workingDirectory = install.lineDir;
  options.stdoutMode = ts::StreamMode::kPipe;
  options.stderrMode = ts::StreamMode::kPipe;
  options.environment = {{"RA", install.systemDir}, {"MORV_COM1", "fd:7"}};
  for (auto& variable : c.environment(install)) options.environment.push_back(variable);
  // The door's end of the pair becomes descriptor 7 in the child, the number that MORV_COM1 names
  // as fd:7; the two have to change together.
  options.inheritedFds = {{childEnd, 7}};
  ts::ChildProcess child;
  ASSERT_TRUE(ts::StartChild(options, &child));
  // While the test holds its own copy of this end, the read below would not see the end of the
  // stream when the door exits, and would run into its time limit.
  close(childEnd);
  // Read to the end before the wait, so that a door with much to send is not stuck on a full
  // socket.
  const std::string received = ts::ReadToEnd(caller, kGenerousMs);
  close(caller);
  const std::string err = ts::ReadToEnd(child.stderrFd, kGenerousMs);
  EXPECT_EQ(ts::WaitChild(child, kGenerousMs), c.exitCode) << err;
  ts::CloseChildStreams(child);

  const std::vector<std::string> reasons = LinesStartingWith(err, Prefix(c.where(install)));
  // Fatal, since the next line takes the first element; a reason given twice fails here too.
  ASSERT_EQ(reasons.size(), 1u) << err;
  ExpectReason(reasons[0], c.pieces(install), err);
  EXPECT_EQ(received.find("morv:"), std::string::npos) << received;
  // Catches the file name or message reaching the caller in some other wording, without the morv:
  // in front.
  EXPECT_EQ(received.find(c.where(install)), std::string::npos) << received;
}

// On the sysop's terminal: the reason stands below the door's last screen
// and above the shell's prompt; the caller, on a pty, receives no word of it.
TEST_P(DoorReasonTest, OnATerminalBelowTheLastScreen) {
  const ReasonCase& c = GetParam();
  Installation install;
  install.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
  c.prepare(install);
  ts::PtyPair line;
  ASSERT_TRUE(ts::OpenPtyPair(&line));
  ts::TmuxPane pane;
  if (!pane.Available()) {
    // The skip leaves the test at once, so the pty is closed first.
    ts::ClosePtyPair(line);
    GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
  }
  std::string command = "env LANG=C.UTF-8 RA=" + ShellQuote(install.systemDir) +
                        " MORV_COM1=" + ShellQuote(line.slaveName) + " ";
  // These have to come before prlimit and the program: env takes assignments only up to the first
  // word that is not one.
  for (const auto& [name, value] : c.environment(install)) {
    command += name + "=" + ShellQuote(value) + " ";
  }
  if (c.fileSizeLimit != kNoLimit) {
    command += "prlimit --fsize=" + std::to_string(c.fileSizeLimit) + " -- ";
  }
  command += ShellQuote(install.morv);
  for (const std::string& argument : c.arguments) command += " " + ShellQuote(argument);
  // The shell prints \$ as a plain dollar sign and replaces $? with the exit code, so a run that
  // ends with 101 leaves the row "sh$ exit 101". That row serves as the prompt and as the sign
  // that the run is over.
  command += "; echo \"sh\\$ exit $?\"";
  ASSERT_TRUE(pane.Start(command, install.lineDir));
  const std::string prompt = "sh$ exit " + std::to_string(c.exitCode);
  std::vector<std::string> rows;
  auto rowOf = [&](const std::string& start) { return RowStartingWith(rows, start); };
  const bool ended = pane.WaitForRows(
      [&](const std::vector<std::string>& shown) {
        // Keeps the rows that ended the wait, so the row numbers found later and the text read
        // from them belong to the same picture.
        rows = shown;
        // Waits for any exit code: a wrong one then fails at the check of the prompt and not by
        // running out of time.
        return RowStartingWith(shown, "sh$ exit ") >= 0;
      },
      kGenerousMs);
  std::string received;
  // The condition is never true, so no text ends the read early; it gathers what the caller's line
  // received before the pty is closed.
  ts::ReadUntil(
      line.master, &received, [](const std::string&) { return false; }, 300);
  ts::ClosePtyPair(line);
  // Checked only after the pty is closed, since a failed ASSERT returns from the test.
  ASSERT_TRUE(ended) << pane.Capture();

  const std::string screen = pane.Capture();
  EXPECT_GE(rowOf(prompt), 0) << screen;
  const int reasonRow = rowOf(Prefix(c.where(install)));
  ASSERT_GE(reasonRow, 0) << screen;
  EXPECT_GT(rowOf("sh$ exit "), reasonRow) << screen;
  // The reason's row and the rows it wraps onto, read as one line.
  std::string reason;
  // Rows are joined with nothing between them, so a piece cut in two at the right edge is whole
  // again. With the reason on row 10 and the prompt on row 13, rows 10 to 12 are joined.
  for (int row = reasonRow; row < rowOf("sh$ exit "); ++row) reason += rows[row];
  ExpectReason(Trimmed(reason), c.pieces(install), screen);
  // Above it the door's screen: its banner or message, none of it overwritten.
  bool screenAbove = false;
  for (int row = 0; row < reasonRow; ++row) {
    // Rows that begin with the program's own prefix do not count, so a second reason line cannot
    // pass for the door's screen.
    if (Trimmed(rows[row]).size() > 0 && rows[row].rfind("morv: ", 0) != 0) screenAbove = true;
  }
  EXPECT_TRUE(screenAbove) << screen;
  EXPECT_EQ(received.find("morv:"), std::string::npos) << received;
  EXPECT_EQ(received.find(c.where(install)), std::string::npos) << received;
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorReasonTest, ::testing::ValuesIn(DoorCases()),
                         [](const ::testing::TestParamInfo<ReasonCase>& p) {
                           return std::string(p.param.name);
                         });

struct EditorCase {
  const char* name;
  std::function<void(const ts::TempDir&)> prepare;
  // Empty when the editor fails before it shows the menu; the test then does not wait for the
  // menu.
  std::vector<std::string> keys;  // typed once the main menu is shown
  long fileSizeLimit;
  // Checked twice: in the prompt and in the "Runtime error" row. It is put into both without a
  // leading zero, which fits the three-digit codes used here.
  int exitCode;
  const char* file;  // the file beside the editor that the reason names
  std::vector<std::string> pieces;
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class EditorReasonTest : public ::testing::TestWithParam<EditorCase> {};

// The editor's run-time error report stays on its last screen; below it,
// above the shell's prompt, the reason names the file and the cause.
TEST_P(EditorReasonTest, BelowTheRunTimeErrorReport) {
  const EditorCase& c = GetParam();
  ts::TmuxPane pane;
  if (!pane.Available()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
  ts::TempDir install;
  // The editor gets a directory of its own, so the files it reads and writes beside itself are the
  // case's and the build directory stays untouched.
  fs::copy_file(BuildDir() + "/morvset", install.File("morvset"));
  c.prepare(install);
  std::string command = "env LANG=C.UTF-8 ";
  if (c.fileSizeLimit != kNoLimit) {
    command += "prlimit --fsize=" + std::to_string(c.fileSizeLimit) + " -- ";
  }
  command += ShellQuote(install.File("morvset")) + "; echo \"sh\\$ exit $?\"";
  ASSERT_TRUE(pane.Start(command, install.path()));
  if (!c.keys.empty()) {
    // Keys are sent only once the menu is up, as they are meant as moves within it.
    ASSERT_TRUE(pane.WaitForText(" Change WHAT IS HE DOING Messages ", kGenerousMs))
        << pane.Capture();
    ASSERT_TRUE(pane.SendKeys(c.keys));
  }
  std::vector<std::string> rows;
  ASSERT_TRUE(pane.WaitForRows(
      [&](const std::vector<std::string>& shown) {
        rows = shown;
        return RowStartingWith(shown, "sh$ exit ") >= 0;
      },
      kGenerousMs))
      << pane.Capture();
  const std::string screen = pane.Capture();
  const int prompt = RowStartingWith(rows, "sh$ exit " + std::to_string(c.exitCode));
  // Fatal, because this row is the end of the loop that joins the reason; a wrong exit code stops
  // the test here.
  ASSERT_GE(prompt, 0) << screen;
  const int report = RowStartingWith(rows, "Runtime error " + std::to_string(c.exitCode) + " at ");
  const int reasonRow = RowStartingWith(rows, "morvset: " + install.File(c.file) + ": ");
  ASSERT_GE(reasonRow, 0) << screen;
  EXPECT_GT(reasonRow, report) << screen;
  // Needed beside the check above: a missing report gives a negative row, which any reason row
  // would exceed.
  EXPECT_GE(report, 0) << screen;
  std::string reason;
  for (int row = reasonRow; row < prompt; ++row) reason += rows[row];
  ExpectReason(Trimmed(reason), c.pieces, screen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorReasonTest,
    ::testing::Values(
        EditorCase{"MorvCfgShort",
                   [](const ts::TempDir& d) { ts::WriteFile(d.path(), "MORV.CFG", Bytes(50, 1)); },
                   {},
                   kNoLimit,
                   100,
                   "MORV.CFG",
                   {"50 bytes, shorter than the record read", "run-time error 100 at "}},
        EditorCase{"MorvCfgNotWritten",
                   [](const ts::TempDir&) {},
                   {"Up", "Enter"},
                   1000,
                   101,
                   "MORV.CFG",
                   {"the disk is full", "the changes were not saved", "run-time error 101 at "}},
        EditorCase{"SemaDatPartialRecord",
                   [](const ts::TempDir& d) {
                     // A valid configuration lets the editor reach its menu, so that SEMA.DAT is
                     // the one file at fault.
                     ts::WriteFile(d.path(), "MORV.CFG", DefaultMorvCfg());
                     ts::WriteFile(d.path(), "SEMA.DAT", Bytes(200, 0));
                   },
                   {"Down", "Down", "Enter"},
                   kNoLimit,
                   100,
                   "SEMA.DAT",
                   {"200 bytes, shorter than the record read", "run-time error 100 at "}}),
    [](const ::testing::TestParamInfo<EditorCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace door_e2e
