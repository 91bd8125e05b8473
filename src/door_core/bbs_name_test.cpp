// Tests of the BBS name's read from CONFIG.RA: the name, and a failure at
// each step named with the file.
#include "door_core/bbs_name.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/bbs_files.h"
#include "support/faulty_file_calls.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace door {
namespace {

// Takes ReadBbsNameFrom through a missing file, a short file, a good file and a failing close,
// checking the stage of each failure and the name of the good read. Process state is reset on both
// sides of the test, so nothing is carried into or out of it.
class BbsNameTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetProcessState(); }
  void TearDown() override { test_support::ResetProcessState(); }

  test_support::TempDir dir_;
  // Initialised from dir_, so it has to stay declared after it.
  std::string raDirectory_ = dir_.path() + "/";
};

TEST_F(BbsNameTest, TheNameOrTheFailingStep) {
  std::string name = "unchanged";
  FileFailure missing = ReadBbsNameFrom(raDirectory_, &name);
  EXPECT_EQ(missing.error, 2);
  EXPECT_EQ(missing.stage, FileStage::kOpening);
  EXPECT_EQ(missing.fileName, raDirectory_ + "CONFIG.RA");
  EXPECT_EQ(name, "unchanged");

  test_support::ConfigRaFields fields;
  fields.bbsName = "Harbour Lights BBS";
  fields.size = 100;  // shorter than either version's record
  test_support::WriteConfigRa(dir_.path(), fields);
  FileFailure shortFile = ReadBbsNameFrom(raDirectory_, &name);
  EXPECT_EQ(shortFile.error, 100);
  EXPECT_EQ(shortFile.stage, FileStage::kReading);

  fields.size = test_support::kConfigRa2Size;
  test_support::WriteConfigRa(dir_.path(), fields);
  EXPECT_FALSE(ReadBbsNameFrom(raDirectory_, &name));
  EXPECT_EQ(name, "Harbour Lights BBS");

  // A good run is recorded first to find where the close falls, which spares the test a fixed
  // count of file calls.
  const std::vector<std::string> calls =
      test_support::FileCallsOf([&] { (void)ReadBbsNameFrom(raDirectory_, &name); });
  auto close = std::find(calls.begin(), calls.end(), "close");
  ASSERT_NE(close, calls.end());
  // The fault's position counts from 1: a close at index 2 of the recorded calls is call 3.
  test_support::FaultyFileCalls fault({static_cast<int>(close - calls.begin()) + 1, "", EIO});
  FileFailure closing = ReadBbsNameFrom(raDirectory_, &name);
  EXPECT_TRUE(fault.Hit());
  EXPECT_EQ(closing.stage, FileStage::kClosing);
}

}  // namespace
}  // namespace door
