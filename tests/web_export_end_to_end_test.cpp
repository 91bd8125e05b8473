// End to end: the real `morv --export` run in a line's directory as cron or
// a web server would run it, against a BBS built from the field tables.
// Each list's JSON (read back by Python's json module too), bad input and
// unreadable files; after every run each file of the installation has the
// size and time it had, and no file has been added.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "door_end_to_end_test_fixture.h"
#include "support/last_call_file.h"
#include "support/semaphore_record_text.h"
#include "support/unprivileged.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;
namespace ts = test_support;

// An absolute path, since SetUp tests it with access(), which does not search PATH.
constexpr const char* kPython = "/usr/bin/python3";

// What one run left behind. The code stays -1 when the program could not be started, a value that
// no test expects.
struct ExportResult {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs morv to its end in the line's directory, with RA naming the system directory. The two
// outputs are kept apart, so that a test can demand an empty standard output when the run fails
// and an empty standard error when it succeeds.
ExportResult RunExport(const Installation& install, const std::vector<std::string>& arguments) {
  ts::ChildOptions options;
  options.program = install.morv;
  options.arguments = arguments;
  options.workingDirectory = install.lineDir;
  options.stdoutMode = ts::StreamMode::kPipe;
  options.stderrMode = ts::StreamMode::kPipe;
  options.environment = {{"RA", install.systemDir}};
  ts::ChildProcess child;
  ExportResult result;
  if (!ts::StartChild(options, &child)) return result;
  // The output is read before the wait: a child blocked on a full pipe would never exit.
  result.out = ts::ReadToEnd(child.stdoutFd, kGenerousMs);
  result.err = ts::ReadToEnd(child.stderrFd, kGenerousMs);
  result.code = ts::WaitChild(child, kGenerousMs);
  ts::CloseChildStreams(child);
  return result;
}

// Every entry below the root: its type, size and modification time.
using Snapshot = std::map<std::string, std::string>;

// The keys are paths relative to the root, so two snapshots of one tree compare directly.
// Directories are entries too, and their modification times change when a file in them is created
// or removed, even if it is gone again by the second snapshot. Contents are not compared, and
// permission bits are left out.
Snapshot Entries(const std::string& root) {
  Snapshot entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status;
    // lstat describes the entry itself: a symbolic link is not followed, and a FIFO is examined
    // without being opened. An entry that cannot be examined is left out of the map.
    if (lstat(entry.path().c_str(), &status) != 0) continue;
    // An empty regular file gives "32768 0 " and then its time, as S_IFREG is octal 0100000. The
    // nanoseconds are not padded with zeros, which is enough for a test of equality but not for
    // ordering times.
    entries[fs::relative(entry.path(), root).string()] =
        std::to_string(status.st_mode & S_IFMT) + " " + std::to_string(status.st_size) + " " +
        std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
  }
  return entries;
}

// What the Python script prints for the input on its standard input, or
// "<error: python ...>" when it fails.
std::string PythonOutput(const std::string& script, const std::string& input) {
  ts::ChildOptions options;
  options.program = kPython;
  options.arguments = {"-c", script};
  options.stdinMode = ts::StreamMode::kPipe;
  options.stdoutMode = ts::StreamMode::kPipe;
  options.stderrMode = ts::StreamMode::kPipe;
  ts::ChildProcess child;
  if (!ts::StartChild(options, &child)) return "<error: python>";
  // The whole input goes out before any output is read. That works because both scripts read their
  // input to its end before they print; a script that printed while reading could fill its output
  // pipe and leave both sides waiting.
  ts::WriteAll(child.stdinFd, input);
  // The script's read() returns only at end of input, so the pipe must be closed before the output
  // is awaited. The -1 keeps the closed descriptor's number, which may be reused, out of the later
  // cleanup.
  close(child.stdinFd);
  child.stdinFd = -1;
  std::string out = ts::ReadToEnd(child.stdoutFd, kGenerousMs);
  std::string err = ts::ReadToEnd(child.stderrFd, kGenerousMs);
  int code = ts::WaitChild(child, kGenerousMs);
  ts::CloseChildStreams(child);
  return code == 0 ? out : "<error: python " + err + ">";
}

// What Python's json module reads from the text: the rows' values of one key,
// one line each (an error when it is no JSON array of objects).
std::string PythonReads(const std::string& json, const std::string& key) {
  return PythonOutput(
      "import json, sys\n"
      "rows = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
      "assert isinstance(rows, list) and all(isinstance(r, dict) for r in rows)\n"
      "for row in rows: print(json.dumps(row['" +
          key + "'], ensure_ascii=False))\n",
      json);
}

// What html5lib, parsing strictly (a parse error fails it), reads from the
// page: the title, then each body row's cell texts joined by "|", one line
// each; "<error: ...>" when the page has a parse error, a script element, no
// UTF-8 charset or no doctype.
std::string Html5libReads(const std::string& page) {
  // A parse error is printed by the script itself, which then exits with 0; only a failure of
  // Python, such as html5lib not being importable, gives text that starts with "<error: python".
  // SetUp relies on that difference. The later checks print their error as an extra line and go
  // on, so a comparison with the exact expected text fails and still shows the rows.
  return PythonOutput(
      "import sys, html5lib\n"
      "data = sys.stdin.buffer.read()\n"
      "try:\n"
      "  parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)\n"
      "  doc = parser.parse(data.decode('utf-8'))\n"
      "except Exception as e:\n"
      "  print('<error: %s>' % e); sys.exit(0)\n"
      "if not data.startswith(b'<!DOCTYPE html>'): print('<error: doctype>')\n"
      "if doc.findall('.//script'): print('<error: script>')\n"
      "if [m.get('charset') for m in doc.iter('meta') if m.get('charset')] != "
      "['utf-8']: print('<error: charset>')\n"
      "print(doc.find('.//title').text)\n"
      "for tr in doc.findall('.//tbody/tr'):\n"
      "  print('|'.join(''.join(td.itertext()) for td in tr.findall('td')))\n",
      page);
}

using ts::CallOf;

// The fixed speed and place appear again in the expected rows of the HTML /WHO page,
// "Harbour|28800", so a change here must be made there too.
ts::UserOnFields User(const std::string& name, const std::string& alias, uint8_t line) {
  ts::UserOnFields user;
  user.userName = name;
  user.alias = alias;
  user.line = line;
  user.baudRate = 28800;
  user.location = "Harbour";
  return user;
}

// Each test gets its own installation, and a snapshot of it that TearDown compares with the state
// after the runs. A test that alters the installation itself must take before_ anew after its last
// change and before its first run, or TearDown blames the export for it.
class WebExportEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kPython, X_OK) != 0) GTEST_SKIP() << kPython << " is not installed";
    // An empty page is a parse error for a working html5lib and gives another error text, so this
    // prefix means that the import failed.
    if (Html5libReads("").rfind("<error: python", 0) == 0)
      GTEST_SKIP() << "python3-html5lib is not installed (scripts/install-deps installs it)";
    install_.LayOutRemoteAccess2(RemoteCaller(), DorInfoOnCom1());
    ts::WriteFile(install_.systemDir, "RA.LOG", {});
    ts::LastCallFields hidden = CallOf("Hidden Hal", "Hal");
    // This flag alone keeps the call out of the list: Hidden Hal is in no expected output, though
    // no name file mentions him.
    hidden.flags = 1;
    // The texts are in code page 437: 81 is "ü", 94 is "ö", and C9, CD and BB are the box
    // characters "╔", "═" and "╗". The export must turn them into UTF-8. Each escape is followed
    // by a character that is no hex digit, which would otherwise become part of it.
    ts::LastCallFields umlauts = CallOf("J\x81rgen M\x81ller", "J\x94rg");
    umlauts.location = "\xC9\xCD K\x94ln \xCD\xBB";
    ts::WriteLastCallBbs(install_.systemDir, {CallOf("Anna Ashford", "Ash"), hidden,
                                              CallOf("Secret Sam", "Sam"), umlauts});
    ts::WriteUserOnBbs(install_.systemDir,
                       {User("Anna Ashford", "Ash", 1), User("Secret Sam", "Sam", 2),
                        User("Bert Bell", "Bee", 3)});
    ts::WriteTextFile(install_.programDir, "MV_BNAME.CTL", "Secret Sam\r\n");
    // A semaphore named without a directory: looked for in the line's directory.
    ts::WriteTextFile(install_.programDir, "SEMA.DAT",
                      ts::SemaphoreRecordText("3", "LINE3.BSY", "Mailer on line 3"));
    ts::WriteTextFile(install_.lineDir, "LINE3.BSY", "");
    // The numbers are day, month and two-digit year: 3, 1, 27 is 2027-01-03. The times lie around
    // the midnight that --since 2027-01-03 names: 23:59 the day before and 00:00 itself are left
    // out, 00:01 is the first to be listed.
    ts::WriteMorvDat(install_.programDir, {{CallOf("Old Caller", "Old", "23:59"), 2, 1, 27},
                                           {CallOf("Anna Ashford", "Ash", "00:00"), 3, 1, 27},
                                           {CallOf("Secret Sam", "Sam", "00:01"), 3, 1, 27},
                                           {CallOf("Early Bird", "Bird", "00:01"), 3, 1, 27}});
    // Taken last, so that the files written above count as the starting state.
    before_ = Entries(install_.root.path());
  }

  void TearDown() override {
    // googletest calls TearDown even when SetUp skipped the test; the snapshot is then still empty
    // and there is nothing to compare.
    if (before_.empty()) return;
    EXPECT_EQ(Entries(install_.root.path()), before_) << "a file was written";
  }

  Installation install_;
  Snapshot before_;
};

TEST_F(WebExportEndToEndTest, EachListAsJson) {
  ExportResult today = RunExport(install_, {"--export", "json", "today"});
  EXPECT_EQ(today.code, 0) << today.err;
  EXPECT_EQ(today.err, "");
  EXPECT_EQ(PythonReads(today.out, "name"), "\"Anna Ashford\"\n\"Jürgen Müller\"\n") << today.out;
  EXPECT_EQ(PythonReads(today.out, "location"), "\"Somewhere\"\n\"╔═ Köln ═╗\"\n");
  EXPECT_EQ(PythonReads(today.out, "logOn"), "\"10:00\"\n\"10:00\"\n");

  ExportResult aliases = RunExport(install_, {"--export", "json", "today", "--handle"});
  EXPECT_EQ(aliases.code, 0) << aliases.err;
  EXPECT_EQ(PythonReads(aliases.out, "name"), "\"Ash\"\n\"Jörg\"\n") << aliases.out;

  ExportResult who = RunExport(install_, {"--export", "json", "who"});
  EXPECT_EQ(who.code, 0) << who.err;
  // All seven lines are listed, with or without a user.
  EXPECT_EQ(PythonReads(who.out, "line"), "1\n2\n3\n4\n5\n6\n7\n");
  EXPECT_EQ(PythonReads(who.out, "name"),
            "\"Anna Ashford\"\nnull\n\"Bert Bell\"\nnull\nnull\nnull\nnull\n");
  const std::string noUser = "\"Frontdoor is waiting for Caller/Mail Session\"\n";
  EXPECT_EQ(PythonReads(who.out, "activity"), "\"browsing (in Menu)\"\n" + noUser +
                                                  "\"Mailer on line 3\"\n" + noUser + noUser +
                                                  noUser + noUser)
      << who.out;

  ExportResult since =
      RunExport(install_, {"--export", "json", "archive", "--since", "2027-01-03"});
  EXPECT_EQ(since.code, 0) << since.err;
  EXPECT_EQ(PythonReads(since.out, "name"), "\"Early Bird\"\n") << since.out;
  EXPECT_EQ(PythonReads(since.out, "date"), "\"2027-01-03\"\n");

  // Without --since the whole archive is listed, including the two calls that the cut-off above
  // dropped.
  ExportResult every = RunExport(install_, {"--export", "json", "archive", "--handle"});
  EXPECT_EQ(every.code, 0) << every.err;
  EXPECT_EQ(PythonReads(every.out, "name"), "\"Old\"\n\"Ash\"\n\"Bird\"\n") << every.out;
}

TEST_F(WebExportEndToEndTest, EachListAsOneHtmlPageWithEveryTextEscaped) {
  // Names, places, texts and the BBS name that would be markup if they were
  // not escaped.
  ts::ConfigRaFields config;
  config.bbsName = "Lantern \"Point\" <BBS> & Co's";
  config.logFile = install_.logFile;
  ts::WriteConfigRa(install_.systemDir, config);
  ts::LastCallFields script = CallOf("<script>alert(\"x\")</script>", "<i>");
  script.location = "Tom & Jerry's <b>";
  ts::LastCallFields umlauts = CallOf("J\x81rgen M\x81ller", "J\x94rg");
  umlauts.location = "\xC9\xCD K\x94ln \xCD\xBB";
  ts::WriteLastCallBbs(install_.systemDir, {script, umlauts});
  ts::UserOnFields markup = User("<b>Bold</b>", "&amp;", 2);
  markup.location = "'single' \"double\"";
  ts::WriteUserOnBbs(install_.systemDir, {User("Anna Ashford", "Ash", 1), markup});
  ts::WriteTextFile(install_.programDir, "SEMA.DAT",
                    ts::SemaphoreRecordText("1", "LINE3.BSY", "<img src=x onerror=alert(1)>"));
  before_ = Entries(install_.root.path());
  const std::string bbs = "Lantern \"Point\" <BBS> & Co's";

  ExportResult today = RunExport(install_, {"--export", "html", "today"});
  EXPECT_EQ(today.code, 0) << today.err;
  EXPECT_EQ(today.err, "");
  EXPECT_EQ(Html5libReads(today.out),
            "Today callers at " + bbs + "\n" +
                "<script>alert(\"x\")</script>|1|2400|10:00|10:15|1|Tom & Jerry's <b>\n"
                "Jürgen Müller|1|2400|10:00|10:15|1|╔═ Köln ═╗\n")
      << today.out;
  // The parsed text above proves that the characters survive; this proves that they are escaped in
  // the page's source. The blank in "& " matters, since an escaped ampersand leaves "&" followed
  // by its entity name.
  for (const char* raw : {"<script", "<b>", "<BBS>", "& ", "\"Point\"", "Jerry's"}) {
    EXPECT_EQ(today.out.find(raw), std::string::npos) << raw;
  }

  ExportResult aliases = RunExport(install_, {"--export", "html", "today", "--handle"});
  EXPECT_EQ(aliases.code, 0) << aliases.err;
  // The line break ties the match to the start of a row, so the alias stands in the name column.
  EXPECT_NE(Html5libReads(aliases.out).find("\n<i>|1|"), std::string::npos) << aliases.out;

  ExportResult who = RunExport(install_, {"--export", "html", "who"});
  EXPECT_EQ(who.code, 0) << who.err;
  const std::string noUser = "Frontdoor is waiting for Caller/Mail Session";
  EXPECT_EQ(Html5libReads(who.out),
            "Who is online at " + bbs + "\n" +
                "1|Anna Ashford|Harbour|28800|<img src=x onerror=alert(1)>\n"
                "2|<b>Bold</b>|'single' \"double\"|28800|browsing (in Menu)\n"
                "3|" +
                noUser + "\n4|" + noUser + "\n5|" + noUser + "\n6|" + noUser + "\n7|" + noUser +
                "\n")
      << who.out;
  EXPECT_EQ(who.out.find("<img"), std::string::npos);

  ExportResult archive =
      RunExport(install_, {"--export", "html", "archive", "--since", "2027-01-03"});
  EXPECT_EQ(archive.code, 0) << archive.err;
  EXPECT_EQ(Html5libReads(archive.out), "Callers since 2027-01-03 00:00 at " + bbs + "\n" +
                                            "Early Bird|1|2400|2027-01-03|00:01|10:15|Somewhere\n")
      << archive.out;
  // A date later than every call is no error: the page has one row with a single cell, and the
  // exit code is 0.
  ExportResult none = RunExport(install_, {"--export", "html", "archive", "--since", "2094-12-31"});
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(Html5libReads(none.out), "Callers since 2094-12-31 00:00 at " + bbs + "\nNo calls.\n");
}

TEST_F(WebExportEndToEndTest, TheHtmlPageNeedsTheBbsName) {
  // The BBS name for the title comes from this file. The empty output checked below shows that no
  // part of a page is printed before the failure.
  fs::remove(install_.systemDir + "CONFIG.RA");
  before_ = Entries(install_.root.path());
  ExportResult result = RunExport(install_, {"--export", "html", "today"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "morv: cannot open " + install_.systemDir +
                            "CONFIG.RA (DOS error 02: file not found)\n");
  // JSON holds no title: it goes without CONFIG.RA.
  EXPECT_EQ(RunExport(install_, {"--export", "json", "today"}).code, 0);
}

TEST_F(WebExportEndToEndTest, BadInputGivesTheUsageLineAndExitTwo) {
  // Formats are matched by case, so "HTML" is refused. 2095-01-01 is one day past 2094-12-31,
  // which the HTML test uses with success; 2027-02-30 has the right form but is no day of the
  // calendar. --since goes with the archive only, and a door command may not stand before
  // --export.
  const std::vector<std::vector<std::string>> cases = {
      {"--export"},
      {"--export", "xml", "today"},
      {"--export", "HTML", "today"},
      {"--export", "json", "lastcallers"},
      {"--export", "json", "archive", "--since", "2095-01-01"},
      {"--export", "json", "archive", "--since", "1994-12-31"},
      {"--export", "json", "archive", "--since", "2027-02-30"},
      {"--export", "json", "today", "--since", "2027-01-03"},
      {"/TODAY", "--export", "json", "today"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    ExportResult result = RunExport(install_, arguments);
    const std::string shown = ::testing::PrintToString(arguments);
    EXPECT_EQ(result.code, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    // The leading line break means that the usage follows another line, and the check below wants
    // that first line to start with "morv: ".
    EXPECT_NE(result.err.find("\nUsage: morv --export "), std::string::npos) << shown << result.err;
    EXPECT_EQ(result.err.rfind("morv: ", 0), 0u) << shown << result.err;
  }
}

TEST_F(WebExportEndToEndTest, UnreadableFilesGiveTheReasonAndANonZeroExit) {
  // A FIFO in place of LASTCALL.BBS (never waited on) and a directory in
  // place of MORV.DAT: access denied for every user.
  fs::remove(install_.systemDir + "LASTCALL.BBS");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here; an export
  // that waited would not return the expected code and reason.
  ASSERT_EQ(mkfifo((install_.systemDir + "LASTCALL.BBS").c_str(), 0644), 0);
  fs::remove(install_.programDir + "MORV.DAT");
  fs::create_directory(install_.programDir + "MORV.DAT");
  fs::remove(install_.programDir + "SEMA.DAT");
  before_ = Entries(install_.root.path());
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  } cases[] = {
      {{"--export", "json", "today"},
       "cannot open " + install_.systemDir + "LASTCALL.BBS (DOS error 05: access denied)"},
      {{"--export", "json", "archive", "--since", "2027-01-01"},
       "cannot open " + install_.programDir + "MORV.DAT (DOS error 05: access denied)"},
      {{"--export", "json", "who"},
       "cannot read " + install_.programDir + "SEMA.DAT (DOS error 02: file not found)"},
  };
  for (const Case& c : cases) {
    ExportResult result = RunExport(install_, c.arguments);
    EXPECT_EQ(result.code, 1) << c.reason;
    EXPECT_EQ(result.out, "") << c.reason;
    EXPECT_EQ(result.err, "morv: " + c.reason + "\n");
  }
}

TEST_F(WebExportEndToEndTest, AFileWithoutReadPermissionIsNamed) {
  // Everything else is made readable first, so that USERON.BBS is the only file that can stop the
  // unprivileged run. The order matters: the loop would undo a permission set before it, and its
  // 0644 takes the execute bit from morv, which is therefore given back afterwards.
  for (const auto& entry : fs::recursive_directory_iterator(install_.root.path())) {
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0644));
  }
  fs::permissions(install_.morv, fs::perms(0755));
  fs::permissions(install_.systemDir + "USERON.BBS", fs::perms::none);
  before_ = Entries(install_.root.path());
  ExportResult result;
  // The outcome is reduced to 0 or 1 inside the callback, which leaves -1 to mean that the
  // unprivileged run did not take place.
  int ran = ts::RunUnprivileged(install_.root.path(), [&] {
    result = RunExport(install_, {"--export", "json", "who"});
    return result.code == 1 && result.out.empty() &&
                   result.err == "morv: cannot read " + install_.systemDir +
                                     "USERON.BBS (DOS error 05: access denied)\n"
               ? 0
               : 1;
  });
  ASSERT_NE(ran, -1) << "the export could not be run unprivileged";
  EXPECT_EQ(ran, 0) << "the export did not name the unreadable USERON.BBS";
}

}  // namespace
}  // namespace door_e2e
