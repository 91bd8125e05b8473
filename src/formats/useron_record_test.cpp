// The USERON.BBS record: every field at its offset against the test writer's
// own layout, bytes nobody owns carried through, and a partial record at the
// end of the file left out.
#include "formats/useron_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bbs_files.h"
#include "support/temp_dir.h"

namespace formats {
namespace {

namespace ts = test_support;

// Checks the record code against files built by the test support's own writer, so an offset wrong
// in the accessors does not cancel itself out. Fields supplies the sample user, the writer turns
// it into bytes, and AsText makes those bytes the contents that the decoder takes. From there the
// tests damage length bytes, set fields, append partial records or go through a real file in a
// temporary directory.
std::string AsText(const ts::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The alias is the first four characters of the name, so "Anna Ashford" gives "Anna" and the two
// fields can be told apart; a one-letter name is its own alias.
ts::UserOnFields Fields(const std::string& name, uint8_t line) {
  ts::UserOnFields fields;
  fields.userName = name;
  fields.alias = name.substr(0, 4);
  fields.line = line;
  fields.baudRate = 14400;
  fields.location = "Lower Dunwick";
  fields.activityCode = 255;
  fields.activityText = "MORV";
  return fields;
}

TEST(UserOnRecordTest, FieldsAtTheirOffsets) {
  std::vector<UserOnRecord> records =
      DecodeUserOnRecords(AsText(ts::UserOnBbs({Fields("Anna Ashford", 3)})));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(UserOnName(records[0]), "Anna Ashford");
  EXPECT_EQ(UserOnAlias(records[0]), "Anna");
  EXPECT_EQ(UserOnLine(records[0]), 3);
  EXPECT_EQ(UserOnBaudRate(records[0]), 14400);
  EXPECT_EQ(UserOnLocation(records[0]), "Lower Dunwick");
  EXPECT_EQ(UserOnActivityCode(records[0]), 255);
  EXPECT_EQ(UserOnActivityText(records[0]), "MORV");
}

TEST(UserOnRecordTest, TextsAreCutToTheirFieldWhateverTheLengthByteSays) {
  ts::Bytes bytes = ts::UserOnBbs({Fields("Anna Ashford", 3)});
  bytes[0] = 200;   // name: 35 at most
  // One above the maximum, as with the 11 below, so a limit that is off by one shows up; the 200
  // for the name stands for gross damage.
  bytes[75] = 26;   // location: 25 at most
  bytes[103] = 11;  // own activity text: 10 at most
  UserOnRecord record;
  ASSERT_TRUE(UserOnRecordAt(AsText(bytes), 0, &record));
  EXPECT_EQ(UserOnName(record).size(), 35u);
  EXPECT_EQ(UserOnLocation(record).size(), 25u);
  EXPECT_EQ(UserOnActivityText(record).size(), 10u);
  // Only the first four characters are compared, because the other six come from whatever lies
  // behind the text in the field.
  EXPECT_EQ(UserOnActivityText(record).substr(0, 4), "MORV");
}

TEST(UserOnRecordTest, SettersChangeOnlyTheirFieldAndKeepTheBytesBehindATextAndOthers) {
  const ts::Bytes original = ts::UserOnBbs({Fields("Anna Ashford", 3)});
  UserOnRecord record;
  ASSERT_TRUE(UserOnRecordAt(AsText(original), 0, &record));
  SetUserOnOwnActivity(record, "A DOOR NAME TOO LONG");
  SetUserOnLine(record, 9);
  // The expected bytes are patched by plain index and not through the setters, so comparing the
  // whole record also catches a write outside the intended fields.
  ts::Bytes expected = original;
  expected[72] = 9;
  expected[101] = 255;
  expected[103] = 10;
  const std::string cut = "A DOOR NAM";
  for (size_t i = 0; i < cut.size(); ++i) expected[104 + i] = static_cast<uint8_t>(cut[i]);
  EXPECT_EQ(EncodeUserOnRecords({record}), AsText(expected));

  SetUserOnName(record, "Bo");
  EXPECT_EQ(UserOnName(record), "Bo");
  // "Bo" takes bytes 0 to 2 (length, B, o), so byte 3 still holds the second n of "Anna".
  EXPECT_EQ(record.bytes[3], expected[3]);  // behind the new name: as it was
}

TEST(UserOnRecordTest, SetBaudRateAndLocationAndAliasRoundTrip) {
  UserOnRecord record;
  // Two different bytes, both with the high bit set, show a swapped order as well as a sign
  // extension: EF is stored first, then BE.
  SetUserOnBaudRate(record, 0xBEEF);
  SetUserOnLocation(record, "Port Isaac");
  SetUserOnAlias(record, "Gull");
  SetUserOnActivityCode(record, 6);
  EXPECT_EQ(record.bytes[73], 0xEF);
  EXPECT_EQ(record.bytes[74], 0xBE);
  EXPECT_EQ(UserOnBaudRate(record), 0xBEEF);
  EXPECT_EQ(UserOnLocation(record), "Port Isaac");
  EXPECT_EQ(UserOnAlias(record), "Gull");
  EXPECT_EQ(UserOnActivityCode(record), 6);
}

TEST(UserOnRecordTest, PartialRecordAtTheEndIsLeftOut) {
  struct Case {
    size_t tail;
    size_t wholeRecords;
  };
  // The tails run from nothing to 213 bytes, one short of a whole record, and the count must stay
  // 3 for each.
  const Case cases[] = {{0, 3}, {1, 3}, {100, 3}, {213, 3}};
  for (const Case& c : cases) {
    ts::Bytes bytes = ts::UserOnBbs({Fields("A", 1), Fields("B", 2), Fields("C", 3)});
    ts::Bytes next = ts::UserOnBbs({Fields("D", 4)});
    bytes.insert(bytes.end(), next.begin(), next.begin() + c.tail);
    std::vector<UserOnRecord> records = DecodeUserOnRecords(AsText(bytes));
    ASSERT_EQ(records.size(), c.wholeRecords) << c.tail;
    EXPECT_EQ(UserOnName(records[2]), "C");
    UserOnRecord record;
    // Index 3 is where the partial fourth record begins, so the single-record path must refuse it
    // just as the list leaves it out.
    EXPECT_FALSE(UserOnRecordAt(AsText(bytes), 3, &record)) << c.tail;
  }
  EXPECT_TRUE(DecodeUserOnRecords("").empty());
}

TEST(UserOnRecordTest, EncodingGivesTheFileBack) {
  const std::string file =
      AsText(ts::UserOnBbs({Fields("Anna Ashford", 3), Fields("Bert Bell", 250)}));
  // Both records are whole, so the round trip must give back every byte, including those that no
  // accessor reads.
  EXPECT_EQ(EncodeUserOnRecords(DecodeUserOnRecords(file)), file);
}

TEST(UserOnRecordTest, ReadingTheFile) {
  ts::TempDir dir;
  std::vector<UserOnRecord> records;
  EXPECT_EQ(ReadUserOnFile(dir.File("USERON.BBS"), &records), 2);
  ts::Bytes bytes = ts::UserOnBbs({Fields("Anna Ashford", 3), Fields("Bert Bell", 4)});
  // 50 bytes are too few for a third record, so the read must succeed and still give two.
  bytes.resize(bytes.size() + 50, 0);
  ts::WriteFile(dir.path(), "USERON.BBS", bytes);
  // The file was written under an upper-case name; asking in lower case shows that the lookup
  // ignores case, as DOS does.
  ASSERT_EQ(ReadUserOnFile(dir.File("useron.bbs"), &records), 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(UserOnName(records[1]), "Bert Bell");
}

}  // namespace
}  // namespace formats
