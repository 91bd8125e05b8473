// Writers for LASTCALL.BBS, the BBS's file of recent calls: 118-byte
// records without a header, built from field values with the filler in the
// bytes behind each text; and for the door's archive MORV.DAT, the same
// records each followed by the date of the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bbs_files.h"

namespace test_support {

constexpr size_t kLastCallRecordSize = 118;

struct LastCallFields {
  uint8_t line = 1;                     // 0
  std::string userName = "John Smith";  // 1, up to 35
  std::string userAlias = "Johnny";     // 37, up to 35
  std::string location = "Somewhere";   // 73, up to 25
  uint16_t baudRate = 2400;             // 99
  int32_t timesCalled = 1;              // 101; 1 for a user's first call
  std::string logOnTime = "10:00";      // 105, up to 5, "HH:MM"
  std::string logOffTime = "10:15";     // 111, up to 5
  uint8_t flags = 0;                    // 117; bit 0: hidden
};

// A call of the name and alias that began at logOn, the other fields as above.
inline LastCallFields CallOf(const std::string& name, const std::string& alias,
                             const std::string& logOn = "10:00") {
  LastCallFields call;
  call.userName = name;
  call.userAlias = alias;
  call.logOnTime = logOn;
  return call;
}

// The records in order; record k's filler starts at k * 118.
Bytes LastCallBbs(const std::vector<LastCallFields>& records);
void WriteLastCallBbs(const std::string& dir, const std::vector<LastCallFields>& records);

constexpr size_t kArchiveRecordSize = 121;

struct ArchivedCallFields {
  LastCallFields call;  // 0, 118 bytes
  uint8_t day = 1;      // 118
  uint8_t month = 1;    // 119
  uint8_t year = 95;    // 120, the year modulo 100
};

// The records in order; record k's call is built as record k of LASTCALL.BBS.
Bytes MorvDat(const std::vector<ArchivedCallFields>& records);
void WriteMorvDat(const std::string& dir, const std::vector<ArchivedCallFields>& records);

}  // namespace test_support
