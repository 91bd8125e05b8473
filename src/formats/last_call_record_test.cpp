// Tests of the LASTCALL.BBS record: every field at its offset from a file
// built by the test writer, setters that keep the bytes behind a text, and
// the comparison that finds a call again.
#include "formats/last_call_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/last_call_file.h"

namespace formats {
namespace {

// Feeds every test here: a file of one record is built from named fields by the test support's own
// writer, and its first 118 bytes are decoded. The accessors are thus checked against bytes that
// the setters under test did not write. The record holds its bytes itself, so it outlives the
// local buffer. Fields a test leaves alone keep the writer's defaults, which the comparison tests
// rely on.
LastCallRecord FromFields(const test_support::LastCallFields& fields) {
  test_support::Bytes bytes = test_support::LastCallBbs({fields});
  return DecodeLastCall(bytes.data());
}

// The values are chosen to expose a wrong width or offset: 14400 does not fit one byte, and 123456
// does not fit 16 bits (its low half alone would read 57920). Flags of 3 show that the whole byte
// comes back and not just the hidden bit.
TEST(LastCallRecordTest, ReadsEveryFieldAtItsOffset) {
  test_support::LastCallFields fields;
  fields.line = 7;
  fields.userName = "Ada Lovelace";
  fields.userAlias = "Countess";
  fields.location = "London";
  fields.baudRate = 14400;
  fields.timesCalled = 123456;
  fields.logOnTime = "23:50";
  fields.logOffTime = "00:10";
  fields.flags = 3;
  LastCallRecord record = FromFields(fields);
  EXPECT_EQ(LastCallLine(record), 7);
  EXPECT_EQ(LastCallName(record), "Ada Lovelace");
  EXPECT_EQ(LastCallAlias(record), "Countess");
  EXPECT_EQ(LastCallLocation(record), "London");
  EXPECT_EQ(LastCallBaud(record), 14400);
  EXPECT_EQ(LastCallTimesCalled(record), 123456);
  EXPECT_EQ(LastCallLogOn(record), "23:50");
  EXPECT_EQ(LastCallLogOff(record), "00:10");
  EXPECT_EQ(LastCallFlags(record), 3);
  EXPECT_TRUE(LastCallHidden(record));
}

TEST(LastCallRecordTest, OnlyBitZeroHides) {
  test_support::LastCallFields fields;
  fields.flags = 2;
  EXPECT_FALSE(LastCallHidden(FromFields(fields)));
  // Every bit but bit 0 is set, so a test for a nonzero byte would wrongly hide this call.
  fields.flags = 0xFE;
  EXPECT_FALSE(LastCallHidden(FromFields(fields)));
  fields.flags = 1;
  EXPECT_TRUE(LastCallHidden(FromFields(fields)));
}

TEST(LastCallRecordTest, TextsAreCutToTheirFieldWhateverTheLengthByteSays) {
  LastCallRecord record = FromFields({});
  // The length byte is data from the file and may claim more than the field holds. Without the
  // cut, 200 characters from offset 74 would run beyond the 118 bytes of the record.
  record.bytes[kLastCallLocationOffset] = 200;  // beyond the field of 25
  EXPECT_EQ(LastCallLocation(record).size(), kLastCallLocationLength);
  record.bytes[kLastCallLogOnOffset] = 9;
  EXPECT_EQ(LastCallLogOn(record).size(), kLastCallTimeLength);
}

// The in-place readers the archive queries use give what the record's own
// accessors give, within an archive record too, cut texts included.
TEST(LastCallRecordTest, InPlaceReadersAgreeWithTheRecordsAccessors) {
  test_support::LastCallFields fields;
  fields.userName = "Ada Lovelace";
  // Negative and too large for 16 bits, so losing the sign or the upper half shows.
  fields.timesCalled = -70000;
  fields.logOnTime = "23:50";
  fields.flags = 0xFF;
  LastCallRecord record = FromFields(fields);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "as written" : "length bytes too long, not hidden");
    const uint8_t* bytes = record.bytes.data();
    EXPECT_EQ(LastCallNameAt(bytes), LastCallName(record));
    EXPECT_EQ(LastCallLogOnAt(bytes), LastCallLogOn(record));
    EXPECT_EQ(LastCallTimesCalledAt(bytes), LastCallTimesCalled(record));
    EXPECT_EQ(LastCallHiddenAt(bytes), LastCallHidden(record));
    // These changes take effect in the second round. Both readers must then cut alike: 200 against
    // a field of 35, and 6 against 5, just one too many.
    record.bytes[kLastCallNameOffset] = 200;
    record.bytes[kLastCallLogOnOffset] = 6;
    record.bytes[kLastCallFlagsOffset] = 0xFE;
  }
  // Agreement alone would also hold if both readers made the same mistake, so the cut lengths are
  // checked as numbers too.
  EXPECT_EQ(LastCallNameAt(record.bytes.data()).size(), kLastCallNameLength);
  EXPECT_EQ(LastCallLogOnAt(record.bytes.data()).size(), kLastCallTimeLength);
  EXPECT_FALSE(LastCallHiddenAt(record.bytes.data()));
}

TEST(LastCallRecordTest, SettersWriteTheFieldsTheWriterWrites) {
  test_support::LastCallFields fields;
  fields.userName = "Grace Hopper";
  fields.location = "Arlington";
  LastCallRecord expected = FromFields(fields);
  LastCallRecord record = FromFields({});
  SetLastCallName(record, "Grace Hopper");
  SetLastCallLocation(record, "Arlington");
  // The default location is longer than the new one, so the bytes behind the
  // new text are the old text's, not the writer's filler; compare the fields.
  EXPECT_EQ(LastCallName(record), LastCallName(expected));
  EXPECT_EQ(LastCallLocation(record), LastCallLocation(expected));
  SetLastCallTimesCalled(record, -5);
  EXPECT_EQ(LastCallTimesCalled(record), -5);
  SetLastCallName(record, std::string(50, 'x'));
  EXPECT_EQ(LastCallName(record), std::string(35, 'x'));
  // The name field covers bytes 1 to 36, so byte 37, the alias's length, is the first one that an
  // uncut name of 50 would overwrite.
  EXPECT_EQ(record.bytes[kLastCallAliasOffset], expected.bytes[kLastCallAliasOffset]);
}

TEST(LastCallRecordTest, SameCallComparesTheIdentifyingFieldsOnly) {
  struct Case {
    const char* name;
    std::function<void(LastCallRecord&)> change;
    bool same;
  };
  // Each case changes one thing in the writer's default record, so the new values must differ from
  // the defaults: with a default line of 2, "other line" would change nothing and fail. The
  // flipped bytes must likewise lie behind the default texts.
  const Case cases[] = {
      {"unchanged", [](LastCallRecord&) {}, true},
      {"other name", [](LastCallRecord& r) { SetLastCallName(r, "John Smitt"); }, false},
      {"name in other case", [](LastCallRecord& r) { SetLastCallName(r, "JOHN SMITH"); }, false},
      {"longer name", [](LastCallRecord& r) { SetLastCallName(r, "John Smith "); }, false},
      {"other alias", [](LastCallRecord& r) { SetLastCallAlias(r, "Jonny"); }, false},
      {"other location", [](LastCallRecord& r) { SetLastCallLocation(r, "Elsewhere"); }, false},
      {"other line", [](LastCallRecord& r) { SetLastCallLine(r, 2); }, false},
      {"other baud", [](LastCallRecord& r) { SetLastCallBaud(r, 9600); }, false},
      {"other count", [](LastCallRecord& r) { SetLastCallTimesCalled(r, 2); }, false},
      {"other times",
       [](LastCallRecord& r) {
         SetLastCallLogOn(r, "11:00");
         SetLastCallLogOff(r, "11:30");
       },
       true},
      {"other flags", [](LastCallRecord& r) { SetLastCallFlags(r, 1); }, true},
      {"other bytes behind the name",
       [](LastCallRecord& r) { r.bytes[kLastCallNameOffset + 30] ^= 0xFF; }, true},
      {"other bytes behind the alias",
       [](LastCallRecord& r) { r.bytes[kLastCallAliasOffset + 35] ^= 0xFF; }, true},
      {"other bytes behind the location",
       [](LastCallRecord& r) { r.bytes[kLastCallLocationOffset + 25] ^= 0xFF; }, true},
  };
  const LastCallRecord original = FromFields({});
  for (const Case& c : cases) {
    LastCallRecord changed = original;
    c.change(changed);
    // Compared in both directions, since the answer must not depend on which record comes first.
    EXPECT_EQ(SameCall(original, changed), c.same) << c.name;
    EXPECT_EQ(SameCall(changed, original), c.same) << c.name;
  }
}

}  // namespace
}  // namespace formats
