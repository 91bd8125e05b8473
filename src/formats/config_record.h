// MORV.CFG: the door's configuration record of 2598 bytes, written by the
// editor and read once by the door. The record is kept as its bytes; every
// field is reached through an accessor at its fixed offset, so bytes nobody
// owns (reserved bytes, leftovers behind a text) are carried through as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace formats {

constexpr size_t kConfigRecordSize = 2598;

// Layout (offset, bytes):
//   0 256 noUserText         1290 256 chatText
// 256  10 localText          1546 256 conferenceText
// 266 256 browsingText       1802 256 newUserText
// 522 256 upDownloadText     2058 256 questionnaireText
// 778 256 mailText           2314 256 promptText
// 1034 256 doorText          2570  20 reserved
// 2590   2 numberOfLines (signed 16-bit)   2592 1 localTextOn
// 2593   1 activityTextOn                  2594 4 reserved
struct ConfigRecord {
  std::array<uint8_t, kConfigRecordSize> bytes{};
};

// The text fields, each a length byte followed by its maximum of characters.
enum class ConfigText {
  kNoUserText,
  kLocalText,
  kBrowsingText,
  kUpDownloadText,
  kMailText,
  kDoorText,
  kChatText,
  kConferenceText,
  kNewUserText,
  kQuestionnaireText,
  kPromptText,
};

struct ConfigTextLayout {
  size_t offset;
  size_t maxLength;
};
ConfigTextLayout ConfigTextField(ConfigText field);

constexpr size_t kNumberOfLinesOffset = 2590;
constexpr size_t kLocalTextOnOffset = 2592;
constexpr size_t kActivityTextOnOffset = 2593;

std::string GetConfigText(const ConfigRecord& record, ConfigText field);
// Cuts the text to the field's maximum; the bytes behind it stay as they are.
void SetConfigText(ConfigRecord& record, ConfigText field, std::string_view text);

int16_t NumberOfLines(const ConfigRecord& record);
void SetNumberOfLines(ConfigRecord& record, int16_t lines);
// A switch is on only when its byte is 1.
bool LocalTextOn(const ConfigRecord& record);
bool ActivityTextOn(const ConfigRecord& record);

// Every field at its default, reserved bytes and the bytes behind each text zero.
ConfigRecord DefaultConfigRecord();

// Reads the first 2598 bytes of the file into *record (the door opens it
// read-only, the editor read/write). Returns 0 or the DOS error: 2 when the
// file is missing, 100 when it is shorter than a record.
int ReadConfigFile(std::string_view fileName, ConfigRecord* record,
                   int openMode = platform::kOpenReadOnly);

// Replaces the file by exactly the one record, through a temporary file and
// one rename: on any failure (a full disk: 101, a write-protected file: 5)
// the old file stays intact.
int WriteConfigFile(std::string_view fileName, const ConfigRecord& record);

}  // namespace formats
