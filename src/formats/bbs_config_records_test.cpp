// The small BBS configuration records (CONFIG.PRO, MODEM.PRO, CONFIG.BBS,
// CONSTANT.EZY, CONFIG.EZY) and the user files' record positions: every
// field read from a file built by the test writers from their own layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "formats/config_bbs_record.h"
#include "formats/config_ezy_record.h"
#include "formats/config_pro_record.h"
#include "formats/constant_ezy_record.h"
#include "formats/modem_pro_record.h"
#include "formats/user_file_records.h"
#include "support/bbs_files.h"

namespace formats {
namespace {

namespace ts = test_support;

// The record of a file's first bytes; false when the file is not exactly
// the record's size.
template <typename Record>
bool RecordOf(const ts::Bytes& bytes, Record* record) {
  // The record is a fixed array, so a longer file would be copied past its end and a shorter one
  // would leave the tail at zero. Refusing both also checks the record's size constant against the
  // test writer's file.
  if (bytes.size() != record->bytes.size()) return false;
  std::copy(bytes.begin(), bytes.end(), record->bytes.begin());
  return true;
}

// Reads the field of a file of the record's kind, as text.
template <typename Record, typename Field>
std::function<bool(const ts::Bytes&, std::string*)> Reader(Field field) {
  // The field function is captured by value, since the returned reader is used after this call has
  // ended.
  return [field](const ts::Bytes& bytes, std::string* value) {
    Record record;
    if (!RecordOf(bytes, &record)) return false;
    // Decided at compile time, because std::to_string takes no std::string and the other branch
    // must not be compiled for text fields. A port number 4 comes out as "4", which lets numbers
    // and names share one table of expected texts.
    if constexpr (std::is_same_v<decltype(field(record)), std::string>) {
      *value = field(record);
    } else {
      *value = std::to_string(field(record));
    }
    return true;
  };
}

// This and the next four helpers set the one field under test and leave the others as the writer's
// field structure has them.
ts::Bytes ConfigProNamed(const std::string& name) {
  ts::ConfigProFields fields;
  fields.sysopName = name;
  return ts::ConfigPro(fields);
}

ts::Bytes ModemProOn(uint8_t port) {
  ts::ModemProFields fields;
  fields.comPort = port;
  return ts::ModemPro(fields);
}

ts::Bytes ConfigBbsNamed(const std::string& name) {
  ts::ConfigBbsFields fields;
  fields.sysopName = name;
  return ts::ConfigBbs(fields);
}

ts::Bytes ConstantEzyNamed(const std::string& name) {
  ts::ConstantEzyFields fields;
  fields.sysopName = name;
  return ts::ConstantEzy(fields);
}

ts::Bytes ConfigEzyLoggingTo(const std::string& directory) {
  ts::ConfigEzyFields fields;
  fields.logDirectory = directory;
  return ts::ConfigEzy(fields);
}

TEST(BbsConfigRecordsTest, FieldsAtTheirOffsets) {
  auto configPro = Reader<ConfigProRecord>(ConfigProSysopName);
  auto modemPro = Reader<ModemProRecord>(ModemProComPort);
  auto configBbs = Reader<ConfigBbsRecord>(ConfigBbsSysopName);
  auto constantEzy = Reader<ConstantEzyRecord>(ConstantEzySysopName);
  auto configEzy = Reader<ConfigEzyRecord>(ConfigEzyLogDirectory);
  struct Case {
    const char* what;
    // std::function hides the record type, so readers of five different record kinds fit into one
    // table.
    std::function<bool(const ts::Bytes&, std::string*)> read;
    ts::Bytes file;
    std::string value;
  };
  // The name field of CONFIG.PRO is 36 bytes wide: 35 characters leave room for the zero byte and
  // are read whole, while 36 fill the field and give an empty name. Port 0 is passed on as "0",
  // not treated as missing.
  const Case cases[] = {
      {"CONFIG.PRO", configPro, ConfigProNamed("Petra Board"), "Petra Board"},
      {"CONFIG.PRO, 35 characters", configPro, ConfigProNamed(std::string(35, 'P')),
       std::string(35, 'P')},
      {"CONFIG.PRO, 36 characters: no zero byte, no name", configPro,
       ConfigProNamed(std::string(36, 'P')), ""},
      {"CONFIG.PRO, empty", configPro, ConfigProNamed(""), ""},
      {"MODEM.PRO", modemPro, ModemProOn(4), "4"},
      {"MODEM.PRO, port 0", modemPro, ModemProOn(0), "0"},
      {"CONFIG.BBS", configBbs, ConfigBbsNamed("Sven Sbbs"), "Sven Sbbs"},
      {"CONSTANT.EZY", constantEzy, ConstantEzyNamed("Ezra Ezy"), "Ezra Ezy"},
      {"CONFIG.EZY", configEzy, ConfigEzyLoggingTo("C:\\EZY\\LOGS\\"), "C:\\EZY\\LOGS\\"},
      {"CONFIG.EZY, empty", configEzy, ConfigEzyLoggingTo(""), ""},
  };
  for (const Case& c : cases) {
    std::string value;
    // An assertion, not an expectation, because without a record of the right size there is no
    // value to compare.
    ASSERT_TRUE(c.read(c.file, &value)) << c.what << ": the record size differs from the file's";
    EXPECT_EQ(value, c.value) << c.what;
  }
}

TEST(BbsConfigRecordsTest, UserRecordPositions) {
  // One record from the test writers must be as long as the constant, so the positions below rest
  // on sizes checked from a second side.
  EXPECT_EQ(kUsersXiRecordSize, ts::UsersXiBbs(1).size());
  EXPECT_EQ(kSUsersRecordSize, ts::SUsersBbs(1).size());
  struct Case {
    uint16_t record;
    size_t size;
    int64_t position;
  };
  // A position is record number times record size, counted from 0: 4 * 253 = 1012 and 100 * 684 =
  // 68400. The last case, 65535 * 684 = 44825940, takes the highest 16-bit record number and fails
  // if the product is kept in 16 bits.
  const Case cases[] = {
      {0, kUsersXiRecordSize, 0},
      {4, kUsersXiRecordSize, 1012},
      {100, kSUsersRecordSize, 68400},
      {65535, kSUsersRecordSize, 44825940},  // beyond 16 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserRecordPosition(c.record, c.size), c.position) << c.record;
  }
}

}  // namespace
}  // namespace formats
