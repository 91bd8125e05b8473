// The MORV.CFG record: field offsets, defaults, and reading and replacing the
// file as one record.
#include "formats/config_record.h"

#include "platform/byte_fields.h"
#include "platform/dos_whole_file.h"

namespace formats {

// Gives typed access to a configuration record that stays a plain block of bytes, and moves that
// block to and from disk whole. Getting and setting a text both take offset and maximum from
// ConfigTextField, so the two cannot disagree about where a field lies. DefaultConfigRecord fills
// a zeroed record through the same setters. Reading and writing a file do not interpret the bytes,
// so odd values survive a load and save.
ConfigTextLayout ConfigTextField(ConfigText field) {
  switch (field) {
    case ConfigText::kNoUserText:
      return {0, 255};
    case ConfigText::kLocalText:
      // The one short field: its length byte is at 256 and its nine characters end at 265, so the
      // next field starts at 266. The others take 256 bytes each, as in 266 + 1 + 255 = 522.
      return {256, 9};
    case ConfigText::kBrowsingText:
      return {266, 255};
    case ConfigText::kUpDownloadText:
      return {522, 255};
    case ConfigText::kMailText:
      return {778, 255};
    case ConfigText::kDoorText:
      return {1034, 255};
    case ConfigText::kChatText:
      return {1290, 255};
    case ConfigText::kConferenceText:
      return {1546, 255};
    case ConfigText::kNewUserText:
      return {1802, 255};
    case ConfigText::kQuestionnaireText:
      return {2058, 255};
    case ConfigText::kPromptText:
      return {2314, 255};
  }
  // Reached only by a value outside the enumeration, which then gets the first field's layout and
  // so still an offset inside the record.
  return {0, 255};
}

std::string GetConfigText(const ConfigRecord& record, ConfigText field) {
  ConfigTextLayout layout = ConfigTextField(field);
  return platform::GetPascalString(record.bytes.data(), layout.offset, layout.maxLength);
}

void SetConfigText(ConfigRecord& record, ConfigText field, std::string_view text) {
  ConfigTextLayout layout = ConfigTextField(field);
  platform::PutPascalString(record.bytes.data(), layout.offset, layout.maxLength, text);
}

int16_t NumberOfLines(const ConfigRecord& record) {
  return platform::GetI16(record.bytes.data(), kNumberOfLinesOffset);
}

void SetNumberOfLines(ConfigRecord& record, int16_t lines) {
  platform::PutI16(record.bytes.data(), kNumberOfLinesOffset, lines);
}

bool LocalTextOn(const ConfigRecord& record) { return record.bytes[kLocalTextOnOffset] == 1; }
bool ActivityTextOn(const ConfigRecord& record) { return record.bytes[kActivityTextOnOffset] == 1; }

ConfigRecord DefaultConfigRecord() {
  ConfigRecord record;  // all zero
  SetConfigText(record, ConfigText::kNoUserText, "Frontdoor is waiting for Caller/Mail Session");
  SetConfigText(record, ConfigText::kLocalText, "LOCAL");
  SetConfigText(record, ConfigText::kBrowsingText, "browsing (in Menu)");
  SetConfigText(record, ConfigText::kUpDownloadText, "Up/Download");
  SetConfigText(record, ConfigText::kMailText, "Reading/Writing Mail");
  SetConfigText(record, ConfigText::kDoorText, "Door");
  SetConfigText(record, ConfigText::kChatText, "Chatting with Sysop");
  SetConfigText(record, ConfigText::kConferenceText, "Realtimeconference");
  SetConfigText(record, ConfigText::kNewUserText, "New User Logon");
  SetConfigText(record, ConfigText::kQuestionnaireText, "Questionaire");
  SetConfigText(record, ConfigText::kPromptText, "[PRESS ENTER TO GO ON]");
  SetNumberOfLines(record, 7);
  record.bytes[kLocalTextOnOffset] = 1;
  record.bytes[kActivityTextOnOffset] = 1;
  return record;
}

int ReadConfigFile(std::string_view fileName, ConfigRecord* record, int openMode) {
  platform::DosFile file;
  int rc = platform::DosOpen(fileName, openMode, &file);
  if (rc != 0) return rc;
  // The bytes go into a local record first, so a read that fails halfway cannot leave the caller's
  // record partly overwritten.
  ConfigRecord read;
  rc = platform::DosRead(file, read.bytes.data(), read.bytes.size());
  int closeRc = platform::DosClose(file);
  // The file is closed even after a failed read, and the read's error takes precedence; a close
  // error is reported only when the read succeeded, and then the caller's record stays unchanged
  // too.
  if (rc == 0) rc = closeRc;
  if (rc == 0) *record = read;
  return rc;
}

int WriteConfigFile(std::string_view fileName, const ConfigRecord& record) {
  // The view carries an explicit length, since the record is full of zero bytes that would end a C
  // string early.
  return platform::DosReplaceFile(
      fileName,
      std::string_view(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()));
}

}  // namespace formats
