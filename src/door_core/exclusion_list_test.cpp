// Tests of the ExclusionList: comments, cutting to 35 characters, exact
// comparison, and the load from MV_BNAME.CTL.
#include "door_core/exclusion_list.h"

#include <gtest/gtest.h>

#include "door_core/door_state.h"
#include "platform/dos_error.h"
#include "platform/exit_chain.h"
#include "support/bbs_files.h"
#include "support/faulty_file_calls.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace door {
namespace {

// Drives the exclusion list from a line handed straight to AddExclusionLine up to whole files,
// then checks the entries held in State() and the answers of NameIsShown. That list is shared by
// the whole process and loading only appends to it, so the fixture resets the process state before
// and after each test. The file tests write a real file into a temporary directory and load it,
// while the failure tests tell apart an open that fails, which is silent, and a read that fails,
// which is reported.
class ExclusionListTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetProcessState(); }
  void TearDown() override { test_support::ResetProcessState(); }
};

TEST_F(ExclusionListTest, EmptyListShowsEveryName) {
  // With no entries the search loop of NameIsShown has nothing to compare, so even the empty name
  // is shown.
  EXPECT_TRUE(NameIsShown("John Smith"));
  EXPECT_TRUE(NameIsShown(""));
}

TEST_F(ExclusionListTest, CommentsAndEmptyLinesAreSkipped) {
  AddExclusionLine("");
  AddExclusionLine(";John Smith");
  AddExclusionLine("; a comment");
  // Only the very first character is tested for ';', so the blank in front makes this line an
  // entry, kept with its blank.
  AddExclusionLine(" ;not a comment");
  EXPECT_EQ(State().exclusionList, std::vector<std::string>{" ;not a comment"});
  EXPECT_TRUE(NameIsShown("John Smith"));
  EXPECT_FALSE(NameIsShown(" ;not a comment"));
}

TEST_F(ExclusionListTest, ComparisonIsExact) {
  AddExclusionLine("John Smith");
  AddExclusionLine("Anna Berg ");
  struct Case {
    const char* name;
    bool shown;
  };
  // The last two rows show that a trailing blank in an entry counts: "Anna Berg " hides itself but
  // not "Anna Berg".
  const Case cases[] = {
      {"John Smith", false}, {"JOHN SMITH", true},  {"john smith", true}, {"John Smit", true},
      {"John Smith ", true}, {" John Smith", true}, {"Anna Berg", true},  {"Anna Berg ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameIsShown(c.name), c.shown) << "\"" << c.name << "\"";
  }
}

TEST_F(ExclusionListTest, LongLinesAreCutTo35Characters) {
  const std::string forty = "Bartholomew Maximilian Featherstonehaug";  // 39
  const std::string line = forty + "X";                                 // 40
  ASSERT_EQ(line.size(), 40u);
  AddExclusionLine(line);
  ASSERT_EQ(State().exclusionList.size(), 1u);
  EXPECT_EQ(State().exclusionList[0], line.substr(0, 35));
  EXPECT_FALSE(NameIsShown(line.substr(0, 35)));
  // The full 40-character name is shown although its line was loaded, because the stored entry
  // holds only the first 35 and the name asked about is not cut before comparing.
  EXPECT_TRUE(NameIsShown(line));
  EXPECT_TRUE(NameIsShown(line.substr(0, 34)));
}

TEST_F(ExclusionListTest, LoadsTheFileLineByLine) {
  test_support::TempDir dir;
  // The forty digits lose their last five and end in 4. One line ends in a bare line feed and the
  // last has no line break, and both must still arrive as whole entries.
  test_support::WriteTextFile(dir.path(), "MV_BNAME.CTL",
                              "; hidden users\r\n"
                              "\r\n"
                              "Sysop Test\r\n"
                              "Trailing Blank  \r\n"
                              "0123456789012345678901234567890123456789\r\n"
                              "lower case\n"
                              "Last Line Without Break");
  LoadExclusionList(dir.File("MV_BNAME.CTL"));
  EXPECT_EQ(State().exclusionList,
            (std::vector<std::string>{"Sysop Test", "Trailing Blank  ",
                                      "01234567890123456789012345678901234", "lower case",
                                      "Last Line Without Break"}));
  EXPECT_FALSE(NameIsShown("Trailing Blank  "));
  EXPECT_TRUE(NameIsShown("Trailing Blank"));
  EXPECT_TRUE(NameIsShown("Lower Case"));
  // Releasing empties the list, so a name hidden a moment ago is shown again.
  ReleaseExclusionList();
  EXPECT_TRUE(State().exclusionList.empty());
  EXPECT_TRUE(NameIsShown("Sysop Test"));
}

TEST_F(ExclusionListTest, MissingFileLeavesTheListEmpty) {
  test_support::TempDir dir;
  // A failed open returns a FileFailure whose error is 0, so LoadExclusionList sees nothing to
  // report and returns normally.
  LoadExclusionList(dir.File("MV_BNAME.CTL"));
  EXPECT_TRUE(State().exclusionList.empty());
  EXPECT_TRUE(NameIsShown("Anyone"));
}

// /proc/self/mem opens but its first read fails with EIO: once the file is
// open, a failed read ends the program with its run-time error.
TEST_F(ExclusionListTest, AReadErrorEndsTheProgramWithItsCode) {
  int code = test_support::EndCodeOf([] { LoadExclusionList("/proc/self/mem"); });
  EXPECT_EQ(code, platform::kDosReadFault);
  EXPECT_TRUE(platform::EndingWithRunError());
}

TEST_F(ExclusionListTest, FileNameIsFoundWhateverItsCase) {
  test_support::TempDir dir;
  test_support::WriteTextFile(dir.path(), "mv_bname.ctl", "Hidden Name\r\n");
  // The file is stored in lower case and asked for in upper case. Since a failed open is silent, a
  // missed lookup would show up only as the name not being hidden.
  LoadExclusionList(dir.path() + "/MV_BNAME.CTL");
  EXPECT_FALSE(NameIsShown("Hidden Name"));
}

TEST_F(ExclusionListTest, ReadExclusionListGivesAReadFailureBack) {
  test_support::TempDir dir;
  test_support::WriteTextFile(dir.path(), "MV_BNAME.CTL", "First Name\r\nSecond Name\r\n");
  const std::string fileName = dir.File("MV_BNAME.CTL");
  // A missing file counts as no failure here too: the result converts to false.
  EXPECT_FALSE(ReadExclusionList(dir.File("MISSING.CTL")));
  EXPECT_TRUE(State().exclusionList.empty());
  // A trial load records the file calls in order, so the test finds where the first read comes
  // without assuming how many calls precede it.
  const std::vector<std::string> calls =
      test_support::FileCallsOf([&] { (void)ReadExclusionList(fileName); });
  auto read = std::find(calls.begin(), calls.end(), "read");
  ASSERT_NE(read, calls.end());
  // The trial load has already added both names, and a second load would append to them.
  ReleaseExclusionList();
  // The position found is counted from 0 and the fault's call number from 1, so a read at index 2
  // is failed as call 3.
  test_support::FaultyFileCalls fault({static_cast<int>(read - calls.begin()) + 1, "", EIO});
  FileFailure failure = ReadExclusionList(fileName);
  EXPECT_TRUE(fault.Hit());
  EXPECT_TRUE(test_support::IsCodeOfError(failure.error, EIO)) << failure.error;
  EXPECT_EQ(failure.fileName, fileName);
}

}  // namespace
}  // namespace door
