// A writer for LASTCALL.BBS, the BBS's file of recent calls: 118-byte
// records without a header, built from field values with the filler in the
// bytes behind each text.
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

// The records in order; record k's filler starts at k * 118.
Bytes LastCallBbs(const std::vector<LastCallFields>& records);
void WriteLastCallBbs(const std::string& dir, const std::vector<LastCallFields>& records);

}  // namespace test_support
