// The archive run: the bookmark (the last archived call), the search for it
// in LASTCALL.BBS, and the append of the calls behind it. The writer's lock
// on MORV.DAT is held from reading the bookmark to the last append, so two
// runs at once archive every call once.
#include "caller_lists/archive_save.h"

#include <optional>
#include <string>
#include <vector>

#include "caller_lists/call_dates.h"
#include "caller_lists/record_reader.h"
#include "door/class_coloured.h"
#include "door/door_state.h"
#include "formats/archive_record.h"
#include "formats/last_call_record.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/dos_lock.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "platform/record_append.h"
#include "session/bbs_detect.h"
#include "session/session_output.h"
#include "session/utility.h"

namespace caller_lists {
namespace {

constexpr uint8_t kLightRed = 12;

void EndOnError(int error) {
  if (error != 0) platform::RunError(error);
}

// Opens MORV.DAT for reading and writing, creating it empty when it is
// missing; one made meanwhile by another node is opened, never truncated.
int OpenArchive(const std::string& fileName, platform::DosFile* file) {
  int error = platform::DosOpen(fileName, platform::kOpenReadWrite, file);
  if (error != platform::kDosFileNotFound) return error;
  error = platform::DosCreateNew(fileName, file);
  if (error != platform::kDosFileExists) return error;
  return platform::DosOpen(fileName, platform::kOpenReadWrite, file);
}

std::vector<formats::LastCallRecord> ReadLastCalls(platform::DosFile& file) {
  std::vector<formats::LastCallRecord> calls;
  EndOnError(ForEachWholeRecord(file, formats::kLastCallRecordSize, [&](const uint8_t* bytes) {
    calls.push_back(formats::DecodeLastCall(bytes));
  }));
  return calls;
}

// The last whole record's call, if the archive holds one (a partial record
// behind it is not read).
std::optional<formats::LastCallRecord> LastArchivedCall(platform::DosFile& archive) {
  int64_t records = 0;
  EndOnError(WholeRecordCount(archive, formats::kArchiveRecordSize, &records));
  if (records == 0) return std::nullopt;
  formats::ArchiveRecord last;
  EndOnError(platform::DosSeek(archive,
                               (records - 1) * static_cast<int64_t>(formats::kArchiveRecordSize)));
  EndOnError(platform::DosRead(archive, last.bytes.data(), last.bytes.size()));
  return formats::ArchivedCall(last);
}

// The index of the first new call: the one behind the first call equal to
// the bookmark; 0 (all are new) without a bookmark or when none is equal.
size_t FirstNewCall(const std::vector<formats::LastCallRecord>& calls,
                    const std::optional<formats::LastCallRecord>& bookmark) {
  if (!bookmark) return 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (formats::SameCall(calls[i], *bookmark)) return i + 1;
  }
  return 0;
}

}  // namespace

void SaveNewCalls() {
  const platform::DateTime now = platform::Now();
  const formats::CallDate today = ArchiveDateOf(now);
  const std::string runTime = TimeText(now);

  uint8_t kind = 0;
  std::string bbsDirectory;
  session::FindBbsByEnvironment(&kind, &bbsDirectory);
  platform::DosFile lastCallFile;
  int error =
      platform::DosOpen(bbsDirectory + "LASTCALL.BBS", platform::kOpenReadOnly, &lastCallFile);
  CloseOnScopeExit closeLastCall{lastCallFile};
  if (error != 0) {
    platform::FileFailureReason(
        error, bbsDirectory + "LASTCALL.BBS",
        "/SAVE archived nothing" +
            (kind == 0 ? "; LASTCALL.BBS was looked for in the current directory, as no BBS was "
                         "found (" +
                             session::NoBbsFoundCause() + ")"
                       : std::string()));
    door::WriteClassColoured("Error (" + session::TwoDigits(error) + ") opening " + bbsDirectory +
                             "LASTCALL.BBS !");
    session::SessionWriteLine();
    session::SessionWriteLine();
    platform::Halt(0);
  }

  platform::DosFile archive;
  CloseOnScopeExit closeArchive{archive};
  const std::string archiveName = door::State().programDirectory + "MORV.DAT";
  error = OpenArchive(archiveName, &archive);
  if (error != 0) platform::RunFileError(error, archiveName, "/SAVE archived nothing");
  EndOnError(platform::DosLockExclusive(archive));
  // Another line's /SAVE may have held the lock meanwhile, and the BBS may
  // have replaced LASTCALL.BBS since it was opened: its calls are read as
  // they are now, so that they reach at least as far as the bookmark that
  // run left (in the copy opened before, it may be missing, and every call
  // there would then be archived once more).
  platform::DosFile current;
  if (platform::DosOpen(bbsDirectory + "LASTCALL.BBS", platform::kOpenReadOnly, &current) == 0) {
    EndOnError(platform::DosClose(lastCallFile));
    lastCallFile = current;
  }
  std::optional<formats::LastCallRecord> bookmark = LastArchivedCall(archive);

  door::WriteClassColoured("Searching for new entries ... ");
  std::vector<formats::LastCallRecord> calls = ReadLastCalls(lastCallFile);
  size_t first = FirstNewCall(calls, bookmark);
  session::SessionSetForeground(kLightRed);
  session::SessionWriteLine(first < calls.size() ? "Found!" : "No found!");
  session::SessionWriteLine();

  for (size_t i = first; i < calls.size(); ++i) {
    const formats::LastCallRecord& call = calls[i];
    door::WriteClassColoured("   \xc0 " + formats::LastCallName(call));
    session::SessionWriteLine();
    formats::CallDate date =
        StampedDate(formats::LastCallLogOn(call), formats::LastCallLogOff(call), today, runTime);
    formats::ArchiveRecord record = formats::MakeArchiveRecord(call, date);
    EndOnError(platform::DosAppendRecords(
        archive,
        std::string_view(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size()),
        formats::kArchiveRecordSize));
  }

  EndOnError(platform::DosClose(archive));
  EndOnError(platform::DosClose(lastCallFile));
  session::SessionWriteLine();
}

}  // namespace caller_lists
