// Tests of the door's read of CONFIG.RA: the BBS name from either
// RemoteAccess version's file, and the two error lines with their codes.
#include "door/door_startup.h"

#include "door_core/door_state.h"
#include "door_core/door_test_fixture.h"
#include "platform/exit_chain.h"
#include "support/process_state.h"

namespace door {
namespace {

// Runs ReadBbsName on CONFIG.RA files in a temporary directory and checks the stored name, the
// exit code and the error line on the local screen. SetUp points State().raDirectory at that
// directory, and Run turns the halt of a failed read into a value the test can compare.
class ReadBbsNameTest : public SessionOutputTest {
 protected:
  void SetUp() override {
    SessionOutputTest::SetUp();
    State().raDirectory = dir_.path() + "/";
  }

  // Runs ReadBbsName; returns the exit code, or -1 when it returned.
  static int Run() {
    return test_support::EndCodeOf([] { ReadBbsName(); });
  }

  static std::string Trimmed(std::string row) {
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }

  test_support::TempDir dir_;
};

TEST_F(ReadBbsNameTest, TakesTheNameFromEitherRemoteAccessVersion) {
  for (size_t size : {test_support::kConfigRa2Size, test_support::kConfigRa111Size}) {
    test_support::ConfigRaFields fields;
    fields.bbsName = "Harbour Lights BBS";
    fields.size = size;
    test_support::WriteConfigRa(dir_.path(), fields);
    // Without this the second size could pass on the name left by the first.
    State().bbsName.clear();
    EXPECT_EQ(Run(), -1) << size;
    EXPECT_EQ(State().bbsName, "Harbour Lights BBS") << size;
  }
}

TEST_F(ReadBbsNameTest, ALongerFileIsReadToo) {
  test_support::ConfigRaFields fields;
  fields.bbsName = "Long File BBS";
  test_support::Bytes bytes = test_support::ConfigRa(fields);
  // The added blanks lie behind the part that is read, so they must not show in the name.
  bytes.resize(7000, 0x20);
  test_support::WriteFile(dir_.path(), "CONFIG.RA", bytes);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(State().bbsName, "Long File BBS");
}

TEST_F(ReadBbsNameTest, MissingFileGivesTheOpeningLine) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Trimmed(Row(1)), "Error (02) opening " + dir_.path() + "/CONFIG.RA !");
  EXPECT_EQ(session::Output().cursorRow, 2);
}

TEST_F(ReadBbsNameTest, MissingDirectoryGivesCode03) {
  State().raDirectory = dir_.path() + "/nowhere/";
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Trimmed(Row(1)), "Error (03) opening " + dir_.path() + "/nowhere/CONFIG.RA !");
}

TEST_F(ReadBbsNameTest, ShortFileGivesTheReadingLineWithCode100) {
  test_support::Bytes bytes = test_support::ConfigRa({.size = test_support::kConfigRa111Size});
  // One byte short is enough: the record is asked for in a single read, which then fails as a
  // whole, and the name stays unassigned.
  bytes.resize(test_support::kConfigRa111Size - 1);
  test_support::WriteFile(dir_.path(), "CONFIG.RA", bytes);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Trimmed(Row(1)), "Error (100) reading " + dir_.path() + "/CONFIG.RA !");
  EXPECT_TRUE(State().bbsName.empty());
}

}  // namespace
}  // namespace door
