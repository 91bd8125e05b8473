// MORV.CFG: defaults, the offsets of the fields, and reading and replacing
// the file with every byte carried through.
#include "formats/config_record.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/faulty_file_calls.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace formats {
namespace {

using test_support::TempDir;

using test_support::ReadBytes;
using test_support::WriteBytes;

// A file in which every byte differs from its neighbours, as no editor writes it.
std::string FillerBytes(size_t size) {
  std::string bytes(size, '\0');
  // Gives 3, 10, 17 and so on, wrapping after 255 (index 36) to 6 (index 37). Neighbours differ by
  // 7 modulo 256, so bytes shifted by one place would show.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

TEST(ConfigRecordTest, DefaultsWrittenGiveTheRecordOfTheFormat) {
  TempDir dir;
  ASSERT_EQ(WriteConfigFile(dir.File("MORV.CFG"), DefaultConfigRecord()), 0);
  std::string bytes = ReadBytes(dir.File("MORV.CFG"));
  // The offsets here and below are written as plain numbers, not taken from the header's
  // constants, so a changed constant or layout entry makes the test fail instead of moving along
  // with it.
  ASSERT_EQ(bytes.size(), 2598u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2590]), 0x07);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2591]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2592]), 0x01);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2593]), 0x01);
  for (size_t i = 2570; i < 2590; ++i) EXPECT_EQ(bytes[i], '\0') << i;
  for (size_t i = 2594; i < 2598; ++i) EXPECT_EQ(bytes[i], '\0') << i;

  const struct {
    size_t offset;
    std::string text;
  } texts[] = {
      {0, "Frontdoor is waiting for Caller/Mail Session"},
      {256, "LOCAL"},
      {266, "browsing (in Menu)"},
      {522, "Up/Download"},
      {778, "Reading/Writing Mail"},
      {1034, "Door"},
      {1290, "Chatting with Sysop"},
      {1546, "Realtimeconference"},
      {1802, "New User Logon"},
      {2058, "Questionaire"},
      {2314, "[PRESS ENTER TO GO ON]"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(static_cast<uint8_t>(bytes[t.offset]), t.text.size()) << t.offset;
    EXPECT_EQ(bytes.substr(t.offset + 1, t.text.size()), t.text) << t.offset;
    // Behind a default text the field is zero up to the next field.
    size_t fieldEnd = t.offset == 256 ? 266 : t.offset + 256;
    // Starts behind the length byte and the text: for "LOCAL" at 256 it checks 262 to 265. The
    // assertion ends the test at the first stray byte.
    for (size_t i = t.offset + 1 + t.text.size(); i < fieldEnd; ++i) ASSERT_EQ(bytes[i], '\0') << i;
  }
}

TEST(ConfigRecordTest, AccessorsReachTheirOffsets) {
  ConfigRecord record;
  SetConfigText(record, ConfigText::kNewUserText, "Neuer Anrufer");
  EXPECT_EQ(record.bytes[1802], 13);
  // The 13 characters follow the length byte, so they fill 1803 to 1815; the end of the range,
  // 1816, is exclusive.
  EXPECT_EQ(std::string(record.bytes.begin() + 1803, record.bytes.begin() + 1816), "Neuer Anrufer");
  SetConfigText(record, ConfigText::kQuestionnaireText, "Q");
  EXPECT_EQ(record.bytes[2058], 1);
  EXPECT_EQ(record.bytes[2059], 'Q');
  // 300 is 0x012C, stored low byte first. A value above 255 is needed to show the order of the two
  // bytes.
  SetNumberOfLines(record, 300);
  EXPECT_EQ(record.bytes[2590], 0x2C);
  EXPECT_EQ(record.bytes[2591], 0x01);
  EXPECT_EQ(NumberOfLines(record), 300);
}

TEST(ConfigRecordTest, SwitchIsOnOnlyForOne) {
  ConfigRecord record;
  // 2 and 255 show that a byte which is merely not zero does not turn a switch on.
  for (uint8_t value : {0, 1, 2, 255}) {
    record.bytes[2592] = value;
    record.bytes[2593] = value;
    EXPECT_EQ(LocalTextOn(record), value == 1);
    EXPECT_EQ(ActivityTextOn(record), value == 1);
  }
}

TEST(ConfigRecordTest, ShorterTextKeepsTheBytesBehindIt) {
  ConfigRecord record = DefaultConfigRecord();
  SetConfigText(record, ConfigText::kDoorText, "Spiel");
  // Offset 1234 is inside the door text's field (1034 to 1289) but beyond both texts, so it
  // changes only if a setter clears the whole field.
  record.bytes[1034 + 200] = 0x5A;
  SetConfigText(record, ConfigText::kDoorText, "X");
  EXPECT_EQ(GetConfigText(record, ConfigText::kDoorText), "X");
  // "Spiel" put its 'p' at 1036. Storing "X" rewrites only the length byte at 1034 and the
  // character at 1035.
  EXPECT_EQ(record.bytes[1034 + 2], 'p');  // leftover of the longer text
  EXPECT_EQ(record.bytes[1034 + 200], 0x5A);
}

TEST(ConfigRecordTest, TextsAreCutToTheirFieldsMaximum) {
  ConfigRecord record;
  // A length of 200 would run far into the browsing text at 266; the getter has to limit it to the
  // nine characters from 257 to 265.
  record.bytes[256] = 200;  // localText holds 9 characters at most
  for (int i = 0; i < 9; ++i) record.bytes[257 + i] = static_cast<uint8_t>('a' + i);
  record.bytes[266] = 0;
  EXPECT_EQ(GetConfigText(record, ConfigText::kLocalText), "abcdefghi");
  // Of the 13 characters nine are stored. A tenth, '9', would land on 266, the length byte of the
  // next field, which is zero here.
  SetConfigText(record, ConfigText::kLocalText, "0123456789ABC");
  EXPECT_EQ(record.bytes[256], 9);
  EXPECT_EQ(record.bytes[266], 0);  // the next field is not touched
}

TEST(ConfigRecordTest, LoadAndSaveUnchangedIsByteIdentical) {
  TempDir dir;
  std::string original = FillerBytes(2598);
  WriteBytes(dir.File("MORV.CFG"), original);
  ConfigRecord record;
  // The filler holds values the accessors would not produce, such as 227 in the switch byte at
  // 2592, so equality at the end shows that nothing is normalised on the way.
  ASSERT_EQ(ReadConfigFile(dir.File("MORV.CFG"), &record, platform::kOpenReadWrite), 0);
  ASSERT_EQ(WriteConfigFile(dir.File("MORV.CFG"), record), 0);
  EXPECT_EQ(ReadBytes(dir.File("MORV.CFG")), original);
}

TEST(ConfigRecordTest, LongerFileIsReadAndSavedAsOneRecord) {
  TempDir dir;
  std::string original = FillerBytes(3000);
  WriteBytes(dir.File("MORV.CFG"), original);
  ConfigRecord record;
  ASSERT_EQ(ReadConfigFile(dir.File("MORV.CFG"), &record), 0);
  ASSERT_EQ(WriteConfigFile(dir.File("MORV.CFG"), record), 0);
  // The save replaces the file instead of overwriting its start, so the 402 bytes beyond the
  // record are gone afterwards.
  EXPECT_EQ(ReadBytes(dir.File("MORV.CFG")), original.substr(0, 2598));
}

TEST(ConfigRecordTest, ShortOrMissingFileGivesItsErrorAndLeavesTheRecord) {
  TempDir dir;
  // One byte less than a record, the longest file that still has to be refused.
  WriteBytes(dir.File("MORV.CFG"), FillerBytes(2597));
  ConfigRecord record = DefaultConfigRecord();
  EXPECT_EQ(ReadConfigFile(dir.File("MORV.CFG"), &record), 100);
  // Comparing all the bytes also catches a partial read, since 2597 bytes of filler were there to
  // be copied.
  EXPECT_EQ(record.bytes, DefaultConfigRecord().bytes);
  EXPECT_EQ(ReadConfigFile(dir.File("NONE.CFG"), &record), 2);
  EXPECT_EQ(record.bytes, DefaultConfigRecord().bytes);
}

TEST(ConfigRecordTest, FailedSaveLeavesTheOldFileIntact) {
  TempDir dir;
  std::string original = FillerBytes(2598);
  WriteBytes(dir.File("MORV.CFG"), original);
  int rc = 0;
  {
    // A file size limit stands in for a full disk: the new contents cannot be written.
    test_support::ScopedFileSizeLimit fullDisk(1000);
    // Without a working limit the save would succeed and the test would say nothing about failure.
    // The limit of 1000 bytes is below the 2598 to be written.
    ASSERT_TRUE(fullDisk.active());
    rc = WriteConfigFile(dir.File("MORV.CFG"), DefaultConfigRecord());
  }
  EXPECT_NE(rc, 0);
  EXPECT_EQ(ReadBytes(dir.File("MORV.CFG")), original);
  // Nothing but the old file is left in the directory.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// A failure at each file call of the save in turn: the save gives the DOS
// code of that failure and leaves the old file whole and alone in its
// directory, or (a call whose failure does no harm) completes.
TEST(ConfigRecordTest, AFailureAtEachFileCallOfTheSaveKeepsTheOldFile) {
  TempDir dir;
  std::string original = FillerBytes(2598);
  // The length is given because the record contains zero bytes. The string copies them before the
  // temporary record is destroyed at the end of the statement.
  std::string saved(reinterpret_cast<const char*>(DefaultConfigRecord().bytes.data()),
                    kConfigRecordSize);
  int calls = test_support::ForEachFailingFileCall(
      [&] {
        // Starts from an emptied directory, so neither a leftover temporary file nor an already
        // replaced configuration can influence the next attempt.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        WriteBytes(dir.File("MORV.CFG"), original);
      },
      [&] { return WriteConfigFile(dir.File("MORV.CFG"), DefaultConfigRecord()); },
      [&](const test_support::FaultRun& run) {
        SCOPED_TRACE(run.label);
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
          entries.push_back(entry.path().filename().string());
        // Holds for both outcomes: a save that completes despite the fault must not leave its
        // temporary file behind either.
        EXPECT_EQ(entries, std::vector<std::string>{"MORV.CFG"});
        // Only two states are accepted: result 0 with the complete new record, or the matching
        // error with the complete old one. A mixture fails in either branch.
        if (run.result == 0) {
          EXPECT_EQ(ReadBytes(dir.File("MORV.CFG")), saved);
        } else {
          EXPECT_TRUE(test_support::IsCodeOfError(run.result, run.fault.error)) << run.result;
          EXPECT_EQ(ReadBytes(dir.File("MORV.CFG")), original);
        }
      });
  // The checks above sit in a callback, so they would pass unnoticed if it were hardly ever run;
  // this demands that more than three calls were made to fail.
  EXPECT_GT(calls, 3);
}

TEST(ConfigRecordTest, WriteProtectedFileIsNeitherOpenedForTheEditorNorReplaced) {
  TempDir dir;
  std::string original = FillerBytes(2598);
  WriteBytes(dir.File("MORV.CFG"), original);
  // Takes write permission from everyone, the owner included. Root is not bound by these bits,
  // which is why the calls below run unprivileged.
  chmod(dir.File("MORV.CFG").c_str(), 0444);
  // The directory itself may be written: only the file is protected.
  chmod(dir.path().c_str(), 0777);
  std::string name = dir.File("MORV.CFG");
  int readResult = test_support::RunUnprivileged(dir.path(), [&] {
    ConfigRecord record;
    return ReadConfigFile(name, &record, platform::kOpenReadWrite);
  });
  EXPECT_EQ(readResult, 5);
  // On a POSIX system a rename needs write permission on the directory, not on the file it
  // replaces. The open directory would therefore permit the replacement, and the 5 has to come
  // from the file's own protection.
  int writeResult = test_support::RunUnprivileged(
      dir.path(), [&] { return WriteConfigFile(name, DefaultConfigRecord()); });
  EXPECT_EQ(writeResult, 5);
  EXPECT_TRUE(ReadBytes(name) == original) << "the protected file was replaced";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
  // The door opens it read-only and reads it as it is.
  int doorResult = test_support::RunUnprivileged(dir.path(), [&] {
    ConfigRecord record;
    int error = ReadConfigFile(name, &record);
    // A read error is passed on as it is, and 99 marks a read that succeeded with the wrong first
    // byte. The filler starts with 3 and a fresh record with 0, so an untouched record is noticed.
    return error != 0 ? error : record.bytes[0] == static_cast<uint8_t>(original[0]) ? 0 : 99;
  });
  EXPECT_EQ(doorResult, 0);
}

}  // namespace
}  // namespace formats
