// The BBS user files whose caller's record must exist: USERSXI.BBS of
// RemoteAccess 1.11 (253-byte records) and SUSERS.BBS of SBBS 1.17-3
// (684-byte records), headerless and numbered from 0. No field of them is
// used; the session layer reads the caller's record whole to prove it is there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

constexpr size_t kUsersXiRecordSize = 253;  // USERSXI.BBS
constexpr size_t kSUsersRecordSize = 684;   // SUSERS.BBS

// The byte position of record n in a file of records of the size.
constexpr int64_t UserRecordPosition(uint16_t record, size_t recordSize) {
  return static_cast<int64_t>(record) * static_cast<int64_t>(recordSize);
}

}  // namespace formats
