// The archive run: the bookmark (the last archived call), the search for it
// in LASTCALL.BBS, and the append of the calls behind it. The writer's lock
// on MORV.DAT is held from reading the bookmark to the last append, so two
// runs at once archive every call once. When the bookmark is not in
// LASTCALL.BBS (a list that rolled over, or one the BBS is rewriting and has
// written only its first calls of), a call is new unless it is one of the
// archive's last records. Both files are read a block at a time.
#include "caller_lists/archive_save.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "caller_lists/call_dates.h"
#include "door_core/class_coloured.h"
#include "door_core/door_state.h"
#include "formats/archive_record.h"
#include "formats/last_call_record.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/dos_lock.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "platform/pc_colour.h"
#include "platform/record_file.h"
#include "session/bbs_detect.h"
#include "session/session_output.h"
#include "session/utility.h"

namespace caller_lists {
namespace {

// How far back the archive is compared with a list whose bookmark is gone:
// the oldest calls of a half rewritten list may stand that far back.
constexpr int64_t kArchivedCallsCompared = 10000;

// Ends /SAVE with the run-time error of a failed operation on the file,
// whose reason line names it.
void EndOnError(int error, const std::string& fileName) {
  if (error != 0) platform::RunFileError(error, fileName);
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

// The archive's last calls, read when first asked about.
struct RecentArchive {
  platform::DosFile& file;
  int64_t records = 0;  // whole records before this run's appends
  bool read = false;
  std::unordered_set<std::string> identities;
};

bool IsArchived(RecentArchive& recent, const formats::LastCallRecord& call) {
  if (!recent.read) {
    recent.read = true;
    const int64_t first = std::max<int64_t>(0, recent.records - kArchivedCallsCompared);
    EndOnError(platform::DosVisitRecords(
                   recent.file, formats::kArchiveRecordSize, first,
                   [&](int64_t index, const uint8_t* bytes) {
                     if (index >= recent.records) return false;
                     formats::ArchiveRecord record = formats::DecodeArchiveRecord(bytes);
                     recent.identities.insert(formats::CallIdentity(formats::ArchivedCall(record)));
                     return true;
                   }),
               recent.file.hostPath);
  }
  return recent.identities.count(formats::CallIdentity(call)) != 0;
}

// Visits the calls of LASTCALL.BBS not archived yet, in file order: the
// calls behind the first one equal to the bookmark, all without a bookmark,
// and when no call equals it those not among the archive's last records.
void VisitNewCalls(platform::DosFile& lastCalls,
                   const std::optional<formats::LastCallRecord>& bookmark, RecentArchive& recent,
                   const std::function<void(const formats::LastCallRecord&)>& visit) {
  int64_t first = 0;
  bool found = false;
  if (bookmark) {
    EndOnError(platform::DosVisitRecords(lastCalls, formats::kLastCallRecordSize, 0,
                                         [&](int64_t index, const uint8_t* bytes) {
                                           if (!formats::SameCall(formats::DecodeLastCall(bytes),
                                                                  *bookmark))
                                             return true;
                                           first = index + 1;
                                           found = true;
                                           return false;
                                         }),
               lastCalls.hostPath);
  }
  const bool compareWithArchive = bookmark && !found;
  EndOnError(platform::DosVisitRecords(lastCalls, formats::kLastCallRecordSize, first,
                                       [&](int64_t, const uint8_t* bytes) {
                                         formats::LastCallRecord call =
                                             formats::DecodeLastCall(bytes);
                                         if (!compareWithArchive || !IsArchived(recent, call))
                                           visit(call);
                                         return true;
                                       }),
             lastCalls.hostPath);
}

// The last whole record's call, if the archive holds one (a partial record
// behind it is not read), and the number of whole records.
std::optional<formats::LastCallRecord> LastArchivedCall(platform::DosFile& archive,
                                                        int64_t* wholeRecords) {
  int64_t& records = *wholeRecords;
  const std::string& fileName = archive.hostPath;
  EndOnError(platform::DosRecordCount(archive, formats::kArchiveRecordSize, &records), fileName);
  if (records == 0) return std::nullopt;
  formats::ArchiveRecord last;
  EndOnError(
      platform::DosSeek(archive, (records - 1) * static_cast<int64_t>(formats::kArchiveRecordSize)),
      fileName);
  EndOnError(platform::DosRead(archive, last.bytes.data(), last.bytes.size()), fileName);
  return formats::ArchivedCall(last);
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
  platform::CloseOnScopeExit closeLastCall{lastCallFile};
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
  platform::CloseOnScopeExit closeArchive{archive};
  const std::string archiveName = door::State().programDirectory + "MORV.DAT";
  error = OpenArchive(archiveName, &archive);
  if (error != 0) platform::RunFileError(error, archiveName, "/SAVE archived nothing");
  EndOnError(platform::DosLockExclusive(archive), archiveName);
  // Another line's /SAVE may have held the lock meanwhile, and the BBS may
  // have replaced LASTCALL.BBS since it was opened: its calls are read as
  // they are now, so that they reach at least as far as the bookmark that
  // run left (in the copy opened before, it may be missing, and every call
  // there would then be archived once more).
  platform::DosFile current;
  if (platform::DosOpen(bbsDirectory + "LASTCALL.BBS", platform::kOpenReadOnly, &current) == 0) {
    EndOnError(platform::DosClose(lastCallFile), bbsDirectory + "LASTCALL.BBS");
    lastCallFile = current;
  }
  RecentArchive recent{archive};
  std::optional<formats::LastCallRecord> bookmark = LastArchivedCall(archive, &recent.records);

  door::WriteClassColoured("Searching for new entries ... ");
  // The report says whether there are new calls before it names the first.
  bool anyNew = false;
  auto reportFound = [&](bool found) {
    session::SessionSetForeground(platform::kLightRed);
    session::SessionWriteLine(found ? "Found!" : "No found!");
    session::SessionWriteLine();
  };
  VisitNewCalls(lastCallFile, bookmark, recent, [&](const formats::LastCallRecord& call) {
    if (!anyNew) reportFound(true);
    anyNew = true;
    door::WriteClassColoured("   \xc0 " + formats::LastCallName(call));
    session::SessionWriteLine();
    formats::CallDate date =
        StampedDate(formats::LastCallLogOn(call), formats::LastCallLogOff(call), today, runTime);
    formats::ArchiveRecord record = formats::MakeArchiveRecord(call, date);
    EndOnError(platform::DosAppendRecords(
                   archive,
                   std::string_view(reinterpret_cast<const char*>(record.bytes.data()),
                                    record.bytes.size()),
                   formats::kArchiveRecordSize),
               archiveName);
  });
  if (!anyNew) reportFound(false);

  EndOnError(platform::DosClose(archive), archiveName);
  EndOnError(platform::DosClose(lastCallFile), bbsDirectory + "LASTCALL.BBS");
  session::SessionWriteLine();
}

}  // namespace caller_lists
