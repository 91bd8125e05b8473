// The export run: its command line, the door's run state set as start-up
// sets it, the list's rows and their printing.
#include "web_export/export_run.h"

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "caller_lists/archive_list.h"
#include "caller_lists/today_list.h"
#include "door_core/bbs_name.h"
#include "door_core/door_config.h"
#include "door_core/door_state.h"
#include "door_core/exclusion_list.h"
#include "door_core/file_failure.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host_notice.h"
#include "session/utility.h"
#include "web_export/export_output.h"
#include "web_export/export_request.h"
#include "web_export/export_text.h"
#include "web_export/html_page.h"
#include "web_export/json_rows.h"
#include "who_online/who_draw.h"
#include "who_online/who_rows.h"

namespace web_export {
namespace {

using caller_lists::CallerRow;
using who_online::WhoRow;

// RunExport parses the parameters, fills the process-wide door state, loads what the list needs
// and lets PrintList choose the reader and the row texts. Each row visited goes through AddRow
// into the document's output. The directories are set before the reads that build on them, and the
// exclusion list is read before the first row. Close and the last Flush come only after the list
// was read without failure; a failure becomes a host notice and an exit code.
int Failed(const door::FileFailure& failure) {
  const char* step = failure.stage == door::FileStage::kOpening   ? "open"
                     : failure.stage == door::FileStage::kClosing ? "close"
                                                                  : "read";
  platform::HostNotice("cannot " + std::string(step) + " " + failure.fileName + " (DOS error " +
                       session::TwoDigits(failure.error) + ": " +
                       platform::DosErrorCause(failure.error) + ")");
  return kExportFailed;
}

// The usage goes straight to standard error, past ExportOutput, so it can't end up in the list's
// output.
void WriteUsage() {
  std::string line(kExportUsage);
  line += '\n';
  (void)!write(STDERR_FILENO, line.data(), line.size());
}

// The rows of one list in the output's format, between the format's opening
// and end.
struct Document {
  ExportFormat format = ExportFormat::kJson;
  ExportOutput output;
  // Kept from the headings in Open, because the end of the HTML page needs the count again in
  // Close.
  size_t columns = 0;
  size_t rows = 0;
};

void Open(Document& document, std::string_view title,
          const std::vector<std::string_view>& headings) {
  document.columns = headings.size();
  Put(document.output,
      document.format == ExportFormat::kJson ? "[" : HtmlPageStart(title, headings));
}

void AddRow(Document& document, const std::string& row) {
  // The separator goes before a row, so nobody has to know which row is the last: two rows give
  // "[", "\n" and row, ",\n" and row, and Close adds "\n]\n".
  if (document.format == ExportFormat::kJson)
    Put(document.output, document.rows == 0 ? "\n" : ",\n");
  Put(document.output, row);
  ++document.rows;
}

void Close(Document& document) {
  if (document.format == ExportFormat::kJson) {
    // With no rows the opening bracket is still the last thing put, so the whole output is "[]\n".
    Put(document.output, document.rows == 0 ? "]\n" : "\n]\n");
  } else {
    Put(document.output, HtmlPageEnd(document.rows, document.columns, platform::Now()));
  }
}

// The JSON and HTML functions of a row share this signature, so the format is chosen once for each
// list and not for each row.
template <typename Row>
using RowText = std::string (*)(const Row&);

// The reader drives: forEach calls back once for each row it lets through, and its failure is
// handed on as it is. Rows added before a failure stay in the document; the caller decides not to
// close it.
template <typename Row>
door::FileFailure AddRows(
    Document& document,
    const std::function<door::FileFailure(const std::function<void(const Row&)>&)>& forEach,
    RowText<Row> json, RowText<Row> html) {
  const RowText<Row> text = document.format == ExportFormat::kJson ? json : html;
  return forEach([&](const Row& row) { AddRow(document, text(row)); });
}

// With --since 2027-01-03 this gives "Callers since 2027-01-03 00:00 at " and the name of the BBS.
std::string ArchiveTitle(const ExportRequest& request) {
  std::string title = "Callers";
  if (request.since) {
    title += " since " + IsoDate(request.since->year, request.since->month, request.since->day) +
             " 00:00";
  }
  return title + " at " + door::State().bbsName;
}

door::FileFailure PrintList(const ExportRequest& request, Document& document) {
  switch (request.list) {
    case ExportList::kToday:
      // The title is built for JSON too, where RunExport hasn't read bbsName; that has no effect,
      // as Open uses the title for HTML only.
      Open(document, caller_lists::kTodayTitle + door::State().bbsName, kTodayHeadings);
      return AddRows<CallerRow>(document, caller_lists::ForEachTodayRow, JsonOfTodayRow,
                                HtmlOfTodayRow);
    case ExportList::kWho:
      Open(document, who_online::WhoTitle(), kWhoHeadings);
      return AddRows<WhoRow>(document, who_online::ForEachWhoRow, JsonOfWhoRow, HtmlOfWhoRow);
    case ExportList::kArchive: {
      caller_lists::ArchiveFilter filter;
      // Without --since the filter takes every call and the reference isn't set.
      filter.everyCall = !request.since;
      if (request.since) {
        // The moment is made from a two-digit year, 27 for 2027 and 99 for 1999. The parser's
        // range of a hundred years, 1995 to 2094, lets each remainder stand for one year only.
        filter.reference = caller_lists::MomentOf(request.since->year % 100, request.since->month,
                                                  request.since->day, 0, 0);
      }
      Open(document, ArchiveTitle(request), kArchiveHeadings);
      // The lambda binds the filter, so that the archive's reader fits the one-argument form
      // AddRows expects. It holds the filter by reference, which lasts as long as this call.
      return AddRows<CallerRow>(
          document,
          [&](const std::function<void(const CallerRow&)>& visit) {
            return caller_lists::ForEachArchivedRow(filter, visit);
          },
          JsonOfArchivedRow, HtmlOfArchivedRow);
    }
  }
  return {};
}

}  // namespace

int RunExport(const std::vector<std::string_view>& parameters, const std::string& programDirectory,
              int outputFd) {
  std::string problem;
  std::optional<ExportRequest> request = ParseExportRequest(parameters, &problem);
  if (!request) {
    platform::HostNotice(problem);
    WriteUsage();
    return kExportBadInput;
  }

  // The run state as the door's start-up sets it.
  door::DoorState& state = door::State();
  state.programDirectory = programDirectory;
  state.raDirectory = platform::GetEnv("RA");
  session::AddBackslash(state.raDirectory);
  state.handleMode = request->handle;
  if (request->list == ExportList::kWho) {
    if (door::FileFailure failure = door::LoadConfig()) return Failed(failure);
  }
  if (door::FileFailure failure =
          door::ReadExclusionList(state.programDirectory + "MV_BNAME.CTL")) {
    return Failed(failure);
  }

  // Only the HTML page shows a title, so a failure to read the name can't end a JSON run.
  if (request->format == ExportFormat::kHtml) {
    if (door::FileFailure failure = door::ReadBbsNameFrom(state.raDirectory, &state.bbsName)) {
      return Failed(failure);
    }
  }

  Document document;
  document.format = request->format;
  document.output.fd = outputFd;
  // Returning here drops the pending text unwritten. A list longer than 256 KiB may already be
  // partly out, so the exit code has to be checked.
  if (door::FileFailure failure = PrintList(*request, document)) return Failed(failure);
  Close(document);
  // This also catches a write that failed during an earlier Put, whose result was ignored there.
  if (!Flush(document.output)) {
    platform::HostNotice("cannot write the list: " +
                         std::string(std::strerror(document.output.error)));
    return kExportFailed;
  }
  return kExportDone;
}

}  // namespace web_export
