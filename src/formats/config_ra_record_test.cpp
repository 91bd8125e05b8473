// The CONFIG.RA fields against the test writer's own layout, in files of both
// versions, and texts cut to their fields.
#include "formats/config_ra_record.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/bbs_files.h"

namespace formats {
namespace {

namespace ts = test_support;

// Builds a CONFIG.RA image with the test support's writer, copies it into a record and checks that
// the accessors give back the texts put in, at both file sizes. RecordOf joins the two sides: it
// copies at most the record's 6331 bytes, and an image of 3186 leaves the rest zero because a new
// record starts zeroed.
ConfigRaRecord RecordOf(const ts::Bytes& bytes) {
  ConfigRaRecord record;
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.bytes.size()), record.bytes.begin());
  return record;
}

TEST(ConfigRaRecordTest, FieldsOfBothVersions) {
  for (size_t size : {ts::kConfigRa2Size, ts::kConfigRa111Size}) {
    SCOPED_TRACE(size);
    ts::ConfigRaFields fields;
    fields.userFilesDirectory = "C:\\RA\\USERS";
    fields.bbsName = "The Lighthouse";
    fields.sysopName = "Sam Sysop";
    fields.logFile = "C:\\RA\\RA.LOG";
    fields.size = size;
    ts::Bytes bytes = ts::ConfigRa(fields);
    ASSERT_EQ(bytes.size(), size);
    ASSERT_GE(bytes.size(), kConfigRaSharedSize);
    ConfigRaRecord record = RecordOf(bytes);
    EXPECT_EQ(ConfigRaUserFilesDirectory(record), "C:\\RA\\USERS");
    EXPECT_EQ(ConfigRaBbsName(record), "The Lighthouse");
    EXPECT_EQ(ConfigRaSysopName(record), "Sam Sysop");
    EXPECT_EQ(ConfigRaLogFile(record), "C:\\RA\\RA.LOG");
  }
  EXPECT_EQ(kConfigRa2Size, ts::kConfigRa2Size);
  EXPECT_EQ(kConfigRa111Size, ts::kConfigRa111Size);
}

TEST(ConfigRaRecordTest, TheSysopsNameIsCutTo35Characters) {
  ts::Bytes bytes = ts::ConfigRa({});
  // Only the length byte is raised, to 60. The accessor has to stop at 35 instead of following it
  // into the log file name at offset 1410.
  bytes[kConfigRaSysopNameOffset] = 60;
  EXPECT_EQ(ConfigRaSysopName(RecordOf(bytes)).size(), kConfigRaSysopNameMax);
}

}  // namespace
}  // namespace formats
