// Record fields by offset: numbers little-endian, strings cut to their field.
#include "platform/byte_fields.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

// Exercises the field helpers on small arrays, checking the stored bytes as well as the values
// read back, since a matching error in a getter and its setter would pass a round trip alone. The
// fields start at odd offsets, so unaligned access is covered too.
TEST(ByteFieldsTest, NumbersAreLittleEndian) {
  std::array<uint8_t, 8> record{};
  PutU16(record.data(), 1, 0x1234);
  PutI32(record.data(), 3, -2);
  EXPECT_EQ(record[1], 0x34);
  EXPECT_EQ(record[2], 0x12);
  EXPECT_EQ(record[3], 0xFE);
  EXPECT_EQ(record[6], 0xFF);
  EXPECT_EQ(GetU16(record.data(), 1), 0x1234);
  EXPECT_EQ(GetI32(record.data(), 3), -2);
  // -2 is stored as FE FF FF FF, so its lower two bytes read as a 16-bit number give -2 as well.
  EXPECT_EQ(GetI16(record.data(), 3), -2);
}

TEST(ByteFieldsTest, StringIsCutToItsFieldWhateverItsLengthByteSays) {
  std::array<uint8_t, 8> record{};
  record.fill('x');
  record[0] = 200;  // damaged length byte
  EXPECT_EQ(GetPascalString(record.data(), 0, 3), "xxx");
}

TEST(ByteFieldsTest, WritingAStringKeepsTheBytesBehindIt) {
  std::array<uint8_t, 6> record = {0, 'a', 'b', 'c', 'd', 'e'};
  PutPascalString(record.data(), 0, 5, "XY");
  EXPECT_EQ(record[0], 2);
  EXPECT_EQ(std::string(record.begin() + 1, record.end()), "XYcde");
  PutPascalString(record.data(), 0, 3, "toolong");
  // Reading with the wider maximum of 5 shows that the stored length byte itself is 3, not merely
  // cut on reading.
  EXPECT_EQ(GetPascalString(record.data(), 0, 5), "too");
}

TEST(ByteFieldsTest, ZeroTerminatedFieldWithoutZeroIsEmpty) {
  std::array<uint8_t, 4> withZero = {'S', 'y', 0, 'x'};
  std::array<uint8_t, 4> withoutZero = {'S', 'y', 's', 'o'};
  EXPECT_EQ(GetZeroTerminated(withZero.data(), 0, 4), "Sy");
  EXPECT_EQ(GetZeroTerminated(withoutZero.data(), 0, 4), "");
}

}  // namespace
}  // namespace platform
