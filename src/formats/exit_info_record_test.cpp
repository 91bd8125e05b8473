// The EXITINFO layouts: every field of each kind at its offset against the
// test writers' own layouts, the minutes stored without touching any other
// byte, and blocks of the wrong size read as empty.
#include "formats/exit_info_record.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bbs_files.h"

namespace formats {
namespace {

namespace ts = test_support;

// Checks two descriptions of each layout against each other: the support writers build the bytes,
// and the accessors under test must find the same values in them. KindCases supplies one block per
// kind with its expected answers, and two tests run through that list. The others build blocks of
// their own, because they need a field of the long layout, a damaged length byte or a wrong size.
// A block pairs a kind with bytes, and its fields count only when the number of bytes fits the
// kind.
ExitInfoBlock BlockOf(ExitInfoKind kind, const ts::Bytes& bytes) {
  ExitInfoBlock block;
  block.kind = kind;
  block.bytes = bytes;
  return block;
}

// One block's bytes with the answers expected from them. A 0 in userRecord or comPort is an
// expected answer too and is compared like the others.
struct KindCase {
  ExitInfoKind kind;
  ts::Bytes bytes;
  size_t size;
  uint16_t baudRate;
  std::string name;
  std::string alias;
  uint16_t minutes;
  uint16_t userRecord;
  uint8_t comPort;
};

// The two short kinds are written from one set of fields, which has no alias set; their rows
// therefore expect the user name "Bert Old" as the alias too.
std::vector<KindCase> KindCases() {
  ts::ExitInfoBbsFields long_;
  long_.baudRate = 28800;
  long_.userName = "Anna Ashford";
  long_.userAlias = "Ash";
  long_.timeLeftMinutes = 61;
  ts::ExitInfoShortFields short_;
  short_.baudRate = 9600;
  short_.userName = "Bert Old";
  short_.timeLeftMinutes = 12;
  short_.userRecord = 517;
  ts::ExitInfoEzyFields ezy;
  ezy.baudRate = 0;
  ezy.comPort = 3;
  ezy.userName = "Carl Ezy";
  ezy.userAlias = "CE";
  ezy.timeLeftMinutes = 33;
  return {
      {ExitInfoKind::kRemoteAccess2, ts::ExitInfoBbs(long_), 2363, 28800, "Anna Ashford", "Ash", 61,
       0, 0},
      {ExitInfoKind::kRemoteAccess111, ts::ExitInfoRa111(short_), 1493, 9600, "Bert Old",
       "Bert Old", 12, 517, 0},
      {ExitInfoKind::kSbbs, ts::ExitInfoSbbs(short_), 644, 9600, "Bert Old", "Bert Old", 12, 517,
       0},
      {ExitInfoKind::kEzyCom, ts::ExitInfoEzy(ezy), 1028, 0, "Carl Ezy", "CE", 33, 0, 3},
  };
}

TEST(ExitInfoRecordTest, FieldsOfEveryKind) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(ExitInfoSize(c.kind), c.size);
    // ASSERT leaves the whole test, not just this turn of the loop, so after a wrong size the
    // later kinds are not checked either.
    ASSERT_EQ(c.bytes.size(), c.size);
    ExitInfoBlock block = BlockOf(c.kind, c.bytes);
    EXPECT_TRUE(ExitInfoIsWhole(block));
    EXPECT_EQ(ExitInfoBaudRate(block), c.baudRate);
    EXPECT_EQ(ExitInfoUserName(block), c.name);
    EXPECT_EQ(ExitInfoUserAlias(block), c.alias);
    EXPECT_EQ(ExitInfoTimeLeft(block), c.minutes);
    EXPECT_EQ(ExitInfoUserRecord(block), c.userRecord);
    EXPECT_EQ(ExitInfoComPort(block), c.comPort);
  }
}

TEST(ExitInfoRecordTest, StoringTheMinutesChangesOnlyTheirTwoBytes) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ExitInfoBlock block = BlockOf(c.kind, c.bytes);
    // The two bytes of 0x1234 differ, so storing them in the wrong order and reading them in the
    // right one would give 0x3412.
    SetExitInfoTimeLeft(block, 0x1234);
    EXPECT_EQ(ExitInfoTimeLeft(block), 0x1234);
    size_t changed = 0;
    for (size_t i = 0; i < c.bytes.size(); ++i) changed += block.bytes[i] != c.bytes[i];
    // A byte that already held its new value is not counted, hence "at most". For 61 minutes
    // (0x003D) both bytes differ from 0x1234 and the count is 2.
    EXPECT_LE(changed, 2u);
    EXPECT_EQ(ExitInfoUserName(block), c.name);
  }
}

TEST(ExitInfoRecordTest, PreviousCallOfTheLongLayout) {
  ts::ExitInfoBbsFields fields;
  fields.lastCallTime = "19:40";
  fields.lastCallDate = "06-02-95";
  fields.dateFormat = 1;
  ExitInfoBlock block = BlockOf(ExitInfoKind::kRemoteAccess2, ts::ExitInfoBbs(fields));
  EXPECT_EQ(ExitInfoLastCallTime(block), "19:40");
  EXPECT_EQ(ExitInfoLastCallDate(block), "06-02-95");
  EXPECT_EQ(ExitInfoDateFormat(block), 1);
  EXPECT_TRUE(ExitInfoDayFirst(block));

  fields.dateFormat = 2;
  // The block holds a copy of the bytes, so a changed field shows only after the block is built
  // again.
  block = BlockOf(ExitInfoKind::kRemoteAccess2, ts::ExitInfoBbs(fields));
  EXPECT_FALSE(ExitInfoDayFirst(block));
}

TEST(ExitInfoRecordTest, ThePreviousCallIsOnlyInTheLongLayout) {
  ExitInfoBlock block = BlockOf(ExitInfoKind::kRemoteAccess111, ts::ExitInfoRa111({}));
  // This block has the right size for its kind, so the empty answers come from the kind and not
  // from the size check.
  EXPECT_EQ(ExitInfoLastCallTime(block), "");
  EXPECT_EQ(ExitInfoLastCallDate(block), "");
  EXPECT_EQ(ExitInfoDateFormat(block), 0);
}

TEST(ExitInfoRecordTest, TextsAreCutToTheirFieldsWhateverTheLengthByteSays) {
  ts::Bytes bytes = ts::ExitInfoBbs({});
  // Both bytes are the length in front of a text. Taken at its word, 200 would pull the fields
  // behind the name into it.
  bytes[kExitInfoNameOffset] = 200;
  bytes[kExitInfoLastCallTimeOffset] = 9;
  ExitInfoBlock block = BlockOf(ExitInfoKind::kRemoteAccess2, bytes);
  EXPECT_EQ(ExitInfoUserName(block).size(), kExitInfoNameMax);
  EXPECT_EQ(ExitInfoLastCallTime(block).size(), kExitInfoLastCallTimeMax);
}

TEST(ExitInfoRecordTest, ABlockOfTheWrongSizeReadsAsEmpty) {
  ts::Bytes bytes = ts::ExitInfoBbs({});
  bytes.pop_back();
  ExitInfoBlock block = BlockOf(ExitInfoKind::kRemoteAccess2, bytes);
  EXPECT_FALSE(ExitInfoIsWhole(block));
  EXPECT_EQ(ExitInfoUserName(block), "");
  EXPECT_EQ(ExitInfoTimeLeft(block), 0);
  // The setter must refuse the short block as the getters do; comparing the bytes also shows that
  // it did not grow back to full size.
  SetExitInfoTimeLeft(block, 7);
  EXPECT_EQ(block.bytes, bytes);
  // The 644 bytes of SBBS are not a RemoteAccess 1.11 block.
  EXPECT_FALSE(ExitInfoIsWhole(BlockOf(ExitInfoKind::kRemoteAccess111, ts::ExitInfoSbbs({}))));
  EXPECT_FALSE(ExitInfoIsWhole(ExitInfoBlock{}));
}

TEST(ExitInfoRecordTest, ANewBlockHasTheSizeOfItsKind) {
  for (ExitInfoKind kind : {ExitInfoKind::kRemoteAccess2, ExitInfoKind::kRemoteAccess111,
                            ExitInfoKind::kSbbs, ExitInfoKind::kEzyCom}) {
    ExitInfoBlock block = NewExitInfoBlock(kind);
    EXPECT_EQ(block.kind, kind);
    EXPECT_EQ(block.bytes.size(), ExitInfoSize(kind));
    EXPECT_TRUE(ExitInfoIsWhole(block));
  }
  // kNone has no layout, so its new block stays without bytes.
  EXPECT_TRUE(NewExitInfoBlock(ExitInfoKind::kNone).bytes.empty());
}

}  // namespace
}  // namespace formats
