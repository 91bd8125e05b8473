// SetOnlineActivity: writes the door's name as the caller's activity into
// the caller's record of RemoteAccess 2.0x's USERON.BBS.
#include "session/useron_activity.h"

#include <string>
#include <string_view>

#include "formats/useron_record.h"
#include "platform/dos_file.h"
#include "platform/file_run_error.h"
#include "platform/record_file.h"
#include "session/session_info.h"
#include "session/utility.h"
#include "text/text_utility.h"

namespace session {
namespace {

using formats::kUserOnRecordSize;

void OrFail(int result) {
  if (result != 0) platform::RunFileError(result, Info().systemPath + "USERON.BBS");
}

std::string_view BytesOf(const formats::UserOnRecord& record) {
  return {reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()};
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
  const std::string wanted = text::UpperCase(info.userName);
  formats::UserOnRecord record;
  int64_t recordsRead = 0;
  bool matches = false;
  do {
    OrFail(platform::DosRead(file, record.bytes.data(), record.bytes.size()));
    ++recordsRead;
    matches = text::UpperCase(formats::UserOnName(record)) == wanted;
  } while (!matches && recordsRead < recordCount);

  if (matches) {
    const formats::UserOnRecord old = record;
    formats::SetUserOnOwnActivity(record, text);
    // The BBS and the other lines read the record meanwhile: it is written
    // whole, or put back as it was when the write fails part way.
    OrFail(platform::DosRewriteRecord(file,
                                      (recordsRead - 1) * static_cast<int64_t>(kUserOnRecordSize),
                                      BytesOf(record), BytesOf(old)));
  }
  OrFail(platform::DosClose(file));
}

}  // namespace session
