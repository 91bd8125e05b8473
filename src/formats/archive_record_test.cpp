// Tests of the MORV.DAT record: the call's bytes kept exactly, the date
// behind them.
#include "formats/archive_record.h"

#include <gtest/gtest.h>

#include "support/last_call_file.h"

namespace formats {
namespace {

// Builds an archive record from a call and a date and takes it apart again, then decodes one from
// a plain byte pattern. The offsets are written as numbers here, so a changed layout constant
// makes the test fail.
TEST(ArchiveRecordTest, KeepsTheCallByteForByteAndAppendsTheDate) {
  test_support::LastCallFields fields;
  fields.flags = 0x81;
  test_support::Bytes call = test_support::LastCallBbs({fields});
  ArchiveRecord record = MakeArchiveRecord(DecodeLastCall(call.data()), {29, 2, 96});
  for (size_t i = 0; i < kLastCallRecordSize; ++i) ASSERT_EQ(record.bytes[i], call[i]) << i;
  EXPECT_EQ(record.bytes[118], 29);
  EXPECT_EQ(record.bytes[119], 2);
  EXPECT_EQ(record.bytes[120], 96);
  CallDate date = ArchivedDate(record);
  EXPECT_EQ(date.day, 29);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.year, 96);
  EXPECT_EQ(ArchivedCall(record).bytes, DecodeLastCall(call.data()).bytes);
}

TEST(ArchiveRecordTest, DecodesFromBytes) {
  uint8_t bytes[kArchiveRecordSize];
  // Tripled values wrap at 256: byte 85 is 255 and byte 86 is 2. Neighbouring bytes always differ,
  // so a shifted copy would show.
  for (size_t i = 0; i < kArchiveRecordSize; ++i) bytes[i] = static_cast<uint8_t>(i * 3);
  ArchiveRecord record = DecodeArchiveRecord(bytes);
  for (size_t i = 0; i < kArchiveRecordSize; ++i) EXPECT_EQ(record.bytes[i], bytes[i]);
}

}  // namespace
}  // namespace formats
