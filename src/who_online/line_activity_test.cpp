// The semaphore overrides: records applied in file order, plain records for
// one line or ALL ending the scan, pattern records for many lines, DOS names
// through the drive map and in any case, and the failures of SEMA.DAT.
#include "who_online/line_activity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_run_error.h"
#include "support/unprivileged.h"
#include "who_online/who_test_fixture.h"

namespace who_online {
namespace {

// The lookup as the who screen makes it: a table that cannot be read ends
// the program with the run-time error.
void LookupLineActivity(int firstLine) {
  // The failure converts to false when there is none, so a good lookup just returns.
  if (door::FileFailure failure = ApplyLineActivity(firstLine))
    platform::RunFileError(failure.error, failure.fileName);
}

// Each lookup starts from slots with known texts, so a test can tell a line that was set from one
// that was left alone.
class LineActivityTest : public WhoTest {
 protected:
  // The page from firstLine with every slot's text set to "was <line>".
  void PageFrom(int firstLine) {
    StartPage(25);
    ShowPageFrom(Page(), firstLine);
    for (int line = Page().firstLine; line <= Page().lastLine; ++line)
      SlotOfLine(Page(), line)->activityText = "was " + std::to_string(line);
  }
  // The texts of the page's slots after the lookup.
  std::vector<std::string> Lookup(int firstLine) {
    // The slots are filled anew each time, so one case's message cannot show up in the next one's
    // result.
    PageFrom(firstLine);
    LookupLineActivity(firstLine);
    std::vector<std::string> texts;
    for (int line = Page().firstLine; line <= Page().lastLine; ++line)
      texts.push_back(SlotOfLine(Page(), line)->activityText);
    return texts;
  }
  // The name is appended directly, so programDir_ has to end with its separator, as
  // ApplyLineActivity also expects of the program directory.
  std::string Sem(const std::string& name) { return programDir_ + name; }
};

using Texts = std::vector<std::string>;

// The table must be present for this to pass, since a missing one would end the program with error
// 2.
TEST_F(LineActivityTest, AnEmptyTableChangesNothing) {
  EXPECT_EQ(Lookup(1), (Texts{"was 1", "was 2", "was 3", "was 4", "was 5", "was 6", "was 7"}));
}

// A plain record applies only if its line is on the page and its file exists. The cases change the
// order of records and fail one condition at a time to show which records end the scan.
TEST_F(LineActivityTest, RecordsApplyInFileOrderAndTheFirstPlainOneThatAppliesEndsTheScan) {
  // A.SEM and B.SEM exist for every case, while C.SEM is never made and stands for a missing
  // semaphore.
  Touch(Sem("A.SEM"));
  Touch(Sem("B.SEM"));
  struct Case {
    const char* name;
    std::vector<SemaphoreFields> records;
    int firstLine;
    Texts want;
  };
  const Case cases[] = {
      {"ALL before a line",
       {{"ALL", Sem("A.SEM"), "a"}, {"3", Sem("B.SEM"), "b"}},
       1,
       {"a", "a", "a", "a", "a", "a", "a"}},
      {"a line before ALL",
       {{"3", Sem("B.SEM"), "b"}, {"ALL", Sem("A.SEM"), "a"}},
       1,
       {"was 1", "was 2", "b", "was 4", "was 5", "was 6", "was 7"}},
      {"line before line",
       {{"2", Sem("A.SEM"), "a"}, {"3", Sem("B.SEM"), "b"}},
       1,
       {"was 1", "a", "was 3", "was 4", "was 5", "was 6", "was 7"}},
      {"a line off the page does not end the scan",
       {{"9", Sem("A.SEM"), "a"}, {"3", Sem("B.SEM"), "b"}},
       1,
       {"was 1", "was 2", "b", "was 4", "was 5", "was 6", "was 7"}},
      {"a missing semaphore does not end the scan",
       {{"2", Sem("C.SEM"), "c"}, {"ALL", Sem("C.SEM"), "c"}, {"3", Sem("B.SEM"), "b"}},
       1,
       {"was 1", "was 2", "b", "was 4", "was 5", "was 6", "was 7"}},
      {"all in lower case", {{"all", Sem("A.SEM"), "a"}}, 8, {"a", "a", "a", "a", "a", "a", "a"}},
      {"All in mixed case", {{"All", Sem("A.SEM"), "a"}}, 22, {"a", "a", "a", "a"}},
      {"007 names line 7",
       {{"007", Sem("A.SEM"), "a"}},
       1,
       {"was 1", "was 2", "was 3", "was 4", "was 5", "was 6", "a"}},
      {"265 is line 9 in 8 bits",
       {{"265", Sem("A.SEM"), "a"}},
       8,
       {"was 8", "a", "was 10", "was 11", "was 12", "was 13", "was 14"}},
      {"$A is line 10",
       {{"$A", Sem("A.SEM"), "a"}},
       8,
       {"was 8", "was 9", "a", "was 11", "was 12", "was 13", "was 14"}},
      {"no number, no line",
       {{"7 ", Sem("A.SEM"), "a"}, {"0", Sem("A.SEM"), "a"}},
       1,
       {"was 1", "was 2", "was 3", "was 4", "was 5", "was 6", "was 7"}},
      {"a pattern goes on to later records",
       {{"", Sem("NODE~.BSY"), "p"}, {"2", Sem("A.SEM"), "a"}},
       1,
       {"p", "a", "was 3", "was 4", "was 5", "was 6", "was 7"}},
  };
  Touch(Sem("NODE1.BSY"));
  Touch(Sem("NODE9.BSY"));
  for (const Case& c : cases) {
    WriteSemaphores(c.records);
    EXPECT_EQ(Lookup(c.firstLine), c.want) << c.name;
  }
}

// The three files test one thing each: a plain match, a match in lower case, and a name with
// another extension that must not match.
TEST_F(LineActivityTest, APatternSetsEveryLineOnThePageThatAFileCompletes) {
  Touch(Sem("NODE1.BSY"));
  Touch(Sem("node9.bsy"));
  Touch(Sem("NODE12.TXT"));
  WriteSemaphores({{"", Sem("NODE~.BSY"), "busy"}});
  EXPECT_EQ(Lookup(1), (Texts{"busy", "was 2", "was 3", "was 4", "was 5", "was 6", "was 7"}));
  EXPECT_EQ(Lookup(8), (Texts{"was 8", "busy", "was 10", "was 11", "was 12", "was 13", "was 14"}));
}

// A failed search must count as no lines, and not as a failure of the table that would end the
// program.
TEST_F(LineActivityTest, APatternWhoseDirectoryIsMissingSetsNothing) {
  WriteSemaphores({{"", programDir_ + "NOWHERE/NODE~.BSY", "busy"}});
  EXPECT_EQ(Lookup(1), (Texts{"was 1", "was 2", "was 3", "was 4", "was 5", "was 6", "was 7"}));
}

TEST_F(LineActivityTest, SemaphoresOnAMappedDriveAreFoundInLowerCase) {
  // An emulator's drive C: whose host path holds digits of its own.
  std::string drive = root_.MakeSubdir("dosemu 42/drive_c");
  // The names are made in lower case on the host, while the records below spell them in capitals.
  std::filesystem::create_directories(drive + "/fd");
  Touch(drive + "/fd/line3.sem");
  Touch(drive + "/fd/all.sem");
  // Maps the DOS drive C: to the host directory. That path holds "42", which must not get into the
  // line number, so the match has to be compared under its DOS name.
  ts::ScopedEnv mapping("MORV_DRIVE_C", drive);
  WriteSemaphores({{"", "C:\\FD\\LINE~.SEM", "mailer"}});
  EXPECT_EQ(Lookup(1), (Texts{"was 1", "was 2", "mailer", "was 4", "was 5", "was 6", "was 7"}));
  // A plain record goes through FileExists instead of the wildcard search, so the mapping and the
  // letter case are checked on that path too.
  WriteSemaphores({{"5", "C:\\FD\\ALL.SEM", "five"}});
  EXPECT_EQ(Lookup(1), (Texts{"was 1", "was 2", "was 3", "was 4", "five", "was 6", "was 7"}));
  // No mapping for D: is set here. The plain record and the pattern must both find nothing, and
  // the lookup must still end without an error.
  WriteSemaphores({{"5", "D:\\FD\\ALL.SEM", "five"}, {"", "D:\\FD\\LINE~.SEM", "x"}});
  EXPECT_EQ(Lookup(1), (Texts{"was 1", "was 2", "was 3", "was 4", "was 5", "was 6", "was 7"}));
}

// The semaphore counts by being there, so a file that the door may not open must work as well as a
// readable one.
TEST_F(LineActivityTest, ABusyFileThatOnlyItsOwnerMayReadCounts) {
  if (geteuid() != 0) GTEST_SKIP() << "a file only another user may read needs root to make";
  const std::string semaphore = Sem("LINE2.SEM");
  Touch(semaphore);
  // With mode 0600 and root as the owner, an unprivileged user can see the file's name but cannot
  // read it.
  chmod(semaphore.c_str(), 0600);
  WriteSemaphores({{"2", semaphore, "busy"}});
  int result = ts::RunUnprivileged(root_.path(), [&] {
    chmod(programDir_.c_str(), 0755);
    LookupLineActivity(1);
    return SlotOfLine(Page(), 2)->activityText == "busy" ? 0 : 1;
  });
  PageFrom(1);
  chmod(programDir_.c_str(), 0755);
  // A result of -1 is ruled out first, so that it is not mistaken for a wrong activity text.
  ASSERT_NE(result, -1);
  EXPECT_EQ(result, 0);
}

// Three tables: one whose scan reaches a partial record, one whose scan ends before it, and one
// that is missing.
TEST_F(LineActivityTest, TableFailuresEndTheProgram) {
  Touch(Sem("A.SEM"));
  std::string partial = SemaphoreBytes({{"9", Sem("A.SEM"), "a"}});
  partial += SemaphoreBytes({{"3", Sem("A.SEM"), "b"}}).substr(0, 100);
  ts::WriteBytes(programDir_ + "SEMA.DAT", partial);
  PageFrom(1);
  // This 100 is the run-time error for reading past the end, and not the number of bytes kept
  // above.
  EXPECT_EQ(EndCodeOf([] { LookupLineActivity(1); }), 100);

  // A record that applies ends the scan before the partial one is reached.
  std::string early = SemaphoreBytes({{"3", Sem("A.SEM"), "b"}}) + std::string(20, 'x');
  ts::WriteBytes(programDir_ + "SEMA.DAT", early);
  PageFrom(1);
  // Here -1 is the result of a lookup that returns without ending the program. The check on slot 3
  // then shows that the record before the stray bytes was applied.
  EXPECT_EQ(EndCodeOf([] { LookupLineActivity(1); }), -1);
  EXPECT_EQ(SlotOfLine(Page(), 3)->activityText, "b");

  std::filesystem::remove(programDir_ + "SEMA.DAT");
  PageFrom(1);
  // Error 2 is DOS's code for a file that is not found.
  EXPECT_EQ(EndCodeOf([] { LookupLineActivity(1); }), 2);
}

// Calls the function directly with names that need no files, so odd pairs of pattern and name can
// be tried too.
TEST(LineFromMatchTest, TheNumberBetweenTheCommonFrontAndTheCommonEnd) {
  // Some cases traced: "NODE*.BSY" with "NODE259.BSY" leaves 259, which is 3 in 8 bits, and "$1F"
  // is 31. With "NODE.BSY" the front takes 4 characters and the end 4, so nothing is left and the
  // line is 0. With "D*.B" and "D*9.B" the front stops at the star, which leaves "*9", and that is
  // no number.
  struct Case {
    const char* pattern;
    const char* fullName;
    int line;
  } cases[] = {
      {"C:\\FD\\LINE*.SEM", "C:\\FD\\LINE12.SEM", 12},
      {"C:\\FD\\LINE*.SEM", "C:\\FD\\line7.sem", 7},
      {"c:\\fd\\line*.sem", "c:\\fd\\LINE7.SEM", 7},
      {"NODE*.BSY", "NODE255.BSY", 255},
      {"NODE*.BSY", "NODE256.BSY", 0},
      {"NODE*.BSY", "NODE259.BSY", 3},
      {"NODE*.BSY", "NODE$1F.BSY", 31},
      {"NODE*.BSY", "NODEX.BSY", 0},
      {"NODE*.BSY", "NODE.BSY", 0},
      {"NODE*", "NODE42", 42},
      {"*.BSY", "17.BSY", 17},
      {"AA*A", "AA", 0},  // the cut from the back is clamped
      {"AA*A", "AA5A", 5},
      {"A*A", "A", 0},
      {"L*~X", "L4~X", 4},   // a further "~" stays as it is
      {"D*.B", "D*9.B", 0},  // a host name with a "*" of its own stops the front there
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineFromMatch(c.pattern, c.fullName), c.line) << c.pattern << " " << c.fullName;
  }
}

}  // namespace
}  // namespace who_online
