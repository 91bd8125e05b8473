// Tests of the scan of a record file: every whole record in order, and a
// failure at each file call named with the file and the step it hit.
#include "caller_lists/record_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/bbs_files.h"
#include "support/faulty_file_calls.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace caller_lists {
namespace {

// Checks ScanRecordFile against a real file in a temporary directory, with records of 4 bytes.
// Scan keeps the first byte of each visited record, so a list of bytes shows which records came
// and in what order. One test covers the cut of a partial record, the other breaks one file call
// at a time. The process state is reset before and after each test.
class ScanRecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetProcessState(); }
  void TearDown() override { test_support::ResetProcessState(); }

  // The first byte of every record the scan visits.
  door::FileFailure Scan(std::vector<uint8_t>* firstBytes) {
    return ScanRecordFile(fileName_, 4,
                          [&](const uint8_t* record) { firstBytes->push_back(record[0]); });
  }

  test_support::TempDir dir_;
  // Initialised from dir_, which must therefore stay declared above it. The file itself is not
  // created until a test writes it.
  std::string fileName_ = dir_.File("CALLS.DAT");
};

TEST_F(ScanRecordFileTest, VisitsTheWholeRecordsInOrder) {
  // Ten bytes at 4 a record make two whole records; the remaining 3, 0 is dropped without a
  // failure, so 3 is not seen.
  test_support::WriteFile(dir_.path(), "CALLS.DAT", {1, 0, 0, 0, 2, 0, 0, 0, 3, 0});
  std::vector<uint8_t> seen;
  door::FileFailure failure = Scan(&seen);
  EXPECT_FALSE(failure);
  EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2}));
}

TEST_F(ScanRecordFileTest, AFailureNamesTheFileAndTheStep) {
  std::vector<uint8_t> seen;
  // Nothing has written the file yet, so the opening fails with DOS error 2, file not found.
  door::FileFailure missing = Scan(&seen);
  EXPECT_EQ(missing.error, 2);
  EXPECT_EQ(missing.fileName, fileName_);
  EXPECT_EQ(missing.stage, door::FileStage::kOpening);

  test_support::WriteFile(dir_.path(), "CALLS.DAT", {1, 0, 0, 0});
  // A run without faults lists the file calls by name, which gives the position of each call to
  // break.
  const std::vector<std::string> calls = test_support::FileCallsOf([&] { (void)Scan(&seen); });
  struct Case {
    const char* call;
    door::FileStage stage;
  } cases[] = {{"open", door::FileStage::kOpening},
               {"read", door::FileStage::kReading},
               {"close", door::FileStage::kClosing}};
  for (const Case& c : cases) {
    auto at = std::find(calls.begin(), calls.end(), c.call);
    ASSERT_NE(at, calls.end()) << c.call;
    // The fault counts calls from 1 while the iterator offset counts from 0, hence the + 1. It
    // lives for one pass of the loop, so each case breaks a single call.
    test_support::FaultyFileCalls fault({static_cast<int>(at - calls.begin()) + 1, "", EIO});
    door::FileFailure failure = Scan(&seen);
    // Shows that the scan really reached the broken call.
    EXPECT_TRUE(fault.Hit()) << c.call;
    EXPECT_TRUE(test_support::IsCodeOfError(failure.error, EIO)) << c.call << " " << failure.error;
    EXPECT_EQ(failure.stage, c.stage) << c.call;
    EXPECT_EQ(failure.fileName, fileName_);
  }
}

}  // namespace
}  // namespace caller_lists
