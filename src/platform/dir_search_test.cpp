// The DOS wildcard search: the match rules by example, and the listing of a
// directory with directories, case variants and long names.
#include "platform/dir_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dos_error.h"
#include "platform/dos_test_fixture.h"

namespace platform {
namespace {

// Tries the matcher on bare strings, then the directory listing on entries created under the
// fixture's root. The listing tests reach those entries through a mapped drive, a host path or the
// current directory, and check the returned code as well as the names. The host decides the order
// of a directory, so expected lists are compared after sorting, except in the test of the order
// itself.
TEST(DosWildcardMatch, Examples) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"DORINFO?.DEF", "DORINFO1.DEF", true},
      {"DORINFO?.DEF", "dorinfo2.def", true},
      {"DORINFO?.DEF", "DORINFO12.DEF", false},
      {"DORINFO?.DEF", "DORINFO.DEF", true},  // '?' at the end of the part takes nothing
      {"DORINFO?.DEF", "DORINFO1.DEFX", false},
      {"LINE*.SEM", "LINE1.SEM", true},
      {"LINE*.SEM", "LINE12.SEM", true},
      {"LINE*.SEM", "line.sem", true},
      {"LINE*.SEM", "LINE1.SEMX", false},
      {"LINE*.SEM", "LIN1.SEM", false},
      {"NODE*.BSY", "NODE3.BSY", true},
      {"NODE*.BSY", "NODE3.BSY.OLD", false},
      {"*.*", "SEMA.DAT", true},
      {"*.*", "README", true},
      {"*.*", ".hidden", true},
      {"*", "README", true},
      {"*", "SEMA.DAT", false},      // no '.' in the pattern: no extension
      {"A?C.TXT", "AC.TXT", false},  // a '?' inside the part needs a character
      {"A?C.TXT", "ABC.TXT", true},
      {"*.T?", "X.T", true},
      {"*.T?", "X.TX", true},
      {"*.T?", "X.TXT", false},
      {"A*X.DAT", "ABC.DAT", true},  // '*' takes the rest of the part; what follows is ignored
      {"LONGNAME*.SEMAPHORE", "longname-of-line-12.semaphore", true},
      {"LONGNAME*.SEM", "longname-12.semaphore", false},
      {"*.GZ", "archive.tar.gz", true},
      {"SEMA.DAT", "sema.dat", true},
      {"SEMA.DAT", "SEMA.DA", false},
      {"", "SEMA.DAT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

using DosFindAllTest = DosFilesTest;

// Works on a copy, so the caller's list keeps its order. Bytes are compared: upper case comes
// before lower case, and LINE1.SEMX before LINE12.SEM because '.' is less than '2'.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DosFindAllTest, ListsMatchingEntriesOfAMappedDirectory) {
  for (const char* name :
       {"LINE1.SEM", "LINE12.SEM", "line.sem", "LINE1.SEMX", "NODE3.BSY", "README"}) {
    MakeFile(std::string("Fd/") + name);
  }
  MakeDir("Fd/LINE7.SEM");  // a directory counts as an entry
  MapDriveC();
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  };
  // The expected lists stand in the order Sorted gives. A pattern ending in a backslash has an
  // empty last component and matches nothing, while C:\FD without one finds the directory entry
  // itself, not its contents.
  const Case cases[] = {
      {"C:\\FD\\LINE*.SEM", {"LINE1.SEM", "LINE12.SEM", "LINE7.SEM", "line.sem"}},
      {"c:/fd/line?.sem", {"LINE1.SEM", "LINE7.SEM", "line.sem"}},
      {"C:\\FD\\NODE*.BSY", {"NODE3.BSY"}},
      {"C:\\FD\\*.*",
       {"LINE1.SEM", "LINE1.SEMX", "LINE12.SEM", "LINE7.SEM", "NODE3.BSY", "README", "line.sem"}},
      {"C:\\FD\\*.BBS", {}},
      {"C:\\FD\\", {}},
      {"C:*.*", {"Fd"}},
      {"C:\\FD", {"Fd"}},
  };
  for (const Case& c : cases) {
    // The old entry must be gone after the call, also where nothing matches.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(DosFindAll(c.pattern, &names), kDosOk) << c.pattern;
    EXPECT_EQ(Sorted(names), c.expected) << c.pattern;
  }
}

TEST_F(DosFindAllTest, NamesComeInDirectoryOrder) {
  for (int i = 0; i < 40; ++i) MakeFile("NODE" + std::to_string(i) + ".BSY");
  std::vector<std::string> onDisk;
  // The root holds only the forty files, so the unfiltered walk can serve as the expected list.
  // Nothing may be created between the two walks, or their order could differ.
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    onDisk.push_back(entry.path().filename().string());
  }
  std::vector<std::string> names;
  ASSERT_EQ(DosFindAll(Path("NODE*.BSY"), &names), kDosOk);
  EXPECT_EQ(names, onDisk);
}

TEST_F(DosFindAllTest, APatternWithoutDirectoryMeansTheCurrentDirectory) {
  MakeFile("DORINFO1.DEF");
  MakeFile("dorinfo2.def");
  MakeFile("DORINFO12.DEF");
  std::filesystem::current_path(root);
  std::vector<std::string> names;
  ASSERT_EQ(DosFindAll("DORINFO?.DEF", &names), kDosOk);
  // DORINFO12.DEF stays out: '?' takes the 1, and the 2 is left over before the dot.
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"DORINFO1.DEF", "dorinfo2.def"}));
}

TEST_F(DosFindAllTest, AMissingDirectoryGives3) {
  MakeFile("FILE.TXT");
  MapDriveC();
  // In turn: a missing directory, a file used as a directory, an unmapped drive, and a component
  // too long to exist on the host.
  for (std::string pattern : {std::string("C:\\NODIR\\*.*"), std::string("C:\\FILE.TXT\\*.*"),
                              std::string("D:\\*.*"), "C:\\" + std::string(300, 'd') + "\\*.*"}) {
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(DosFindAll(pattern, &names), kDosPathNotFound) << pattern.substr(0, 30);
    EXPECT_TRUE(names.empty());
  }
}

}  // namespace
}  // namespace platform
