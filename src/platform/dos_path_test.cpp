// DOS paths on the host: separators, drive mapping, case-insensitive lookup,
// and the answers for names that cannot be found.
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_test_fixture.h"

namespace platform {
namespace {

// The separator added is the last one the path uses, not its first: "C:\bbs/ra" mixes both and
// gets '/'. "RA" has none to copy and falls back to '/'.
TEST(DosPathText, AppendSeparatorUsesThePathsOwnSeparator) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/bbs/ra", "/srv/bbs/ra/"},
      {"C:\\RA", "C:\\RA\\"},
      {"C:\\RA\\", "C:\\RA\\"},
      {"", "/"},
      {"RA", "RA/"},
      {"C:\\bbs/ra", "C:\\bbs/ra/"},
      {"/srv\\ra", "/srv\\ra\\"},
      {"/srv/", "/srv/"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    AppendSeparator(path);
    EXPECT_EQ(path, c.expected) << "path " << c.path;
  }
}

// Each pair joined gives the path back, since both functions cut at the same index. "C:LINE*.SEM"
// has no separator and is cut at 2, behind the drive; "1:NAME" is all name, because a digit is no
// drive letter.
TEST(DosPathText, DirectoryAndNameParts) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\FD\\LINE*.SEM", "C:\\FD\\", "LINE*.SEM"},
      {"/srv/bbs\\RA\\CONFIG.RA", "/srv/bbs\\RA\\", "CONFIG.RA"},
      {"C:LINE*.SEM", "C:", "LINE*.SEM"},
      {"SEMA.DAT", "", "SEMA.DAT"},
      {"C:\\", "C:\\", ""},
      {"", "", ""},
      {"1:NAME", "", "1:NAME"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << "path " << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << "path " << c.path;
  }
}

TEST(DosPathText, CaseOfAsciiLettersOnly) {
  EXPECT_TRUE(SameNameIgnoringCase("Config.Ra", "CONFIG.RA"));
  EXPECT_FALSE(SameNameIgnoringCase("CONFIG.RA", "CONFIG.RAX"));
  EXPECT_FALSE(SameNameIgnoringCase("\x84", "\x8e"));  // CP437 a-umlaut and A-umlaut stay apart
  // '[' (0x5B) and '{' (0x7B) differ by 0x20 just as 'A' and 'a' do, so folding case by that bit
  // alone would wrongly make them equal.
  EXPECT_FALSE(SameNameIgnoringCase("[", "{"));
}

using DosPathTest = DosFilesTest;

TEST_F(DosPathTest, DriveMappedMixedCaseBackslashPathFindsTheHostFile) {
  MakeFile("bbs/ra/CONFIG.RA", "x");
  MapDriveC();
  // The last spelling doubles its separators; the empty components between them are dropped. The
  // host path comes back in the spelling found on disk, whichever was asked for.
  for (const char* dosPath : {"c:\\Bbs\\RA\\config.ra", "C:\\BBS\\ra\\Config.Ra",
                              "C:/bbs/RA/CONFIG.RA", "c:\\\\bbs\\ra\\\\config.ra"}) {
    std::string host;
    EXPECT_EQ(ResolveDosPath(dosPath, &host), kDosOk) << dosPath;
    EXPECT_EQ(host, Path("bbs/ra/CONFIG.RA")) << dosPath;
  }
}

TEST_F(DosPathTest, MappingWithTrailingSeparatorAndDriveWithoutSeparator) {
  MakeFile("SEMA.DAT");
  setenv("MORV_DRIVE_C", (root + "/").c_str(), 1);
  std::string host;
  ASSERT_EQ(ResolveDosPath("C:sema.dat", &host), kDosOk);
  EXPECT_EQ(host, Path("SEMA.DAT"));
  // With no component behind the drive the mapping itself is the answer, unchanged, so its
  // trailing slash stays.
  ASSERT_EQ(ResolveDosPath("C:", &host), kDosOk);
  EXPECT_EQ(host, root + "/");
}

// As on DOS, ".." at a drive's root stays at the root: no path on a mapped
// drive leads out of the directory that is the drive (a log path from a
// BBS's configuration, the RA 1.11 user directory, the EzyCom log directory).
TEST_F(DosPathTest, DotDotNeverLeavesAMappedDrive) {
  MakeFile("drive/RA/RA.LOG", "log");
  // These two exist above the drive, so a path that got out would resolve to a real file and show
  // up in the host path compared below.
  MakeFile("escape.log", "outside");
  MakeFile("x", "outside");
  setenv("MORV_DRIVE_C", Path("drive").c_str(), 1);
  struct Case {
    const char* dosPath;
    const char* inside;  // the host path below the drive
  } cases[] = {
      {"C:\\..\\..\\escape.log", "escape.log"},
      {"C:..\\x", "x"},
      {"C:../../x", "x"},
      {"C:\\..\\RA\\RA.LOG", "RA/RA.LOG"},
      {"C:\\RA\\..\\..\\RA\\ra.log", "RA/RA.LOG"},
      {"C:\\RA\\.\\RA.LOG", "RA/RA.LOG"},
      {"C:\\RA\\..\\..\\..\\", ""},
      {"C:..", ""},
      {"c:\\ra\\..\\..\\..\\ra\\NEW.LOG", "RA/NEW.LOG"},
  };
  for (const Case& c : cases) {
    std::string host;
    // Resolving for creation also accepts names missing inside the drive: "C:..\x" drops the ".."
    // and yields drive/x, which does not exist but can still be compared.
    EXPECT_EQ(ResolveForCreate(c.dosPath, &host), kDosOk) << c.dosPath;
    std::string expected = *c.inside == '\0' ? Path("drive") : Path("drive/") + c.inside;
    EXPECT_EQ(host, expected) << c.dosPath;
  }
}

TEST_F(DosPathTest, EachDriveHasItsOwnVariable) {
  MakeFile("d/FILE.TXT");
  setenv("MORV_DRIVE_D", Path("d").c_str(), 1);
  std::string host;
  EXPECT_EQ(ResolveDosPath("d:\\file.txt", &host), kDosOk);
  EXPECT_EQ(host, Path("d/FILE.TXT"));
  EXPECT_EQ(ResolveDosPath("C:\\FILE.TXT", &host), kDosPathNotFound);  // C: not mapped
  // This time the drive has a mapping, so the lookup gets as far as the root directory, finds it
  // missing and gives the same code.
  setenv("MORV_DRIVE_C", Path("missing").c_str(), 1);
  EXPECT_EQ(ResolveDosPath("C:\\FILE.TXT", &host), kDosPathNotFound);  // mapped to nothing
}

// The path as written is tried before any directory is searched; a search alone would take
// whichever variant the directory lists first. Needs a case-sensitive host file system.
TEST_F(DosPathTest, TheExactSpellingWinsOverACaseVariant) {
  MakeFile("Node.Ra", "mixed");
  MakeFile("NODE.RA", "upper");
  std::string host;
  ASSERT_EQ(ResolveDosPath(Path("NODE.RA"), &host), kDosOk);
  EXPECT_EQ(host, Path("NODE.RA"));
  ASSERT_EQ(ResolveDosPath(Path("Node.Ra"), &host), kDosOk);
  EXPECT_EQ(host, Path("Node.Ra"));
}

// The exact name "ra" exists but is no directory, so the search for a variant passes over it and
// takes "RA".
TEST_F(DosPathTest, ADirectoryComponentSkipsAFileOfTheSameName) {
  MakeFile("ra", "a file");
  MakeFile("RA/CONFIG.RA");
  std::string host;
  ASSERT_EQ(ResolveDosPath(Path("ra/config.ra"), &host), kDosOk);
  EXPECT_EQ(host, Path("RA/CONFIG.RA"));
}

TEST_F(DosPathTest, FailuresAndTheirCodes) {
  MakeFile("bbs/ra/CONFIG.RA");
  MapDriveC();
  // Longer than the 255 bytes a Linux file name may have. The host's ENAMETOOLONG counts as a
  // missing name: 2 for the last component, 3 for a directory.
  const std::string longName(300, 'N');
  struct Case {
    std::string path;
    int expected;
  };
  const Case cases[] = {
      {"C:\\BBS\\RA\\MISSING.DAT", kDosFileNotFound},
      {"C:\\BBS\\NODIR\\CONFIG.RA", kDosPathNotFound},
      {"C:\\NODIR\\SUB\\CONFIG.RA", kDosPathNotFound},
      {"D:\\BBS\\RA\\CONFIG.RA", kDosPathNotFound},     // unmapped drive
      {"C:\\BBS\\RA\\CONFIG.RA\\X", kDosPathNotFound},  // a file used as a directory
      {"C:\\BBS\\RA\\NEW\\", kDosPathNotFound},         // names a directory
      {"C:\\BBS\\RA\\CONFIG.RA\\", kDosPathNotFound},
      {"", kDosFileNotFound},
      {"C:\\BBS\\" + longName, kDosFileNotFound},
      {"C:\\" + longName + "\\CONFIG.RA", kDosPathNotFound},
      {"C:\\BBS\\" + std::string(5000, 'x'), kDosFileNotFound},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(ResolveDosPath(c.path, &host), c.expected) << c.path.substr(0, 40);
  }
}

TEST_F(DosPathTest, AMissingLastComponentIsNamedAsSpelledInTheFoundDirectory) {
  MakeDir("Bbs/RA");
  MapDriveC();
  std::string host;
  EXPECT_EQ(ResolveDosPath("C:\\BBS\\ra\\New.Dat", &host), kDosFileNotFound);
  // The host path is filled in although the call fails; ResolveForCreate depends on that.
  EXPECT_EQ(host, Path("Bbs/RA/New.Dat"));
}

TEST_F(DosPathTest, ANameEndsAtItsFirstNul) {
  MakeFile("A.DAT");
  std::string host;
  // The explicit length 3 keeps the NUL and the bytes behind it; built from the literal alone, the
  // string would be empty.
  ASSERT_EQ(ResolveDosPath(std::string(Path("a.dat")) + std::string("\0.X", 3), &host), kDosOk);
  EXPECT_EQ(host, Path("A.DAT"));
}

TEST_F(DosPathTest, ARelativePathStartsAtTheCurrentDirectory) {
  MakeFile("Bbs/LOG.TXT");
  std::filesystem::current_path(root);
  std::string host;
  ASSERT_EQ(ResolveDosPath("bbs\\log.txt", &host), kDosOk);
  EXPECT_EQ(host, "Bbs/LOG.TXT");
  ASSERT_EQ(ResolveDosPath(".\\BBS\\Log.Txt", &host), kDosOk);
  // Without a drive, "." is kept as an ordinary component, so it appears in the result.
  EXPECT_EQ(host, "./Bbs/LOG.TXT");
  EXPECT_EQ(ResolveDosPath("nodir\\log.txt", &host), kDosPathNotFound);
}

TEST_F(DosPathTest, CreationReusesACaseVariantOrTakesTheSpelling) {
  MakeFile("bbs/Node1.Ra");
  MapDriveC();
  std::string host;
  ASSERT_EQ(ResolveForCreate("C:\\BBS\\NODE1.RA", &host), kDosOk);
  EXPECT_EQ(host, Path("bbs/Node1.Ra"));
  ASSERT_EQ(ResolveForCreate("C:\\BBS\\NODE2.RA", &host), kDosOk);
  EXPECT_EQ(host, Path("bbs/NODE2.RA"));
  EXPECT_EQ(ResolveForCreate("C:\\NODIR\\NODE2.RA", &host), kDosPathNotFound);
  EXPECT_EQ(ResolveForCreate("D:\\NODE2.RA", &host), kDosPathNotFound);
  // A missing last component gives the same code inside, but only the empty name leaves the host
  // path empty, and so it stays an error here.
  EXPECT_EQ(ResolveForCreate("", &host), kDosFileNotFound);
}

}  // namespace
}  // namespace platform
