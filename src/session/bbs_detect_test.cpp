// Detection of the BBS from its environment variable and the size of its
// identifying file.
#include <functional>
#include <ostream>
#include <string>

#include "session/session_startup_test_fixture.h"

namespace session_test {
namespace {

// Runs FindBbsByEnvironment on a table of environment variables and temporary directories and
// compares the kind and system path it returns. Each row's arrange function creates filler files
// of chosen sizes and points variables at them; the contents do not matter, because detection
// looks at a file's size and never reads it. The fixture class is declared ahead because the row
// type and the class refer to each other.
class BbsDetectTest;

struct DetectionCase {
  const char* label;
  std::function<void(BbsDetectTest&)> arrange;  // variables and files
  uint8_t kind;
  std::string path;  // expected system path below the temporary directory; "" for none
};

// Lets GoogleTest name a failing row by its label.
void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.label; }

class BbsDetectTest : public StartupTest, public ::testing::WithParamInterface<DetectionCase> {
 public:
  void Env(const std::string& name, const std::string& value) { SetEnv(name, value); }
  // A directory below the temporary one holding a filler file of the size.
  std::string WithFile(const std::string& dir, const std::string& name, size_t size) {
    std::string directory = temp.MakeSubdir(dir);
    ts::WriteFile(directory, name, ts::FilledBlock(size));
    return directory;
  }
};

// The first two rows share variable and file name and differ in size alone, which is what
// separates the two RemoteAccess versions.
const DetectionCase kCases[] = {
    {"RA2", [](BbsDetectTest& t) { t.Env("RA", t.WithFile("ra", "CONFIG.RA", 6331)); },
     session::kBbsRemoteAccess2, "ra/"},
    {"RA111", [](BbsDetectTest& t) { t.Env("RA", t.WithFile("ra", "CONFIG.RA", 3186)); },
     session::kBbsRemoteAccess111, "ra/"},
    {"RAOtherSizeMatchesNothing",
     [](BbsDetectTest& t) { t.Env("RA", t.WithFile("ra", "CONFIG.RA", 6330)); }, session::kBbsNone,
     ""},
    {"RASizeMismatchGoesOnToSbbs",
     [](BbsDetectTest& t) {
       // One byte too many fails just like one too few, since the sizes must be equal. The search
       // then goes on to the next kind.
       t.Env("RA", t.WithFile("ra", "CONFIG.RA", 6332));
       t.Env("SBBS", t.WithFile("sbbs", "CONFIG.BBS", 9711));
     },
     session::kBbsSbbs, "sbbs/"},
    {"ProBoardBeforeRA",
     [](BbsDetectTest& t) {
       // Both are valid, so the order of the kind numbers decides, not the order in which the
       // variables are set.
       t.Env("RA", t.WithFile("ra", "CONFIG.RA", 6331));
       t.Env("PROBOARD", t.WithFile("pb", "CONFIG.PRO", 2000));
     },
     session::kBbsProBoard, "pb/"},
    {"ProBoardOfWrongSizeGivesWayToRA",
     [](BbsDetectTest& t) {
       t.Env("PROBOARD", t.WithFile("pb", "CONFIG.PRO", 1999));
       t.Env("RA", t.WithFile("ra", "CONFIG.RA", 3186));
     },
     session::kBbsRemoteAccess111, "ra/"},
    {"EmptyVariableSkipped",
     [](BbsDetectTest& t) {
       // An empty value counts as unset; with a separator added it would otherwise mean the root
       // directory.
       t.Env("PROBOARD", "");
       t.Env("RA", t.WithFile("ra", "CONFIG.RA", 6331));
     },
     session::kBbsRemoteAccess2, "ra/"},
    {"TrailingSeparatorStaysSingle",
     [](BbsDetectTest& t) { t.Env("SBBS", t.WithFile("sbbs", "CONFIG.BBS", 9711) + "/"); },
     session::kBbsSbbs, "sbbs/"},
    {"EzyCom", [](BbsDetectTest& t) { t.Env("EZY", t.WithFile("ezy", "MESSAGES.EZY", 181248)); },
     session::kBbsEzyCom, "ezy/"},
    {"DirectoryWithoutTheFile", [](BbsDetectTest& t) { t.Env("RA", t.temp.MakeSubdir("empty")); },
     session::kBbsNone, ""},
    {"FileInOtherLetterCase",
     [](BbsDetectTest& t) { t.Env("RA", t.WithFile("ra", "config.ra", 6331)); },
     session::kBbsRemoteAccess2, "ra/"},
    {"NoVariableSet", [](BbsDetectTest&) {}, session::kBbsNone, ""},
};

TEST_P(BbsDetectTest, FindsTheKindAndItsSystemPath) {
  const DetectionCase& c = GetParam();
  c.arrange(*this);
  // Neither starting value is expected by any row, so the rows that find nothing also prove that
  // both outputs are cleared.
  uint8_t kind = 99;
  std::string path = "unchanged";
  session::FindBbsByEnvironment(&kind, &path);
  EXPECT_EQ(kind, c.kind);
  // The expected path ends in a separator although most rows set the variable without one, because
  // detection adds it.
  EXPECT_EQ(path, c.path.empty() ? "" : temp.path() + "/" + c.path);
}

// Labels become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Detection, BbsDetectTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DetectionCase>& param) {
                           return param.param.label;
                         });

}  // namespace
}  // namespace session_test
