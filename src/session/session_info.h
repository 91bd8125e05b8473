// What the session layer learned at start-up about the BBS, the line and the
// caller: the single SessionInfo record, and the table of the BBS kinds.
#pragma once

#include <cstdint>
#include <string>

#include "formats/exit_info_record.h"

namespace session {

struct BbsKindEntry {
  const char* environmentVariable;  // up to 15 characters
  const char* description;          // up to 30 characters
  const char* identifyingFile;      // up to 12 characters
  int32_t identifyingSize;
};

// Entries 1..5; index 0 is unused (kind 0 = none detected).
enum : uint8_t {
  kBbsNone = 0,
  kBbsProBoard = 1,
  kBbsRemoteAccess2 = 2,
  kBbsRemoteAccess111 = 3,
  kBbsSbbs = 4,
  kBbsEzyCom = 5,
};
constexpr int kBbsKindCount = 5;
const BbsKindEntry& BbsKind(uint8_t number);  // number 1..5

// The drop-file layout of a BBS kind.
formats::ExitInfoKind ExitInfoKindOf(uint8_t bbsKind);

struct SessionInfo {
  uint8_t bbsKind = 0;
  std::string systemPath;  // 255
  std::string linePath;    // 255; empty = current directory
  uint8_t comPort = 0;
  int32_t baudRate = 0;
  std::string userName;   // 35
  std::string userAlias;  // 35
  uint16_t userRecord = 0;
  uint16_t timeLeftMinutes = 0;
  int32_t startSeconds = 0;
  std::string logFile;    // 255
  std::string sysopName;  // 255
  uint8_t nodeNumber = 0;
  bool localSession = false;
  bool sessionActive = false;
  // The drop file as read, in the layout of bbsKind; empty before it is
  // read and after it is written back.
  formats::ExitInfoBlock exitInfo;
};

// The one instance, owned by the session layer.
SessionInfo& Info();

}  // namespace session
