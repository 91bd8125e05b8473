// SetOnlineActivity: writes the door's name as the caller's activity into
// the caller's record of RemoteAccess 2.0x's USERON.BBS (214-byte records:
// name at 0, activity code at 101, activity text at 103).
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_fields.h"
#include "platform/dos_file.h"
#include "platform/exit_chain.h"
#include "session/session_info.h"
#include "session/session_init.h"
#include "session/utility.h"

namespace session {
namespace {

constexpr size_t kUserOnRecordSize = 214;
constexpr size_t kNameOffset = 0;
constexpr size_t kActivityCodeOffset = 101;
constexpr size_t kActivityTextOffset = 103;
constexpr uint8_t kOwnActivityText = 255;

void OrFail(int result) {
  if (result != 0) platform::RunError(result);
}

}  // namespace

void SetOnlineActivity(std::string_view text) {
  const SessionInfo& info = Info();
  if (info.bbsKind != kBbsRemoteAccess2) return;
  platform::DosFile file;
  if (platform::DosOpen(info.systemPath + "USERON.BBS", platform::kOpenReadWrite, &file) != 0)
    return;

  int64_t size = 0;
  OrFail(platform::DosFileSize(file, &size));
  const int64_t recordCount = size / static_cast<int64_t>(kUserOnRecordSize);
  const std::string wanted = UpperCase(info.userName);
  std::vector<uint8_t> record(kUserOnRecordSize);
  int64_t recordsRead = 0;
  bool matches = false;
  do {
    OrFail(platform::DosRead(file, record.data(), record.size()));
    ++recordsRead;
    matches = UpperCase(platform::GetPascalString(record.data(), kNameOffset, 35)) == wanted;
  } while (!matches && recordsRead < recordCount);

  if (matches) {
    platform::PutU8(record.data(), kActivityCodeOffset, kOwnActivityText);
    platform::PutPascalString(record.data(), kActivityTextOffset, 10, text);
    OrFail(platform::DosSeek(file, (recordsRead - 1) * static_cast<int64_t>(kUserOnRecordSize)));
    OrFail(platform::DosWrite(file, record.data(), record.size()));
  }
  OrFail(platform::DosClose(file));
}

}  // namespace session
